// Static text methods whose results the VM caches, driven by main's first
// argument; each scenario leaves its results in r1..r4 for the test to
// compare by identity.
public class MemoTexts {
    private static final byte[] DATA = { 'z', 'e', 'r', 'o', 'o', 'n', 'e', 't', 'w', 'o' };
    private static final int[] OFFSETS = { 0, 4, 7, 10 };
    static int shift;
    private static char[] table;
    static String r1, r2, r3, r4;

    static String t(int id) {
        if (id < 0 || id >= OFFSETS.length - 1) {
            return null;
        }
        int from = OFFSETS[id];
        int n = OFFSETS[id + 1] - from;
        char[] out = new char[n];
        for (int k = 0; k < n; k++) {
            out[k] = (char) (DATA[from + k] + shift);
        }
        return new String(out, 0, n);
    }

    static String code(int v) {
        char[] c = new char[2];
        c[0] = (char) (v & 0xffff);
        c[1] = (char) (v >>> 16);
        return new String(c);
    }

    static String two(int a, int b) {
        char[] c = new char[2];
        c[0] = (char) a;
        c[1] = (char) b;
        return new String(c);
    }

    static void init() {
        if (table != null) {
            return;
        }
        table = new char[] { 'a', 'b', 'c' };
    }

    static String g(int n) {
        init();
        return new String(table, 0, n);
    }

    public static void main(String[] args) {
        char mode = args[0].charAt(0);
        if (mode == 'r') {
            r1 = t(1);
            r2 = t(1);
            r3 = t(2);
        } else if (mode == 'w') {
            r1 = t(1);
            shift = 1;
            r2 = t(1);
            r3 = t(1);
            shift = 0;
            r4 = t(1);
        } else if (mode == 'g') {
            r1 = g(2);
            r2 = g(2);
            r3 = g(2);
        } else if (mode == 'n') {
            r1 = t(-1);
            r2 = t(-1);
        } else if (mode == 'k') {
            r1 = code(1);
            r2 = code(-1);
            r3 = two(3, -2);
            r4 = code(1);
        }
    }
}
