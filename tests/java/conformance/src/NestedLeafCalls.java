// Small helpers calling small helpers, as a game's shading and fixed-point
// code is written: fog -> shade -> channel, constructors calling their
// super constructors, a chain deeper than any nesting a machine would keep,
// exceptions raised three calls down and caught above them or in a helper
// between, their stack traces, two threads ending their slices in the middle
// of the chains while a third collects garbage, and calls at the end of the
// stack. Every answer is printed.
public class NestedLeafCalls {
    static int channel(int rgb, int shift, int light) {
        return (((rgb >> shift) & 0xFF) * light) >> 8;
    }

    static int shade(int rgb, int light) {
        return (channel(rgb, 16, light) << 16) | (channel(rgb, 8, light) << 8) | channel(rgb, 0, light);
    }

    static int fog(int rgb, int distance) {
        int keep = 256 - (distance * 256) / 112;
        return (shade(rgb, keep) + shade(0x8098C0, 256 - keep)) | 0xFF000000;
    }

    // Eight levels: more than are kept nested, so the outer ones are called
    // as any method and the inner ones nest from there.
    static int l1(int x) { return x * 3 + 1; }
    static int l2(int x) { return l1(x) ^ l1(x + 1); }
    static int l3(int x) { return l2(x) + 5; }
    static int l4(int x) { return l3(x) - l1(x); }
    static int l5(int x) { return l4(x) << 1; }
    static int l6(int x) { return l5(x) | l3(x); }
    static int l7(int x) { return l6(x) + l2(x); }
    static int l8(int x) { return l7(x) * 7; }

    static class Vec {
        int x, y;

        Vec(int x, int y) {
            this.x = x;
            this.y = y;
        }

        private int dot(Vec o) {
            return x * o.x + y * o.y;
        }

        int dotWith(Vec o) {
            return dot(o) + o.dot(this); // a null o: NullPointerException here
        }
    }

    static final class Vec3 extends Vec {
        final int z;

        Vec3(int x, int y, int z) {
            super(x + z, y - z);
            this.z = z;
        }
    }

    // Raises three calls down: division by zero, an index out of range and
    // a null array, each from the innermost helper.
    static int divide(int a, int b) {
        return a / b;
    }

    static int scaled(int a, int b) {
        return divide(a * 2, b) + 1;
    }

    static int ratio(int a, int b) {
        return scaled(a, b) - scaled(b, a);
    }

    static int at(int[] a, int i) {
        return a[i];
    }

    static int pick(int[] a, int i) {
        return at(a, i) + at(a, i + 1);
    }

    static int pair(int[] a, int i) {
        return pick(a, i) * 31 + a.length;
    }

    // Catches what the helper it calls raises.
    static int safeAt(int[] a, int i) {
        try {
            return at(a, i);
        } catch (ArrayIndexOutOfBoundsException e) {
            return -1;
        }
    }

    static String trace(Throwable t) {
        StringBuilder b = new StringBuilder(t.getClass().getName());
        for (StackTraceElement e : t.getStackTrace()) {
            b.append(' ').append(e.getMethodName()).append(':').append(e.getLineNumber());
            if (e.getMethodName().equals("main")) {
                break;
            }
        }
        return b.toString();
    }

    static long column(int seed) {
        long sum = 0;
        int rgb = seed;
        int[] cells = { 1, 2, 3, 4, 5, 6, 7, 8 };
        for (int i = 0; i < 20000; i++) {
            rgb = rgb * 1103515245 + 12345;
            sum += fog(rgb >>> 8, i % 96) + shade(rgb, i & 0xFF);
            sum ^= l7(i) + pair(cells, i & 3) + safeAt(cells, i & 15);
            Vec3 v = new Vec3(i, rgb & 0xFFF, 3);
            sum += v.dotWith(new Vec(i & 7, 2)) + v.z;
        }
        return sum;
    }

    // Each call of pair holds the only reference to its fresh array.
    static long fresh(int seed) {
        long sum = 0;
        for (int i = 0; i < 3000; i++) {
            sum = sum * 31 + pair(new int[] { seed, i, i * i, 7 }, i & 1);
        }
        return sum;
    }

