// Code the load-time rewrites touch: scan loops over object arrays (found,
// not found, null elements skipped or raising, entries past the end, a
// field not yet resolved on first entry, subclass elements) and static text
// methods whose results the VM may cache (repeated keys, negative keys, two
// arguments, statics changing between calls, a lazily filled table, a null
// result). The output must not depend on whether the rewrites are on.
public class Rewrites {
    static class Item {
        int id;
        int weight;

        Item(int id) {
            this.id = id;
            this.weight = id * 10;
        }
    }

    static class Heavy extends Item {
        int extra;

        Heavy(int id) {
            super(id);
            extra = -id;
        }
    }

    // for-loop form with the null test.
    static int findSkippingNulls(Item[] a, int key) {
        for (int i = 0; i < a.length; i++) {
            if (a[i] != null && a[i].id == key) {
                return i;
            }
        }
        return -1;
    }

    // for-loop form without it: a null element raises.
    static int find(Item[] a, int key) {
        for (int i = 0; i < a.length; i++) {
            if (a[i].id == key) {
                return i;
            }
        }
        return -1;
    }

    // Compares another field; the loop index survives the loop.
    static int findWeight(Item[] a, int weight) {
        int i;
        for (i = 0; i < a.length; i++) {
            if (a[i].weight == weight) {
                break;
            }
        }
        return i;
    }

    // do-while form: the test at the bottom, entered at any index.
    static int findFrom(Item[] a, int start, int key) {
        int i = start;
        do {
            if (a[i].id == key) {
                return i;
            }
            i++;
        } while (i < a.length);
        return -1;
    }

    static Item[] items(int n) {
        Item[] a = new Item[n];
        for (int k = 0; k < n; k++) {
            a[k] = k % 3 == 2 ? new Heavy(k * 7) : new Item(k * 7);
        }
        return a;
    }

    static void scans() {
        Item[] a = items(12);
        Out.line("first", findSkippingNulls(a, 0));
        Out.line("last", findSkippingNulls(a, 77));
        Out.line("missing", findSkippingNulls(a, 5));
        Out.line("heavy", find(a, 14));
        Out.line("weight", findWeight(a, 350));
        Out.line("weight missing", findWeight(a, 1));
        Out.line("from 4", findFrom(a, 4, 63));
        Out.line("from 4 earlier key", findFrom(a, 4, 7));
        Out.line("empty", findSkippingNulls(new Item[0], 1));

        Item[] holes = { new Item(1), null, new Item(2) };
        Out.line("past null", findSkippingNulls(holes, 2));
        try {
            Out.line("unchecked null", find(holes, 2));
        } catch (NullPointerException e) {
            Out.line("unchecked null raises");
        }
        Out.line("before null", find(holes, 1));
        try {
            Out.line("start at end", findFrom(holes, 3, 1));
        } catch (ArrayIndexOutOfBoundsException e) {
            Out.line("start at end raises");
        }
        try {
            Out.line("null array", find(null, 1));
        } catch (NullPointerException e) {
            Out.line("null array raises");
        }

        // Many searches, so that a cached fast path would be used after the
        // first resolution of the field.
        int sum = 0;
        for (int round = 0; round < 200; round++) {
            a[round % 12].id = round;
            sum += findSkippingNulls(a, round) + find(a, round) * 3 + findWeight(a, round * 10);
        }
        Out.line("search sum", sum);
    }

    // ---------------------------------------------------------------- texts

    private static final byte[] DATA = { 'z', 'e', 'r', 'o', 'o', 'n', 'e', 't', 'w', 'o', 't', 'h', 'r', 'e', 'e' };
    private static final int[] OFFSETS = { 0, 4, 7, 10, 15 };
    static int shift;
    static char[] lazy;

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

    static String pair(int a, int b) {
        char[] out = new char[2];
        out[0] = (char) ('a' + a);
        out[1] = (char) ('a' + b);
        return new String(out);
    }

    static void fill() {
        if (lazy != null) {
            return;
        }
        lazy = new char[] { 'L', 'a', 'z', 'y' };
    }

    static String lazyText(int n) {
        fill();
        return new String(lazy, 0, n);
    }

    static void texts() {
        Out.line("t0", t(0));
        Out.line("t0 again", t(0));
        Out.line("t2", t(2));
        Out.line("t0 equals", t(0).equals(t(0)));
        Out.line("t-1", t(-1));
        Out.line("t9", t(9));
        shift = 1;
        Out.line("t0 shifted", t(0));
        Out.line("t3 shifted", t(3));
        shift = 0;
        Out.line("t0 back", t(0));
        Out.line("pair 1 2", pair(1, 2));
        Out.line("pair 2 1", pair(2, 1));
        Out.line("pair 1 2 again", pair(1, 2));
        Out.line("lazy 2", lazyText(2));
        Out.line("lazy 4", lazyText(4));
        lazy[0] = 'l';
        Out.line("lazy 4 changed", lazyText(4));
        lazy = new char[] { 'N', 'e', 'w', '!' };
        Out.line("lazy 4 replaced", lazyText(4));
        int total = 0;
        for (int k = 0; k < 500; k++) {
            total += t(k % 4).length() + pair(k % 5, k % 7).charAt(1);
        }
        Out.line("text total", total);
    }

    public static void main(String[] args) {
        scans();
        texts();
    }
}
