package java.lang;

// The transcendental functions are the host's C library; the rest is plain
// bytecode. max and min of floating-point values follow the library's own
// rule: a NaN first argument wins, otherwise a plain comparison, so
// max(-0.0, 0.0) is -0.0.
public final class Math {
    public static final double E = 2.718281828459045;
    public static final double PI = 3.141592653589793;

    private Math() {
    }

    public static int abs(int a) {
        return a < 0 ? -a : a;
    }

    public static long abs(long a) {
        return a < 0 ? -a : a;
    }

    public static float abs(float a) {
        return a <= 0.0f ? 0.0f - a : a;
    }

    public static double abs(double a) {
        return a <= 0.0 ? 0.0 - a : a;
    }

    public static int max(int a, int b) {
        return a >= b ? a : b;
    }

    public static long max(long a, long b) {
        return a >= b ? a : b;
    }

    public static float max(float a, float b) {
        if (a != a)
            return a;
        return a >= b ? a : b;
    }

    public static double max(double a, double b) {
        if (a != a)
            return a;
        return a >= b ? a : b;
    }

    public static int min(int a, int b) {
        return a <= b ? a : b;
    }

    public static long min(long a, long b) {
        return a <= b ? a : b;
    }

    public static float min(float a, float b) {
        if (a != a)
            return a;
        return a <= b ? a : b;
    }

    public static double min(double a, double b) {
        if (a != a)
            return a;
        return a <= b ? a : b;
    }

    public static native double sin(double a);

    public static native double cos(double a);

    public static native double tan(double a);

    public static native double asin(double a);

    public static native double acos(double a);

    public static native double atan(double a);

    public static native double atan2(double y, double x);

    public static native double sqrt(double a);

    public static native double exp(double a);

    public static native double log(double a);

    public static native double pow(double a, double b);

    public static native double floor(double a);

    public static native double ceil(double a);

    public static native double rint(double a);

    // The addition is done in float, then floored as a double.
    public static int round(float a) {
        return (int) floor((double) (a + 0.5f));
    }

    public static long round(double a) {
        return (long) floor(a + 0.5);
    }

    public static double toRadians(double a) {
        return a / 180.0 * PI;
    }

    public static double toDegrees(double a) {
        return a * 180.0 / PI;
    }

    private static java.util.Random randomSource;

    public static synchronized double random() {
        if (randomSource == null)
            randomSource = new java.util.Random();
        return randomSource.nextDouble();
    }
}
