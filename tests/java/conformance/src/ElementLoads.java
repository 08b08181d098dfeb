// Array elements read with an index held in a local, as game loops read
// their tables: every element kind, the index in each of the first four
// locals and in locals above them, the array in a static, a field or a
// local, the index a loop variable, and a null array or an index out of
// range, each caught where the element is read.
public class ElementLoads {
    static long[] longs = { Long.MIN_VALUE, -1L, 0L, 1L << 40, Long.MAX_VALUE };
    static float[] floats = { -0.0f, 1.5f, Float.NaN, Float.MAX_VALUE, Float.MIN_VALUE };
    static double[] doubles = { Double.NEGATIVE_INFINITY, -2.25, 0.0, 1e300, Double.MIN_VALUE };
    static byte[] bytes = { -128, -1, 0, 1, 127 };
    static boolean[] flags = { true, false, false, true, true };
    static char[] chars = { 'A', 'z', '\u00e9', '\uffff', '0' };
    static short[] shorts = { -32768, -1, 0, 1, 32767 };
    static String[] names = { "zero", null, "two", "three", "four" };
    static int[] ints = { Integer.MIN_VALUE, -7, 0, 0x12345678, Integer.MAX_VALUE };

    int[] table = { 3, 1, 4, 1, 5, 9, 2, 6 };

    // The index in local 0 to 3, then in locals 4 and 5 (the array in a
    // local above 3 too, whose load would otherwise pair with the index's).
    static int intAt(int i, int[] a) { return a[i]; }
    static byte byteAt(byte[] a, int i) { return a[i]; }
    static char charAt(int pad, char[] a, int i) { return a[i]; }
    static short shortAt(int p, int q, short[] a, int i) { return a[i]; }
    static double doubleAt(int p, int q, int r, double[] a, int i) { return a[i]; }
    static float floatAt(int p, int q, int r, int s, float[] a, int i) { return a[i]; }
    // The array in a static; the index after a long's two locals.
    static long longAt(long pad, int i) { return longs[i]; }
    static boolean flagAt(int i) { return flags[i]; }
    // The array in a field of this.
    String nameAt(int i) { return names[i]; }
    int tableAt(int i) { return table[i]; }

    static String read(ElementLoads o, int kind, int i, boolean none) {
        try {
            switch (kind) {
            case 0: return "int " + intAt(i, none ? null : ints);
            case 1: return "byte " + byteAt(none ? null : bytes, i);
            case 2: return "char " + (int) charAt(0, none ? null : chars, i);
            case 3: return "short " + shortAt(0, 0, none ? null : shorts, i);
            case 4: return "double " + Long.toString(Double.doubleToLongBits(doubleAt(0, 0, 0, none ? null : doubles, i)), 16);
            case 5: return "float " + Integer.toHexString(Float.floatToIntBits(floatAt(0, 0, 0, 0, none ? null : floats, i)));
            case 6: return "long " + longAt(0L, i);
            case 7: return "flag " + flagAt(i);
            case 8: return "name " + o.nameAt(i);
            default: return "table " + o.tableAt(i);
            }
        } catch (NullPointerException e) {
            return "kind " + kind + " null array";
        } catch (ArrayIndexOutOfBoundsException e) {
            return "kind " + kind + " index " + i + " out of range";
        }
    }

    public static void main(String[] args) {
        ElementLoads o = new ElementLoads();
        for (int kind = 0; kind < 10; kind++) {
            StringBuffer line = new StringBuffer();
            for (int i = -1; i <= 5; i++)
                line.append(read(o, kind, i, false)).append("; ");
            System.out.println(line);
        }
        for (int kind = 0; kind < 6; kind++)
            System.out.println(read(o, kind, 2, true));

        // A loop variable as the index, in a method with many locals: the
        // sum of what was read so far is what it was when the read ran off
        // the end.
        int[] squares = new int[12];
        for (int k = 0; k < squares.length; k++)
            squares[k] = k * k;
        int a0 = 1, a1 = 2, a2 = 3;
        int total = a0 + a1 + a2;
        int k = 0;
        try {
            while (true) {
                total += squares[k] ^ k;
                k++;
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("ran off at " + k + " with " + total);
        }
        int[] none = null;
        total = 0;
        try {
            for (k = 0; k < 3; k++)
                total += none[k];
        } catch (NullPointerException e) {
            System.out.println("null at " + k + " with " + total);
        }
        // Every kind read round one loop.
        long mix = 0;
        for (int i = 0; i < 5; i++) {
            mix = mix * 31 + longs[i] + bytes[i] + chars[i] + shorts[i] + ints[i] + (flags[i] ? 1 : 0)
                + Float.floatToIntBits(floats[i]) + Double.doubleToLongBits(doubles[i])
                + (names[i] == null ? -1 : names[i].length());
        }
        System.out.println("mix " + mix);
    }
}
