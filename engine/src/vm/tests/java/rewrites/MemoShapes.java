// Methods the memoisation analysis must accept or refuse; never run.
public class MemoShapes {
    private static int[] ints = { 1, 2, 3 };
    public static byte[] open = { 1, 2 };
    private static int[] leaked = { 4, 5 };
    private static int[] written = { 6, 7 };
    static long big;

    static String none() {
        return "x";
    }

    static String three(int a, int b, int c) {
        return "x";
    }

    static String wide(long a) {
        return "x";
    }

    static Object object(int a) {
        return "x";
    }

    static String flags(boolean z, char c) {
        return z ? "y" : c == 'a' ? "a" : "b";
    }

    static String storesSameKind(int a) {
        int[] tmp = new int[1];
        tmp[0] = ints[a];
        return "x";
    }

    static String storesOtherKind(int a) {
        char[] c = new char[1];
        c[0] = (char) ints[a];
        return new String(c);
    }

    static String readsOpen(int a) {
        return open[a] > 0 ? "p" : "n";
    }

    static String readsLeaked(int a) {
        return leaked[a] > 0 ? "p" : "n";
    }

    static int[] leak() {
        return leaked;
    }

    static String readsWritten(int a) {
        return written[a] > 0 ? "p" : "n";
    }

    static void write() {
        written[0] = 1;
    }

    static String readsLong(int a) {
        return big > a ? "p" : "n";
    }

    static synchronized String locked(int a) {
        return "x";
    }

    String instance(int a) {
        return "x";
    }

    static String readsOtherClass(int a) {
        return MemoTexts.r1;
    }

    static String text;

    static String readsReferenceStatic(int a) {
        return text;
    }

    static String callsLibrary(int a) {
        return String.valueOf(a);
    }

    static String throwsLibrary(int a) {
        if (a < 0) {
            throw new IllegalArgumentException("negative");
        }
        return "x";
    }
}
