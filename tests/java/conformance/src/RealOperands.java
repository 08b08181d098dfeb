// Float and double arithmetic with the second operand in a local, as physics
// and fractal code write it (dx * dx, zr * zr - zi * zi + cr): every
// operation on zeros of both signs, infinities, NaN, the smallest and largest
// values and sums that round differently in float and double. Results are
// printed as their bits, so that a result off by one rounding shows. Each
// grid runs several rounds, so that some of its steps run one by one at the
// end of a time slice.
public class RealOperands {
    static final float[] FLOATS = { 0f, -0f, 1f, -1.5f, 3f, 0.1f, 16777216f, Float.MIN_VALUE, Float.MAX_VALUE,
        -Float.MAX_VALUE, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, Float.NaN, 1e-30f };
    static final double[] DOUBLES = { 0.0, -0.0, 1.0, -1.5, 3.0, 0.1, 9007199254740992.0, Double.MIN_VALUE,
        Double.MAX_VALUE, -Double.MAX_VALUE, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, Double.NaN,
        1e-300 };

    static String bits(float v) {
        return Integer.toHexString(Float.floatToIntBits(v));
    }

    static String bits(double v) {
        return Long.toHexString(Double.doubleToLongBits(v));
    }

    // The first operand comes from the array (on the stack) or from a local;
    // the second from a local above 3, loaded just before the operation.
    static int floats(float[] xs, boolean print) {
        int sum = 0;
        for (int i = 0; i < xs.length; i++) {
            for (int j = 0; j < xs.length; j++) {
                float a = xs[i];
                float b = xs[j];
                float add = xs[i] + b, sub = xs[i] - b, mul = xs[i] * b, div = xs[i] / b, rem = xs[i] % b;
                float fromLocals = a * b - a;
                float acc = a;
                acc += b;
                acc *= b;
                acc /= b;
                acc -= b;
                acc %= b;
                if (print)
                    System.out.println("f " + bits(a) + " " + bits(b) + ": " + bits(add) + " " + bits(sub) + " "
                        + bits(mul) + " " + bits(div) + " " + bits(rem) + " " + bits(fromLocals) + " " + bits(acc));
                sum = sum * 31 + Float.floatToIntBits(add) + Float.floatToIntBits(sub) + Float.floatToIntBits(mul)
                    + Float.floatToIntBits(div) + Float.floatToIntBits(rem) + Float.floatToIntBits(fromLocals)
                    + Float.floatToIntBits(acc);
            }
        }
        return sum;
    }

    static long doubles(double[] xs, boolean print) {
        long sum = 0;
        for (int i = 0; i < xs.length; i++) {
            for (int j = 0; j < xs.length; j++) {
                double a = xs[i];
                double b = xs[j];
                double add = xs[i] + b, sub = xs[i] - b, mul = xs[i] * b, div = xs[i] / b, rem = xs[i] % b;
                double fromLocals = a * a - b * b + a;
                double acc = a;
                acc += b;
                acc *= b;
                acc /= b;
                acc -= b;
                acc %= b;
                if (print)
                    System.out.println("d " + bits(a) + " " + bits(b) + ": " + bits(add) + " " + bits(sub) + " "
                        + bits(mul) + " " + bits(div) + " " + bits(rem) + " " + bits(fromLocals) + " " + bits(acc));
                sum = sum * 31 + Double.doubleToLongBits(add) + Double.doubleToLongBits(sub)
                    + Double.doubleToLongBits(mul) + Double.doubleToLongBits(div) + Double.doubleToLongBits(rem)
                    + Double.doubleToLongBits(fromLocals) + Double.doubleToLongBits(acc);
            }
        }
        return sum;
    }

    // Float and double locals side by side: a float widened before a double
    // operation, a double narrowed before a float one.
    static void mixed(float[] fs, double[] ds) {
        for (int k = 0; k < fs.length; k++) {
            int pad = k;
            float f = fs[k];
            double d = ds[ds.length - 1 - k];
            double widened = d + f, widenedFirst = f * d;
            float narrowed = fs[pad] - (float) d;
            float fraction = fs[k] / 3f;
            System.out.println("m " + bits(f) + " " + bits(d) + ": " + bits(widened) + " " + bits(widenedFirst) + " "
                + bits(narrowed) + " " + bits(fraction));
        }
    }

    // A small Mandelbrot grid and a float spring, the loops the pairs are for.
    static void kernels() {
        int inside = 0;
        long escapes = 0;
        for (int py = 0; py < 24; py++) {
            for (int px = 0; px < 32; px++) {
                double cr = -2.0 + px * (3.0 / 32), ci = -1.2 + py * (2.4 / 24);
                double zr = 0, zi = 0;
                int n = 0;
                while (n < 60 && zr * zr + zi * zi <= 4.0) {
                    double t = zr * zr - zi * zi + cr;
                    zi = 2.0 * zr * zi + ci;
                    zr = t;
                    n++;
                }
                if (n == 60)
                    inside++;
                escapes = escapes * 7 + n;
            }
        }
        System.out.println("mandelbrot " + inside + " " + escapes);
        float x = 1.5f, v = 0f, rest = 1f, stiffness = 0.3f, damping = 0.99f, dt = 0.05f;
        for (int step = 0; step < 500; step++) {
            float stretch = x - rest;
            float pull = -stiffness * stretch;
            v = (v + pull * dt) * damping;
            x += v * dt;
        }
        System.out.println("spring " + bits(x) + " " + bits(v));
    }

    public static void main(String[] args) {
        System.out.println("floats " + floats(FLOATS, true));
        System.out.println("doubles " + doubles(DOUBLES, true));
        for (int round = 0; round < 3; round++)
            System.out.println("round " + round + " " + floats(FLOATS, false) + " " + doubles(DOUBLES, false));
        mixed(FLOATS, DOUBLES);
        kernels();
    }
}
