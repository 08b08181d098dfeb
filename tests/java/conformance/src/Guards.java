// Locks and failures together: synchronized blocks and methods left by
// exceptions, handlers inside loops, nested handlers rethrowing other types,
// and type tests on arrays of classes and interfaces.
public class Guards {
    static final Object LOCK = new Object();
    static int entered;

    static synchronized void risky(int i) {
        entered++;
        if (i % 3 == 0) throw new IllegalArgumentException("bad " + i);
    }

    static int guarded(int i) {
        synchronized (LOCK) {
            if (i < 0) throw new IllegalStateException("negative");
            return i * 2;
        }
    }

    static String layered(int mode) {
        StringBuilder sb = new StringBuilder();
        try {
            try {
                sb.append('a');
                if (mode == 1) throw new IllegalArgumentException();
                if (mode == 2) throw new UnsupportedOperationException();
                if (mode == 3) return sb.append('r').toString();
                sb.append('b');
            } catch (IllegalArgumentException e) {
                sb.append('c');
                throw new IllegalStateException("from catch");
            } finally {
                sb.append('f');
                if (mode == 4) throw new ArithmeticException("from finally");
            }
            sb.append('d');
        } catch (IllegalStateException e) {
            sb.append("[ise]");
        } catch (RuntimeException e) {
            sb.append("[" + e.getClass().getName().substring(10) + "]");
        }
        return sb.toString();
    }

    public static void main(String[] args) throws Exception {
        int failures = 0;
        for (int i = 0; i < 30; i++) {
            try {
                risky(i);
            } catch (IllegalArgumentException e) {
                failures++;
            }
        }
        System.out.println("entered " + entered + " failures " + failures);
        int sum = 0;
        for (int i = -3; i < 4; i++) {
            try {
                sum += guarded(i);
            } catch (IllegalStateException e) {
                sum -= 100;
            }
        }
        System.out.println("sum " + sum);
        Thread other = new Thread() {
            public void run() {
                synchronized (LOCK) {
                    risky(1);
                }
                System.out.println("other thread got both locks");
            }
        };
        other.start();
        other.join();
        for (int m = 0; m <= 4; m++) System.out.print(layered(m) + " ");
        System.out.println();
        long caught = 0;
        for (int i = 0; i < 20000; i++) {
            try {
                if ((i & 7) == 0) throw new RuntimeException();
                caught += i & 1;
            } catch (RuntimeException e) {
                caught += 1000;
            }
        }
        System.out.println("loop " + caught);
        Object strs = new String[] { "a" };
        Object ints = new Integer[] { 1 };
        Object grid = new int[2][2];
        Object prims = new int[2];
        System.out.println((strs instanceof Object[]) + " " + (strs instanceof Comparable[]) + " " + (strs instanceof CharSequence[]) + " " + (ints instanceof Number[]) + " " + (ints instanceof String[])
            + " " + (grid instanceof Object[]) + " " + (grid instanceof int[][]) + " " + (prims instanceof Cloneable) + " " + (prims instanceof java.io.Serializable) + " " + (grid instanceof Cloneable[]));
        try {
            Object[] os = (Object[]) prims;
            System.out.println(os.length);
        } catch (ClassCastException e) {
            System.out.println("int[] is not Object[]");
        }
        Number[] ns = new Integer[2];
        try {
            ns[0] = Long.valueOf(1);
        } catch (ArrayStoreException e) {
            System.out.println("store of Long into Integer[] refused");
        }
        Comparable[] cs = new String[1];
        cs[0] = "ok";
        Object[][] oo = new String[2][];
        oo[0] = new String[] { "x" };
        try {
            oo[1] = new Integer[1];
        } catch (ArrayStoreException e) {
            System.out.println("row refused " + oo[0][0] + cs[0]);
        }
        String s = null;
        try {
            switch (s) {
                case "a": System.out.println("a"); break;
                default: System.out.println("default");
            }
        } catch (NullPointerException e) {
            System.out.println("switch on null string");
        }
        Thread.State st = null;
        try {
            switch (st) {
                case NEW: System.out.println("new"); break;
                default: System.out.println("other");
            }
        } catch (NullPointerException e) {
            System.out.println("switch on null enum");
        }
        Object o = "text";
        Integer boxed = o instanceof Integer ? (Integer) o : null;
        System.out.println("conditional cast " + boxed);
    }
}
