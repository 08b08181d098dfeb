// The small pure natives (Math's functions, the float and double bit
// conversions) called the way game loops call them: inside longer
// expressions with other values waiting on the stack, with one and two
// arguments, their answers of every kind used at once or dropped, first
// calls and calls made thousands of times over.
public class MathCalls {
    static double hypot(double x, double y) {
        return Math.sqrt(x * x + y * y);
    }

    // The answer lands on top of values pushed before the arguments.
    static double weighted(double a, double b, double c) {
        return a + b * Math.sqrt(c) - Math.floor(a) * Math.ceil(b / 3.0);
    }

    // Arguments in order: each pair would give another answer swapped.
    static double ordered(double a, double b) {
        return Math.pow(a, b) + Math.atan2(a, b) * 1000.0;
    }

    static long mix(double d, float f) {
        long bits = Double.doubleToLongBits(d);
        int fbits = Float.floatToIntBits(f);
        return (bits ^ (bits >>> 29)) * 31 + fbits;
    }

    static long rounded(double x) {
        return Math.round(x * 1e6);
    }

    // The answers at the edges of each function, the same sites run a few
    // times over so that first calls and quickened ones both answer them.
    static String edges(double negZero, double nan, double inf) {
        return Math.sqrt(negZero) + " " + Math.sqrt(nan) + " " + Math.sqrt(-inf) + " " + Math.sqrt(inf) + " "
            + Math.sqrt(Double.MIN_VALUE) + " " + Math.sqrt(-Double.MIN_VALUE) + " " + Math.floor(nan) + " "
            + Math.ceil(-0.5) + " " + Math.ceil(negZero) + " " + Math.rint(-0.4) + " " + Math.rint(nan) + " "
            + Math.floor(-inf) + " " + Math.pow(nan, 0.0) + " " + Math.pow(negZero, -1.0) + " "
            + Math.pow(2.0, nan) + " " + Math.pow(-8.0, 1.0 / 3.0) + " " + Math.pow(-2.0, 3.0) + " "
            + Math.atan2(negZero, -1.0) + " " + Math.atan2(0.0, negZero) + " " + Math.atan2(nan, 1.0) + " "
            + Math.sin(negZero) + " " + Math.tan(negZero) + " " + Math.asin(2.0) + " " + Math.exp(-inf) + " "
            + Math.exp(inf) + " " + Math.log(0.0) + " " + Math.log(-1.0) + " " + Math.log(inf) + " "
            + Double.doubleToLongBits(Math.sqrt(negZero)) + " " + Double.doubleToLongBits(Math.ceil(-0.25));
    }

    // The library's own small methods at their edges (bytecode, not
    // natives): the minimum values stay themselves, -0.0 loses its sign.
    static String plainEdges(int i, long l, float f, double d) {
        return Math.abs(i) + " " + Math.abs(l) + " " + Math.abs(-f) + " " + Math.abs(-d) + " "
            + Float.floatToIntBits(Math.abs(-0.0f)) + " " + Double.doubleToLongBits(Math.abs(-0.0)) + " "
            + Math.abs(Float.NaN) + " " + Math.min(i, Integer.MAX_VALUE) + " " + Math.max(i, -1) + " "
            + Math.min(l, 0L) + " " + Math.max(l, Long.MAX_VALUE) + " " + Math.max(1.0, Double.NaN) + " "
            + Math.min(Float.NaN, 1.0f) + " " + Math.min(-f, f) + " " + Math.max(-d, d);
    }

    public static void main(String[] args) {
        for (int round = 0; round < 3; round++) {
            System.out.println(edges(-0.0, Double.NaN, Double.POSITIVE_INFINITY));
            System.out.println(plainEdges(Integer.MIN_VALUE, Long.MIN_VALUE, 2.5f, 1e300));
        }
        System.out.println(hypot(3, 4) + " " + hypot(5, 12) + " " + Math.sqrt(-1.0) + " " + Math.sqrt(0.0));
        System.out.println(weighted(2.5, 7.0, 16.0) + " " + weighted(-1.5, 2.0, 2.0));
        System.out.println(ordered(2.0, 10.0) + " " + ordered(10.0, 2.0) + " " + Math.pow(3.0, 0.5));
        System.out.println(Math.rint(2.5) + " " + Math.rint(3.5) + " " + Math.rint(-0.5) + " " + Math.floor(-0.0));
        System.out.println(Float.floatToIntBits(Float.NaN) + " " + Float.floatToIntBits(Float.intBitsToFloat(0x7fc00001))
            + " " + Float.floatToIntBits(-0.0f) + " " + Float.intBitsToFloat(0x3fc00000));
        System.out.println(Double.doubleToLongBits(Double.NaN) + " " + Double.doubleToLongBits(-0.0) + " "
            + Double.longBitsToDouble(0x400921fb54442d18L) + " "
            + Double.doubleToLongBits(Double.longBitsToDouble(0x7ff0000000000001L)));
        System.out.println(rounded(Math.sin(0.5)) + " " + rounded(Math.cos(0.5)) + " " + rounded(Math.tan(0.5)) + " "
            + rounded(Math.asin(0.5)) + " " + rounded(Math.acos(0.5)) + " " + rounded(Math.atan(0.5)) + " "
            + rounded(Math.exp(0.5)) + " " + rounded(Math.log(0.5)));

        // Thousands of calls: the same sites, quickened, in long runs.
        double sum = 0;
        long acc = 17;
        int ints = 0;
        float fs = 0;
        for (int i = 0; i < 20000; i++) {
            double x = i * 0.37;
            sum += hypot(x, i & 15) + weighted(x, i % 7, i) + Math.floor(x) - Math.ceil(-x) + Math.rint(x * 0.5);
            acc = acc * 7 + mix(sum, (float) x);
            ints += Float.floatToIntBits((float) Math.sqrt(i)) >> 12;
            fs += Float.intBitsToFloat(0x3f800000 + (i & 1023)) - 1.0f;
            Math.sqrt(x); // the answer dropped
            if ((i & 1023) == 0)
                sum -= ordered(1.0 + (i & 3), 0.5 * (i & 7));
        }
        System.out.println(sum + " " + acc + " " + ints + " " + fs);
    }
}