    // Calls every helper often enough that each runs as the machine runs
    // its hottest calls before the checks below raise in them.
    static int warm() {
        int[] cells = { 1, 2, 3, 4 };
        int sum = 0;
        for (int i = 0; i < 300; i++) {
            sum += ratio(i + 1, 3) + pair(cells, i & 1) + safeAt(cells, i & 3) + fog(i, i & 63) + l8(i);
            sum += new Vec3(i, 1, 2).dotWith(new Vec(1, i));
        }
        return sum;
    }

    static int depth;

    static int down(int n) {
        depth++;
        return fog(n, 7) + down(n + 1);
    }

    static long[] results = new long[3];

    public static void main(String[] args) throws Exception {
        System.out.println("fog " + Integer.toHexString(fog(0x123456, 0)) + " " + Integer.toHexString(fog(0xFFFFFF, 50))
            + " " + Integer.toHexString(fog(-1, 111)) + " shade " + Integer.toHexString(shade(0x8098C0, 128)));
        StringBuilder chain = new StringBuilder();
        for (int x = -2; x <= 2; x++) {
            chain.append(l8(x)).append(' ').append(l6(x * 1000)).append(' ');
        }
        chain.append(l8(Integer.MAX_VALUE)).append(' ').append(l4(Integer.MIN_VALUE));
        System.out.println("chain " + chain);

        System.out.println("warm " + warm());
        Vec3 v = new Vec3(1, 2, 3);
        Vec w = new Vec(5, -6);
        System.out.println("vectors " + v.x + " " + v.y + " " + v.z + " " + v.dotWith(w) + " " + w.dotWith(v));
        try {
            v.dotWith(null);
        } catch (NullPointerException e) {
            System.out.println("null vector caught");
        }

        try {
            System.out.println(ratio(5, 0));
        } catch (ArithmeticException e) {
            System.out.println("ratio " + e.getMessage() + " " + trace(e));
        }
        System.out.println("ratio " + ratio(7, 3) + " " + ratio(-9, 4));
        int[] cells = { 10, 20, 30 };
        try {
            System.out.println(pair(cells, 2));
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("pair caught " + trace(e));
        }
        try {
            System.out.println(pair(null, 0));
        } catch (NullPointerException e) {
            System.out.println("null array caught " + trace(e));
        }
        System.out.println("pair " + pair(cells, 0) + " " + pair(cells, 1));
        StringBuilder safe = new StringBuilder();
        for (int i = -1; i <= 3; i++) {
            safe.append(safeAt(cells, i)).append(' ');
        }
        System.out.println("safe " + safe.toString().trim());

        // Many calls, so every site is quickened; two threads at once, each
        // ending its slices in the middle of the chains, and a third that
        // collects while they run.
        long alone = column(1) + column(2);
        long freshAlone = fresh(5) + fresh(6);
        Thread[] threads = new Thread[3];
        for (int t = 0; t < 2; t++) {
            final int k = t;
            threads[t] = new Thread() {
                public void run() {
                    results[k] = column(k + 1) + fresh(k + 5);
                }
            };
        }
        threads[2] = new Thread() {
            public void run() {
                for (int i = 0; i < 40; i++) {
                    Object[] junk = new Object[500];
                    for (int j = 0; j < junk.length; j++) {
                        junk[j] = new int[16];
                    }
                    System.gc();
                    Thread.yield();
                }
            }
        };
        for (Thread t : threads) {
            t.start();
        }
        for (Thread t : threads) {
            t.join();
        }
        System.out.println("columns " + alone + " " + freshAlone + " "
            + (alone + freshAlone == results[0] + results[1]));

        // Calls at the end of the stack: the overflow comes as it does for
        // any call, and the chains work again afterwards.
        try {
            down(0);
        } catch (StackOverflowError e) {
            System.out.println("overflow " + (depth > 100) + " " + Integer.toHexString(fog(0x102030, 9)) + " "
                + l8(3) + " " + pair(cells, 1));
        }
    }
}
