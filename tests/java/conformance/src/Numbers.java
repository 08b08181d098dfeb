// Integer, long, float and double arithmetic at the edges: overflow,
// division, remainders, shifts and conversions between the types.
public class Numbers {
    public static void main(String[] args) {
        int max = Integer.MAX_VALUE, min = Integer.MIN_VALUE;
        System.out.println((max + 1) + " " + (min - 1) + " " + (max * 2) + " " + (min / -1) + " " + (min % -1) + " " + (-min) + " " + Math.abs(min));
        long lmax = Long.MAX_VALUE, lmin = Long.MIN_VALUE;
        System.out.println((lmax + 1) + " " + (lmin / -1) + " " + (lmin % -1L) + " " + (lmax * lmax) + " " + Math.abs(lmin));
        int[] as = { 7, -7, 7, -7, 0 };
        int[] bs = { 3, 3, -3, -3, 5 };
        for (int k = 0; k < as.length; k++)
            System.out.print(as[k] / bs[k] + "," + as[k] % bs[k] + " ");
        System.out.println();
        System.out.println((7.5 % 2) + " " + (-7.5 % 2) + " " + (7.5f % -2f) + " " + (5.0 % 0) + " " + (1e300 * 1e10) + " " + (-1e-320 / 1e10));
        System.out.println((1 << 31) + " " + (1 << 32) + " " + (1 << 33) + " " + (-1 >> 28) + " " + (-1 >>> 28) + " " + (-1 >>> 32) + " " + (8 >> -1));
        System.out.println((1L << 63) + " " + (1L << 64) + " " + (-1L >>> 60) + " " + (-256L >> 4) + " " + (1L << -1));
        double[] ds = { 3.7, -3.7, 2.5, -2.5, 1e20, -1e20, Double.NaN, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, 0.75, -0.5 };
        for (int k = 0; k < ds.length; k++) {
            double d = ds[k];
            System.out.println(d + " -> int " + (int) d + " long " + (long) d + " float " + (float) d + " short " + (short) d + " byte " + (byte) d + " char " + (int) (char) d
                + " round " + Math.round(d) + " floor " + Math.floor(d) + " ceil " + Math.ceil(d) + " rint " + Math.rint(d));
        }
        float[] fs = { 2.5f, -2.5f, 1e10f, Float.NaN, -0.5f, 0.5f, 16777217f };
        for (int k = 0; k < fs.length; k++)
            System.out.println(fs[k] + " -> " + (int) fs[k] + " " + (long) fs[k] + " " + Math.round(fs[k]) + " " + (double) fs[k]);
        long big = 123456789012345L;
        System.out.println((int) big + " " + (short) big + " " + (byte) big + " " + (int) (char) big + " " + (float) (big >> 24) + " " + (double) big + " " + (int) 3000000000L);
        System.out.println((byte) 127 + (byte) 1 + " " + (byte) (127 + 1) + " " + (short) -32769 + " " + (int) (char) -1 + " " + (char) ('a' + 1) + " " + ('a' + 1));
        System.out.println((0.1f + 0.2f) + " " + (0.1f * 3) + " " + (1.0f - 0.9f) + " " + (1.0 - 0.9) + " " + (float) 1e40 + " " + (float) 1e-50 + " " + 100.0f / 3.0f);
        System.out.println(Math.sqrt(2) + " " + Math.pow(2, 10) + " " + Math.pow(2, 0.5) + " " + Math.sin(Math.PI / 6) + " " + Math.cos(0) + " " + Math.atan2(1, 1) + " " + Math.exp(1) + " " + Math.log(10));
        System.out.println(Math.max(-1.5, 0.0) + " " + Math.min(-0.0, -1.0) + " " + Math.max(Double.NaN, 1) + " " + Math.min(3, 4) + " " + Math.max(3L, 4L) + " " + Math.abs(-2.5f) + " " + Math.abs(-0.0));
        System.out.println(Math.toDegrees(Math.PI) + " " + Math.toRadians(180) + " " + Math.sqrt(-1) + " " + Math.floor(-0.5) + " " + Math.ceil(-0.5));
        System.out.println((0.0 == -0.0) + " " + Double.valueOf(0.0).equals(-0.0) + " " + (Double.NaN == Double.NaN) + " " + Double.valueOf(Double.NaN).equals(Double.NaN) + " " + Double.isNaN(0.0 / 0) + " " + Float.isInfinite(1 / 0f));
        System.out.println(Float.floatToIntBits(1.0f) + " " + Float.floatToIntBits(-0.0f) + " " + Double.doubleToLongBits(1.0) + " " + Float.intBitsToFloat(0x7f800000) + " " + Double.longBitsToDouble(0x3ff8000000000000L));
        System.out.println(Integer.signum(-5) + " " + Integer.signum(0) + " " + Integer.MAX_VALUE / 2 * 3 + " " + (char) 0x41 + (char) 0x263A);
        int h = 0;
        for (int k = 0; k < 1000; k++) h = 31 * h + k * k;
        long lh = 1125899906842597L;
        for (int k = 0; k < 100; k++) lh = 31 * lh + k;
        System.out.println("hash " + h + " " + lh);
        double acc = 0;
        for (int k = 1; k <= 100; k++) acc += 1.0 / k;
        float facc = 0;
        for (int k = 1; k <= 100; k++) facc += 1.0f / k;
        System.out.println("harmonic " + acc + " " + facc);
        int x = 5;
        x += 3.7;
        short sh = 10;
        sh *= 1000;
        sh *= 10;
        char ch = 'A';
        ch += 2;
        ch++;
        byte by = 10;
        by -= 300;
        System.out.println(x + " " + sh + " " + ch + " " + by);
        int p = 3;
        p = p++ + ++p;
        int q = 10;
        q -= q++ - --q;
        System.out.println(p + " " + q);
        System.out.println(Long.MAX_VALUE / 1000 * 1000 + " " + (double) Long.MAX_VALUE + " " + (long) (double) Long.MAX_VALUE + " " + (long) Float.MAX_VALUE + " " + (int) -Float.MAX_VALUE);
        System.out.println(Integer.valueOf(5).hashCode() + " " + Long.valueOf(-1L).hashCode() + " " + Double.valueOf(1.5).hashCode() + " " + Float.valueOf(1.5f).hashCode() + " " + Boolean.TRUE.hashCode() + " " + Character.valueOf('a').hashCode());
        System.out.println(Integer.valueOf(300).compareTo(Integer.valueOf(299)) + " " + Long.valueOf(3).compareTo(Long.valueOf(4)) + " " + Integer.valueOf(7).doubleValue() + " " + Double.valueOf(7.9).intValue() + " " + Long.valueOf(1L << 40).intValue() + " " + Integer.valueOf(200).byteValue());
    }
}
