// Arithmetic with a number from the constant pool as its second operand, as
// colour masks, hash mixing, fixed point scales and physics constants write
// it: every operation that takes an int, long, float or double constant, on
// the ends of each range, with shift counts past 31, zeros of both signs,
// NaN and the infinities, long division and remainder by constants
// (MIN_VALUE / -1 included), and the same in a class whose pool holds more
// than 256 entries, where the int and float constants are loaded by ldc_w.
// Results are printed as their bits. Each table runs several rounds, so that
// some steps run one by one at the end of a time slice, and the small
// helpers run as bodies on their caller's frame.
public class PoolOperands {
    static final int[] INTS = { Integer.MIN_VALUE, -65536, -1, 0, 1, 77, 0x12345678, 0x7fff0000, Integer.MAX_VALUE };
    static final long[] LONGS = { Long.MIN_VALUE, -4294967296L, -1, 0, 1, 77, 0x123456789abcdefL, 1L << 40,
        Long.MAX_VALUE };
    static final float[] FLOATS = { 0f, -0f, 1f, -1.5f, 0.1f, 16777216f, Float.MIN_VALUE, Float.MAX_VALUE,
        -Float.MAX_VALUE, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, Float.NaN };
    static final double[] DOUBLES = { 0.0, -0.0, 1.0, -1.5, 0.1, 9007199254740992.0, Double.MIN_VALUE,
        Double.MAX_VALUE, -Double.MAX_VALUE, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, Double.NaN };

    static String hex(int v) {
        return Integer.toHexString(v);
    }

    static String hex(long v) {
        return Long.toHexString(v);
    }

    static String bits(float v) {
        return Integer.toHexString(Float.floatToIntBits(v));
    }

    static String bits(double v) {
        return Long.toHexString(Double.doubleToLongBits(v));
    }

    // Small helpers, each a body that runs on its caller's frame.
    static int mask(int c) {
        return c & 0xff00ff;
    }

    static long mix(long h) {
        return h * 0x9e3779b97f4a7c15L;
    }

    static float damp(float v) {
        return v * 0.98f;
    }

    static double scale(double v) {
        return v * 1e-3;
    }

    static int ints(int v, boolean print) {
        int add = v + 100003, wrap = v + -2000000000, sub = v - 65537, min = v - Integer.MIN_VALUE;
        int mul = v * 1000003, and = v & 0xff00ff, or = v | 0x55aa55aa, xor = v ^ 0xdeadbeef;
        int shl = v << 100000, shr = v >> 65537, ushr = v >>> -65535, high = v & 0xff000000;
        int div = v / 100000, rem = v % -100000, minDiv = v / Integer.MIN_VALUE;
        int acc = v;
        acc += 123456;
        acc *= 40503;
        acc ^= 0x7fffffff;
        acc >>>= 40001;
        if (print)
            System.out.println("i " + hex(v) + ": " + hex(add) + " " + hex(wrap) + " " + hex(sub) + " " + hex(min)
                + " " + hex(mul) + " " + hex(and) + " " + hex(or) + " " + hex(xor) + " " + hex(shl) + " "
                + hex(shr) + " " + hex(ushr) + " " + hex(high) + " " + hex(div) + " " + hex(rem) + " "
                + hex(minDiv) + " " + hex(acc) + " " + hex(mask(v)));
        return add ^ wrap ^ sub ^ min ^ mul ^ and ^ or ^ xor ^ shl ^ shr ^ ushr ^ high ^ div ^ rem ^ minDiv ^ acc
            ^ mask(v);
    }

