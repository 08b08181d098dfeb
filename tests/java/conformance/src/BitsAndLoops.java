// Bit tricks used by board games and packers, labeled break and continue,
// and loop shapes: do/while, comma updates, nested searches.
public class BitsAndLoops {
    static int popcount(int x) {
        int c = 0;
        while (x != 0) { x &= x - 1; c++; }
        return c;
    }

    static int reverseBits(int x) {
        int r = 0;
        for (int i = 0; i < 32; i++) { r = (r << 1) | (x & 1); x >>>= 1; }
        return r;
    }

    static long popcountLong(long x) {
        x = x - ((x >>> 1) & 0x5555555555555555L);
        x = (x & 0x3333333333333333L) + ((x >>> 2) & 0x3333333333333333L);
        x = (x + (x >>> 4)) & 0x0f0f0f0f0f0f0f0fL;
        return (x * 0x0101010101010101L) >>> 56;
    }

    static int leadingZeros(int x) {
        if (x == 0) return 32;
        int n = 0;
        while ((x & 0x80000000) == 0) { n++; x <<= 1; }
        return n;
    }

    public static void main(String[] args) {
        int[] vals = { 0, 1, -1, 0x80000000, 0x7fffffff, 0x12345678, 255, -256 };
        for (int v : vals)
            System.out.println(Integer.toHexString(v) + " pop=" + popcount(v) + " rev=" + Integer.toHexString(reverseBits(v)) + " lz=" + leadingZeros(v)
                + " low=" + (v & -v) + " ~=" + ~v + " ^=" + (v ^ 0x55aa55aa) + " rotl=" + ((v << 5) | (v >>> 27)) + " sar=" + (v >> 3) + " shr=" + (v >>> 3));
        long[] lv = { 0L, -1L, 0x8000000000000000L, 0x0123456789abcdefL };
        for (long v : lv)
            System.out.println(Long.toHexString(v) + " pop=" + popcountLong(v) + " hi=" + (int) (v >>> 32) + " lo=" + (int) v + " " + (v >> 63) + " " + (v >>> 63) + " " + ((v << 7) ^ (v >>> 57)));
        int packed = 0;
        int[] fields = { 5, 3, 15, 0, 9 };
        for (int i = 0; i < fields.length; i++) packed |= (fields[i] & 0xf) << (i * 4);
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < fields.length; i++) sb.append((packed >> (i * 4)) & 0xf).append(',');
        System.out.println(Integer.toHexString(packed) + " " + sb);
        int rgb = 0xff336699;
        int a = rgb >>> 24, r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
        int gray = (r * 77 + g * 150 + b * 29) >> 8;
        System.out.println(a + " " + r + " " + g + " " + b + " gray " + gray + " " + Integer.toHexString((a << 24) | (gray * 0x010101)));
        byte by = (byte) 0xf0;
        System.out.println((by >> 2) + " " + (by >>> 2) + " " + ((by & 0xff) >>> 2) + " " + (byte) (by << 1) + " " + (by & 0x0f) + " " + (short) (by << 8));
        boolean t = true, f = false;
        System.out.println((t & f) + " " + (t | f) + " " + (t ^ t) + " " + (!t) + " " + (f || t && f));
        int calls = 0;
        int k = 0;
        if (k != 0 && 10 / k > 1) calls++;
        if (k == 0 || 10 / k > 1) calls += 2;
        System.out.println("short-circuit " + calls);

        int found = -1;
        outer:
        for (int i = 2; i < 50; i++) {
            for (int j = 2; j * j <= i; j++)
                if (i % j == 0) continue outer;
            if (i > 40) { found = i; break outer; }
        }
        System.out.println("first prime above 40: " + found);
        StringBuilder pairs = new StringBuilder();
        search:
        for (int i = 0; i < 5; i++) {
            for (int j = 0; j < 5; j++) {
                if (j > i) continue search;
                if (i * j == 6) { pairs.append("stop@").append(i).append(j); break search; }
                pairs.append(i).append(j).append(' ');
            }
        }
        System.out.println(pairs);
        int n = 27, steps = 0;
        do {
            n = (n % 2 == 0) ? n / 2 : 3 * n + 1;
            steps++;
        } while (n != 1);
        System.out.println("collatz 27 steps " + steps);
        int s = 0;
        for (int i = 0, j = 10; i < j; i += 2, j--) s += i * j;
        System.out.println("comma loop " + s);
        block:
        {
            if (s > 0) break block;
            System.out.println("never");
        }
        int w = 0;
        while (w < 100) {
            w += 7;
            if (w % 5 == 0) continue;
            if (w > 60) break;
        }
        System.out.println("w " + w);
        long gcdA = 1071L * 1000003L, gcdB = 462L * 1000003L;
        while (gcdB != 0) { long tmp = gcdA % gcdB; gcdA = gcdB; gcdB = tmp; }
        System.out.println("gcd " + gcdA);
        int sieveCount = 0;
        boolean[] comp = new boolean[1000];
        for (int i = 2; i < 1000; i++) {
            if (comp[i]) continue;
            sieveCount++;
            for (int j = i * i; j < 1000; j += i) comp[j] = true;
        }
        System.out.println("primes below 1000: " + sieveCount);
        long fib = 0, fib1 = 1;
        for (int i = 0; i < 90; i++) { long tmp = fib + fib1; fib = fib1; fib1 = tmp; }
        System.out.println("fib90 " + fib);
        long pw = 1;
        int base = 3, exp = 40;
        long mod = 1000000007L;
        long bb = base;
        while (exp > 0) { if ((exp & 1) == 1) pw = pw * bb % mod; bb = bb * bb % mod; exp >>= 1; }
        System.out.println("3^40 mod p " + pw);
    }
}
