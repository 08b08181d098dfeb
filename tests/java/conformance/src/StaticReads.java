// Static fields read just before a local, as games read their tables: the
// element of a static array at an index in a local (every element kind), a
// static beside a local as a call's operands (int, long and reference
// statics), a null static array and an index out of range caught where the
// element is read, small methods reading statics inside expressions, reads
// in a class initialiser while it still runs, and a loop long enough for
// slices to end inside it.
public class StaticReads {
    static int[] ints = { 5, -7, 11, 13 };
    static byte[] bytes = { -1, 2, -128, 127 };
    static char[] chars = { 'a', 'z', 65535, 0 };
    static short[] shorts = { -32768, 1, 32767, -2 };
    static long[] longs = { Long.MIN_VALUE, 3, -4, Long.MAX_VALUE };
    static float[] floats = { 1.5f, -0f, Float.NaN, 3e38f };
    static double[] doubles = { 0.1, -2.5, Double.MAX_VALUE, -0.0 };
    static Object[] objects = { "x", null, "zz", new int[2] };
    static int[] none;
    static int base = 1000;
    static long wide = 1L << 40;
    static String name = "statics";

    // The index is a local above 3, loaded with two bytes, so that each
    // static array is read with the index load and the element load after
    // it.
    static long elements(int a, int b, int c, int d, int at) {
        long sum = ints[at] + bytes[at] + chars[at] + shorts[at];
        sum = sum * 31 + longs[at];
        sum = sum * 31 + Float.floatToIntBits(floats[at]);
        sum = sum * 31 + Double.doubleToLongBits(doubles[at]);
        Object o = objects[at];
        sum = sum * 31 + (o == null ? -1 : o instanceof String ? ((String) o).length() : 99);
        return sum;
    }

    // A static and then a local as a call's operands.
    static String operands(int a, int b, int c, int d, int x) {
        return Math.max(base, x) + " " + Math.min(wide, (long) x) + " " + name.substring(x & 3);
    }

    static String caught(int a, int b, int c, int d, int at) {
        try {
            return "read " + ints[at];
        } catch (ArrayIndexOutOfBoundsException e) {
            return "out of range " + at;
        }
    }

    static String nullArray(int a, int b, int c, int d, int at) {
        try {
            return "read " + none[at];
        } catch (NullPointerException e) {
            return "null at " + at;
        }
    }

    // A small method reading a static with its argument, called inside
    // expressions.
    static int scaled(int a, int b, int c, int d, int x) {
        return ints[x & 3] * base;
    }

    static class Table {
        static int[] squares = new int[8];
        static int total;

        static {
            for (int i = 0; i < squares.length; i++)
                squares[i] = i * i;
            int t = 0;
            for (int pad1 = 0, pad2 = 0, pad3 = 0, j = 0; j < 8; j++)
                t += squares[j] + pad1 + pad2 + pad3;
            total = t;
        }
    }

    public static void main(String[] args) {
        for (int at = 0; at < 4; at++)
            System.out.println("elements " + at + ": " + elements(0, 0, 0, 0, at));
        for (int x = -2; x < 6; x += 3)
            System.out.println("operands " + x + ": " + operands(0, 0, 0, 0, x + 3));
        for (int at = -1; at <= 4; at += 5)
            System.out.println(caught(0, 0, 0, 0, at) + " / " + caught(0, 0, 0, 0, at + 2));
        System.out.println(nullArray(0, 0, 0, 0, 1));
        System.out.println("scaled " + (scaled(0, 0, 0, 0, 1) + 2 * scaled(0, 0, 0, 0, 2) - scaled(0, 0, 0, 0, 7)));
        System.out.println("table " + Table.total + " " + Table.squares[7]);
        long check = 0;
        for (int pad1 = 0, pad2 = 0, pad3 = 0, j = 0; j < 300000; j++)
            check = check * 7 + ints[j & 3] + bytes[j & 3] + pad1 + pad2 + pad3;
        System.out.println("check " + check);
        ints[2] = 42;
        none = ints;
        System.out.println(caught(0, 0, 0, 0, 2) + " " + nullArray(0, 0, 0, 0, 2));
    }
}
