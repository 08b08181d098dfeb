// Sums of products, as physics and rendering code write them (x * x + y * y,
// v += a * dt, p - n * d): float and double, added and subtracted, on zeros
// of both signs, infinities, NaN, the smallest and largest values and
// operands whose exact product needs more bits than its kind has, so that a
// sum taken from the unrounded product (a fused multiply-add) shows in the
// bits. Each grid runs several rounds, so that some of its steps run one by
// one at the end of a time slice.
public class Products {
    static final float[] FLOATS = { 0f, -0f, 1f, -1f, 1.0000001f, 0.1f, 3f, Float.MIN_VALUE, Float.MAX_VALUE,
        -Float.MAX_VALUE, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, Float.NaN, 16777217f };
    static final double[] DOUBLES = { 0.0, -0.0, 1.0, -1.0, 1.0 + 0x1p-27, 0.1, 3.0, Double.MIN_VALUE,
        Double.MAX_VALUE, -Double.MAX_VALUE, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, Double.NaN,
        9007199254740993.0 };

    static long mix(long h, long bits) {
        return h * 1000003L ^ bits;
    }

    // c + a * b and c - a * b with every operand in a local; one line per
    // first factor, the bits of every sum hashed.
    static void floats(boolean print) {
        for (int i = 0; i < FLOATS.length; i++) {
            long sums = 0, differences = 0;
            for (int j = 0; j < FLOATS.length; j++) {
                for (int k = 0; k < FLOATS.length; k++) {
                    float a = FLOATS[i], b = FLOATS[j], c = FLOATS[k];
                    float sum = c + a * b;
                    float difference = c - a * b;
                    sums = mix(sums, Float.floatToIntBits(sum));
                    differences = mix(differences, Float.floatToIntBits(difference));
                }
            }
            if (print)
                System.out.println("float " + i + ": " + sums + " " + differences);
        }
    }

    static void doubles(boolean print) {
        for (int i = 0; i < DOUBLES.length; i++) {
            long sums = 0, differences = 0;
            for (int j = 0; j < DOUBLES.length; j++) {
                for (int k = 0; k < DOUBLES.length; k++) {
                    double a = DOUBLES[i], b = DOUBLES[j], c = DOUBLES[k];
                    double sum = c + a * b;
                    double difference = c - a * b;
                    sums = mix(sums, Double.doubleToLongBits(sum));
                    differences = mix(differences, Double.doubleToLongBits(difference));
                }
            }
            if (print)
                System.out.println("double " + i + ": " + sums + " " + differences);
        }
    }

    // The cases a fused multiply-add answers differently, one by one.
    static void rounding() {
        double a = 1.0 + 0x1p-27;
        double d = -1.0 + a * a;
        System.out.println("double square - 1: " + Long.toHexString(Double.doubleToLongBits(d)));
        float f = 1.0000001f;
        float g = -1f + f * f;
        System.out.println("float square - 1: " + Integer.toHexString(Float.floatToIntBits(g)));
        double big = Double.MAX_VALUE, two = 2.0;
        double over = -big + big * two;
        System.out.println("double overflow then back: " + over);
        float fbig = Float.MAX_VALUE, ftwo = 2f;
        float fover = fbig - fbig * -ftwo;
        System.out.println("float overflow: " + fover);
        double zero = 0.0, nz = -0.0, one = 1.0;
        System.out.println("zeros: " + (nz + zero * -one) + " " + (nz - zero * one) + " " + (zero - zero * one) + " "
            + (nz + nz * nz));
    }

    // Accumulated as an integrator does: v += a * dt; x += v * dt, with the
    // step and the factors in locals.
    static String integrate(int steps) {
        float x = 0f, v = 1f, dt = 0.01f, k = -4f;
        double px = 0.0, pv = 1.0, pdt = 0.001, pk = -9.0;
        for (int s = 0; s < steps; s++) {
            float a = k * x;
            v = v + a * dt;
            x = x + v * dt;
            double pa = pk * px;
            pv = pv + pa * pdt;
            px = px - pv * -pdt;
        }
        return Integer.toHexString(Float.floatToIntBits(x)) + " " + Long.toHexString(Double.doubleToLongBits(px));
    }

    public static void main(String[] args) {
        floats(true);
        doubles(true);
        for (int round = 0; round < 30; round++) {
            floats(false);
            doubles(false);
        }
        rounding();
        System.out.println("integrated " + integrate(10) + ", " + integrate(100000));
    }
}