    static long longs(long v, boolean print) {
        long add = v + 1442695040888963407L, sub = v - Long.MIN_VALUE, mul = v * 6364136223846793005L;
        long and = v & 0xffffffffL, or = v | 0x8000000000000000L, xor = v ^ -1L;
        long divMinus = v / -1L, remMinus = v % -1L, div = v / 1000000007L, rem = v % 1000000007L;
        long divMin = v / Long.MIN_VALUE, remMin = v % Long.MIN_VALUE, divSmall = v / 3L, remNeg = v % -7L;
        long acc = v;
        acc += 2L;
        acc *= 31L;
        acc %= 1000003L;
        acc /= -2L;
        acc |= 1L << 50;
        if (print)
            System.out.println("l " + hex(v) + ": " + hex(add) + " " + hex(sub) + " " + hex(mul) + " " + hex(and)
                + " " + hex(or) + " " + hex(xor) + " " + hex(divMinus) + " " + hex(remMinus) + " " + hex(div) + " "
                + hex(rem) + " " + hex(divMin) + " " + hex(remMin) + " " + hex(divSmall) + " " + hex(remNeg) + " "
                + hex(acc) + " " + hex(mix(v)));
        return add ^ sub ^ mul ^ and ^ or ^ xor ^ divMinus ^ remMinus ^ div ^ rem ^ divMin ^ remMin ^ divSmall
            ^ remNeg ^ acc ^ mix(v);
    }

    static int floats(float v, boolean print) {
        float add = v + 0.1f, sub = v - 1e30f, mul = v * 3.5f, div = v / 3.0f, negZero = v * -0.0f;
        float nan = v + Float.NaN, inf = v * Float.POSITIVE_INFINITY, negInf = v / Float.NEGATIVE_INFINITY;
        float tiny = v / Float.MIN_VALUE, huge = v * Float.MAX_VALUE, addZero = v + -0.0f;
        float acc = v;
        acc *= 0.5f;
        acc -= 7.25f;
        acc /= -3.0f;
        acc += 1e-20f;
        if (print)
            System.out.println("f " + bits(v) + ": " + bits(add) + " " + bits(sub) + " " + bits(mul) + " "
                + bits(div) + " " + bits(negZero) + " " + bits(nan) + " " + bits(inf) + " " + bits(negInf) + " "
                + bits(tiny) + " " + bits(huge) + " " + bits(addZero) + " " + bits(acc) + " " + bits(damp(v)));
        return Float.floatToIntBits(add) ^ Float.floatToIntBits(sub) ^ Float.floatToIntBits(mul)
            ^ Float.floatToIntBits(div) ^ Float.floatToIntBits(negZero) ^ Float.floatToIntBits(nan)
            ^ Float.floatToIntBits(inf) ^ Float.floatToIntBits(negInf) ^ Float.floatToIntBits(tiny)
            ^ Float.floatToIntBits(huge) ^ Float.floatToIntBits(addZero) ^ Float.floatToIntBits(acc)
            ^ Float.floatToIntBits(damp(v));
    }

    static long doubles(double v, boolean print) {
        double add = v + 0.001, sub = v - 1e300, mul = v * -2.5, div = v / 3.0, negZero = v * -0.0;
        double nan = v + Double.NaN, inf = v * Double.POSITIVE_INFINITY, negInf = v / Double.NEGATIVE_INFINITY;
        double tiny = v / Double.MIN_VALUE, huge = v * Double.MAX_VALUE, addZero = v + -0.0, tenth = v - 0.1;
        double acc = v;
        acc *= 0.5;
        acc -= 7.25;
        acc /= -3.0;
        acc += 1e-300;
        if (print)
            System.out.println("d " + bits(v) + ": " + bits(add) + " " + bits(sub) + " " + bits(mul) + " "
                + bits(div) + " " + bits(negZero) + " " + bits(nan) + " " + bits(inf) + " " + bits(negInf) + " "
                + bits(tiny) + " " + bits(huge) + " " + bits(addZero) + " " + bits(tenth) + " " + bits(acc) + " "
                + bits(scale(v)));
        return Double.doubleToLongBits(add) ^ Double.doubleToLongBits(sub) ^ Double.doubleToLongBits(mul)
            ^ Double.doubleToLongBits(div) ^ Double.doubleToLongBits(negZero) ^ Double.doubleToLongBits(nan)
            ^ Double.doubleToLongBits(inf) ^ Double.doubleToLongBits(negInf) ^ Double.doubleToLongBits(tiny)
            ^ Double.doubleToLongBits(huge) ^ Double.doubleToLongBits(addZero) ^ Double.doubleToLongBits(tenth)
            ^ Double.doubleToLongBits(acc) ^ Double.doubleToLongBits(scale(v));
    }

