// Switches, nested handlers with finally, monitors and wide constants.
package fixture.old;

public class Control {
    static final long BIG = 1234567890123456789L;
    static final long MIN_LONG = Long.MIN_VALUE;
    static final double NAN = Double.NaN;
    static final double NEG_ZERO = -0.0;
    static final double TINY = Double.MIN_VALUE;
    static final double HUGE = 1e300;
    static final float FNAN = Float.NaN;
    static final float FINF = Float.NEGATIVE_INFINITY;
    static final float FTINY = Float.MIN_VALUE;
    static final int LARGE = 123456789;
    static final int NEG = -40000;
    static final char LETTER = 'x';
    static final boolean FLAG = true;
    static final String EMPTY = "";

    private final Object lock = new Object();
    private int state;

    static int dense(int k) {
        switch (k) {
        case 0: return 10;
        case 1: return 11;
        case 2: return 12;
        case 3: return 13;
        case 5: return 15;
        default: return -1;
        }
    }

    static int sparse(int k) {
        switch (k) {
        case -1000000: return 1;
        case 7: return 2;
        case 4096: return 3;
        case 2000000000: return 4;
        }
        return 0;
    }

    int guarded(String text) {
        int result = 0;
        try {
            try {
                result = Integer.parseInt(text);
            } catch (NumberFormatException e) {
                result = -1;
                throw new IllegalStateException(e.getMessage());
            } finally {
                state++;
            }
        } catch (IllegalStateException e) {
            result = -2;
        } catch (RuntimeException e) {
            result = -3;
        } finally {
            state += 10;
        }
        return result;
    }

    void locked(long delta, double scale) {
        synchronized (lock) {
            state += (int) (delta * scale);
        }
    }

    synchronized long mix(long a, double b, int c, float d, long e) {
        long x = a ^ (e >>> 3);
        double y = b * d + c;
        return x + (long) y + BIG % 1000;
    }

    static double wide(double[] values, long[] counts) {
        double sum = 0.0;
        int i = 0;
        do {
            sum += values[i] * counts[i];
            i++;
        } while (i < values.length && i < counts.length);
        return sum + NEG_ZERO + TINY;
    }

    public static void main(String[] args) throws Exception {
        Control c = new Control();
        System.out.println(dense(3) + sparse(4096) + c.guarded("12") + c.guarded("x"));
        c.locked(3L, 2.5);
        System.out.println(c.mix(BIG, HUGE, LARGE, FTINY, MIN_LONG) + " " + NAN + FNAN + FINF + LETTER + FLAG + EMPTY + NEG);
        System.out.println(wide(new double[] {1.5, 2.5}, new long[] {2L, 4L}));
    }
}