    public static void main(String[] args) {
        long sum = 0;
        for (int round = 0; round < 400; round++) {
            boolean print = round == 0 || round == 399;
            for (int k = 0; k < INTS.length; k++)
                sum = sum * 31 + ints(INTS[k], print);
            for (int k = 0; k < LONGS.length; k++)
                sum = sum * 31 + longs(LONGS[k], print);
            for (int k = 0; k < FLOATS.length; k++)
                sum = sum * 31 + floats(FLOATS[k], print);
            for (int k = 0; k < DOUBLES.length; k++)
                sum = sum * 31 + doubles(DOUBLES[k], print);
            sum = sum * 31 + PoolOperandsWide.run(round, print);
        }
        System.out.println("sum " + Long.toHexString(sum));
        // A division by a long zero still throws.
        try {
            System.out.println(LONGS[4] / (LONGS[3] * 5L));
        } catch (ArithmeticException e) {
            System.out.println("long / 0: " + e.getMessage());
        }
    }
}

// A class whose constant pool holds more than 256 entries before the numbers
// its tables use, so that their int and float constants are loaded by ldc_w.
class PoolOperandsWide {
    // Three hundred int constants, each an entry of the pool.
    static int fill(int x) {
        int s = x;
        s ^= 1000001;
        s ^= 1000008;
        s ^= 1000015;
        s ^= 1000022;
        s ^= 1000029;
        s ^= 1000036;
        s ^= 1000043;
        s ^= 1000050;
        s ^= 1000057;
        s ^= 1000064;
        s ^= 1000071;
        s ^= 1000078;
        s ^= 1000085;
        s ^= 1000092;
        s ^= 1000099;
        s ^= 1000106;
        s ^= 1000113;
        s ^= 1000120;
        s ^= 1000127;
        s ^= 1000134;
        s ^= 1000141;
        s ^= 1000148;
        s ^= 1000155;
        s ^= 1000162;
        s ^= 1000169;
        s ^= 1000176;
        s ^= 1000183;
        s ^= 1000190;
        s ^= 1000197;
        s ^= 1000204;
        s ^= 1000211;
        s ^= 1000218;
        s ^= 1000225;
        s ^= 1000232;
        s ^= 1000239;
        s ^= 1000246;
        s ^= 1000253;
        s ^= 1000260;
        s ^= 1000267;
        s ^= 1000274;
        s ^= 1000281;
        s ^= 1000288;
        s ^= 1000295;
        s ^= 1000302;
        s ^= 1000309;
        s ^= 1000316;
        s ^= 1000323;
        s ^= 1000330;
        s ^= 1000337;
        s ^= 1000344;
        s ^= 1000351;
        s ^= 1000358;
        s ^= 1000365;
        s ^= 1000372;
        s ^= 1000379;
        s ^= 1000386;
        s ^= 1000393;
        s ^= 1000400;
        s ^= 1000407;
        s ^= 1000414;
        s ^= 1000421;
        s ^= 1000428;
        s ^= 1000435;
        s ^= 1000442;
        s ^= 1000449;
        s ^= 1000456;
        s ^= 1000463;
        s ^= 1000470;
        s ^= 1000477;
        s ^= 1000484;
        s ^= 1000491;
        s ^= 1000498;
        s ^= 1000505;
        s ^= 1000512;
        s ^= 1000519;
        s ^= 1000526;
        s ^= 1000533;
        s ^= 1000540;
        s ^= 1000547;
        s ^= 1000554;
        s ^= 1000561;
        s ^= 1000568;
        s ^= 1000575;
        s ^= 1000582;
        s ^= 1000589;
        s ^= 1000596;
        s ^= 1000603;
        s ^= 1000610;
        s ^= 1000617;
        s ^= 1000624;
        s ^= 1000631;
        s ^= 1000638;
        s ^= 1000645;
        s ^= 1000652;
        s ^= 1000659;
        s ^= 1000666;
        s ^= 1000673;
        s ^= 1000680;
        s ^= 1000687;
        s ^= 1000694;
        s ^= 1000701;
        s ^= 1000708;
        s ^= 1000715;
        s ^= 1000722;
        s ^= 1000729;
        s ^= 1000736;
        s ^= 1000743;
        s ^= 1000750;
        s ^= 1000757;
        s ^= 1000764;
        s ^= 1000771;
        s ^= 1000778;
        s ^= 1000785;
        s ^= 1000792;
        s ^= 1000799;
        s ^= 1000806;
        s ^= 1000813;
        s ^= 1000820;
        s ^= 1000827;
        s ^= 1000834;
        s ^= 1000841;
        s ^= 1000848;
        s ^= 1000855;
        s ^= 1000862;
        s ^= 1000869;
        s ^= 1000876;
        s ^= 1000883;
        s ^= 1000890;
        s ^= 1000897;
        s ^= 1000904;
        s ^= 1000911;
        s ^= 1000918;
        s ^= 1000925;
        s ^= 1000932;
        s ^= 1000939;
        s ^= 1000946;
        s ^= 1000953;
        s ^= 1000960;
        s ^= 1000967;
        s ^= 1000974;
        s ^= 1000981;
        s ^= 1000988;
        s ^= 1000995;
        s ^= 1001002;
        s ^= 1001009;
        s ^= 1001016;
        s ^= 1001023;
        s ^= 1001030;
        s ^= 1001037;
        s ^= 1001044;
        s ^= 1001051;
        s ^= 1001058;
        s ^= 1001065;
        s ^= 1001072;
        s ^= 1001079;
        s ^= 1001086;
        s ^= 1001093;
        s ^= 1001100;
        s ^= 1001107;
        s ^= 1001114;
        s ^= 1001121;
        s ^= 1001128;
        s ^= 1001135;
        s ^= 1001142;
        s ^= 1001149;
        s ^= 1001156;
        s ^= 1001163;
        s ^= 1001170;
        s ^= 1001177;
        s ^= 1001184;
        s ^= 1001191;
        s ^= 1001198;
        s ^= 1001205;
        s ^= 1001212;
        s ^= 1001219;
        s ^= 1001226;
        s ^= 1001233;
        s ^= 1001240;
        s ^= 1001247;
        s ^= 1001254;
        s ^= 1001261;
        s ^= 1001268;
        s ^= 1001275;
        s ^= 1001282;
        s ^= 1001289;
        s ^= 1001296;
        s ^= 1001303;
        s ^= 1001310;
        s ^= 1001317;
        s ^= 1001324;
        s ^= 1001331;
        s ^= 1001338;
        s ^= 1001345;
        s ^= 1001352;
        s ^= 1001359;
        s ^= 1001366;
        s ^= 1001373;
        s ^= 1001380;
        s ^= 1001387;
        s ^= 1001394;
        s ^= 1001401;
        s ^= 1001408;
        s ^= 1001415;
        s ^= 1001422;
        s ^= 1001429;
        s ^= 1001436;
        s ^= 1001443;
        s ^= 1001450;
        s ^= 1001457;
        s ^= 1001464;
        s ^= 1001471;
        s ^= 1001478;
        s ^= 1001485;
        s ^= 1001492;
        s ^= 1001499;
        s ^= 1001506;
        s ^= 1001513;
        s ^= 1001520;
        s ^= 1001527;
        s ^= 1001534;
        s ^= 1001541;
        s ^= 1001548;
        s ^= 1001555;
        s ^= 1001562;
        s ^= 1001569;
        s ^= 1001576;
        s ^= 1001583;
        s ^= 1001590;
        s ^= 1001597;
        s ^= 1001604;
        s ^= 1001611;
        s ^= 1001618;
        s ^= 1001625;
        s ^= 1001632;
        s ^= 1001639;
        s ^= 1001646;
        s ^= 1001653;
        s ^= 1001660;
        s ^= 1001667;
        s ^= 1001674;
        s ^= 1001681;
        s ^= 1001688;
        s ^= 1001695;
        s ^= 1001702;
        s ^= 1001709;
        s ^= 1001716;
        s ^= 1001723;
        s ^= 1001730;
        s ^= 1001737;
        s ^= 1001744;
        s ^= 1001751;
        s ^= 1001758;
        s ^= 1001765;
        s ^= 1001772;
        s ^= 1001779;
        s ^= 1001786;
        s ^= 1001793;
        s ^= 1001800;
        s ^= 1001807;
        s ^= 1001814;
        s ^= 1001821;
        s ^= 1001828;
        s ^= 1001835;
        s ^= 1001842;
        s ^= 1001849;
        s ^= 1001856;
        s ^= 1001863;
        s ^= 1001870;
        s ^= 1001877;
        s ^= 1001884;
        s ^= 1001891;
        s ^= 1001898;
        s ^= 1001905;
        s ^= 1001912;
        s ^= 1001919;
        s ^= 1001926;
        s ^= 1001933;
        s ^= 1001940;
        s ^= 1001947;
        s ^= 1001954;
        s ^= 1001961;
        s ^= 1001968;
        s ^= 1001975;
        s ^= 1001982;
        s ^= 1001989;
        s ^= 1001996;
        s ^= 1002003;
        s ^= 1002010;
        s ^= 1002017;
        s ^= 1002024;
        s ^= 1002031;
        s ^= 1002038;
        s ^= 1002045;
        s ^= 1002052;
        s ^= 1002059;
        s ^= 1002066;
        s ^= 1002073;
        s ^= 1002080;
        s ^= 1002087;
        s ^= 1002094;
        return s;
    }

    static int run(int round, boolean print) {
        int sum = fill(round);
        for (int k = 0; k < PoolOperands.INTS.length; k++) {
            int v = PoolOperands.INTS[k];
            int add = v + 200003, mul = v * 2000003, and = v & 0xf0f0f0f, or = v | 0x10001000;
            int xor = v ^ 0xcafebabe, shl = v << 200001, shr = v >> 200031, ushr = v >>> 200033, sub = v - 300007;
            if (print)
                System.out.println("wi " + Integer.toHexString(v) + ": " + Integer.toHexString(add) + " "
                    + Integer.toHexString(mul) + " " + Integer.toHexString(and) + " " + Integer.toHexString(or) + " "
                    + Integer.toHexString(xor) + " " + Integer.toHexString(shl) + " " + Integer.toHexString(shr)
                    + " " + Integer.toHexString(ushr) + " " + Integer.toHexString(sub));
            sum = sum * 31 + (add ^ mul ^ and ^ or ^ xor ^ shl ^ shr ^ ushr ^ sub);
        }
        for (int k = 0; k < PoolOperands.FLOATS.length; k++) {
            float v = PoolOperands.FLOATS[k];
            float add = v + 0.3f, sub = v - 2.5e-30f, mul = v * -1.75f, div = v / 7.0f, negZero = v * -0.0f;
            if (print)
                System.out.println("wf " + PoolOperands.bits(v) + ": " + PoolOperands.bits(add) + " "
                    + PoolOperands.bits(sub) + " " + PoolOperands.bits(mul) + " " + PoolOperands.bits(div) + " "
                    + PoolOperands.bits(negZero));
            sum = sum * 31 + (Float.floatToIntBits(add) ^ Float.floatToIntBits(sub) ^ Float.floatToIntBits(mul)
                ^ Float.floatToIntBits(div) ^ Float.floatToIntBits(negZero));
        }
        return sum;
    }
}
