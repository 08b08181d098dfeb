// Array elements written from a value held in a local, as game loops fill
// their frames and buffers (frame[y * w + x] = rgb): int, byte, boolean,
// char, short and float arrays, values that each kind narrows, the array in
// a local, a static or a field, and a null array, an index out of range and
// a store into an array of another kind through a cast-free path, each
// caught where the element is written with what was stored before it.
public class ValueStores {
    static int[] ints = new int[5];
    static float[] floats = new float[5];
    int[] frame = new int[12];

    static final int[] INT_VALUES = { Integer.MIN_VALUE, -129, -1, 0, 127, 128, 255, 256, 65535, 65536,
        0x12345678, Integer.MAX_VALUE };
    static final float[] FLOAT_VALUES = { 0f, -0f, 1.5f, Float.MIN_VALUE, Float.MAX_VALUE,
        Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, Float.NaN, Float.intBitsToFloat(0x7fc00123) };

    // The value in a local above 3, loaded just before the store; the
    // index in a local too.
    static String narrow(int a, int b, int c, int value) {
        byte[] bytes = new byte[1];
        boolean[] flags = new boolean[2];
        char[] chars = new char[1];
        short[] shorts = new short[1];
        int[] wide = new int[1];
        int at = a + b + c;
        int v = value;
        byte bv = (byte) v;
        char cv = (char) v;
        short sv = (short) v;
        boolean odd = (v & 1) != 0;
        bytes[at] = bv;
        chars[at] = cv;
        shorts[at] = sv;
        wide[at] = v;
        flags[at + 1] = odd;
        return bytes[0] + " " + (int) chars[0] + " " + shorts[0] + " " + wide[0] + " " + flags[1];
    }

    // What javac writes for a byte store of an int that is already a byte:
    // the value stays an int local, loaded straight into the store.
    static void fillBytes(byte[] out, int from, int count, int step) {
        int end = from + count;
        int value = step;
        for (int i = from; i < end; i++) {
            byte b = (byte) value;
            out[i] = b;
            value += step;
        }
    }

    static String floatBits(float[] xs) {
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < xs.length; i++)
            s.append(Integer.toHexString(Float.floatToIntBits(xs[i]))).append(' ');
        return s.toString();
    }

    // Stores into the array in a static, one index at a time, up to and
    // past the end or below zero; with none, into a null array.
    static String storeInts(int from, int to, int seed, boolean none) {
        int[] target = none ? null : ints;
        int pad = 0, value = seed, i = from;
        try {
            for (; i < to; i++) {
                target[i] = value;
                value = value * 31 + pad + 7;
            }
            return "ints to " + to + ": " + sum(ints);
        } catch (ArrayIndexOutOfBoundsException e) {
            return "ints index " + i + " out of range after " + sum(ints);
        } catch (NullPointerException e) {
            return "ints null at " + i;
        }
    }

    static String storeFloats(int from, int to, float seed, boolean none) {
        float[] target = none ? null : floats;
        int pad = 0, i = from;
        float value = seed;
        try {
            for (; i < to; i++) {
                target[i] = value;
                value = value * -2.5f + pad;
            }
            return "floats to " + to + ": " + floatBits(floats);
        } catch (ArrayIndexOutOfBoundsException e) {
            return "floats index " + i + " out of range after " + floatBits(floats);
        } catch (NullPointerException e) {
            return "floats null at " + i;
        }
    }

    static String storeChars(char[] target, int at, int value) {
        int pad0 = 0, pad1 = 0;
        char v = (char) (value + pad0 + pad1);
        try {
            target[at] = v;
            return "char " + (int) target[at];
        } catch (ArrayIndexOutOfBoundsException e) {
            return "char index " + at + " out of range";
        } catch (NullPointerException e) {
            return "char null";
        }
    }

    static String storeShorts(short[] target, int at, int value) {
        int pad0 = 0, pad1 = 0;
        short v = (short) (value + pad0 + pad1);
        try {
            target[at] = v;
            return "short " + target[at];
        } catch (ArrayIndexOutOfBoundsException e) {
            return "short index " + at + " out of range";
        } catch (NullPointerException e) {
            return "short null";
        }
    }

    static String storeBooleans(boolean[] target, int at, boolean value) {
        int pad0 = 0, pad1 = 0;
        boolean v = value;
        try {
            target[at + pad0 + pad1] = v;
            return "boolean " + target[at];
        } catch (ArrayIndexOutOfBoundsException e) {
            return "boolean index " + at + " out of range";
        } catch (NullPointerException e) {
            return "boolean null";
        }
    }

    // A frame in a field, filled row by row as a ray caster does, with the
    // colour in a local computed per pixel.
    void fill(int width, int height, int base) {
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                int rgb = base + (y << 8) + x * 3;
                frame[y * width + x] = rgb;
            }
        }
    }

    static long sum(int[] xs) {
        long s = 0;
        for (int i = 0; i < xs.length; i++)
            s = s * 31 + xs[i];
        return s;
    }

    // A small constant stored at an index, the array and the index in
    // locals above 3 (a sieve's flags[j] = true, a grid cleared to 0): every
    // int kind and constant, a null array and indices out of range.
    static String constants(int a, int b, int c, int from, int to) {
        boolean[] flags = new boolean[6];
        byte[] bytes = new byte[6];
        char[] chars = new char[6];
        short[] shorts = new short[6];
        int[] ints = new int[6];
        int[] none = a > 100 ? new int[1] : null;
        StringBuffer out = new StringBuffer();
        for (int i = from; i < to; i++) {
            try {
                flags[i] = true;
                bytes[i] = -1;
                chars[i] = 5;
                shorts[i] = 3;
                ints[i] = 4;
                ints[i] = 2;
                out.append(i).append(' ');
            } catch (ArrayIndexOutOfBoundsException e) {
                out.append("out ");
            }
        }
        for (int i = 0; i < 6; i++) {
            out.append(flags[i] ? 1 : 0).append(bytes[i]).append((int) chars[i]).append(shorts[i]).append(ints[i])
                .append(' ');
        }
        try {
            none[b + c] = 1;
        } catch (NullPointerException e) {
            out.append("null");
        }
        return out.toString();
    }

    public static void main(String[] args) {
        System.out.println(constants(0, 0, 0, -1, 8));
        System.out.println(constants(0, 0, 0, 2, 4));
        for (int i = 0; i < INT_VALUES.length; i++)
            System.out.println(INT_VALUES[i] + " -> " + narrow(0, 0, 0, INT_VALUES[i]));
        byte[] bytes = new byte[40];
        fillBytes(bytes, 0, 40, 37);
        StringBuffer line = new StringBuffer();
        for (int i = 0; i < bytes.length; i++)
            line.append(bytes[i]).append(' ');
        System.out.println(line);

        System.out.println(storeInts(0, 5, 3, false));
        System.out.println(storeInts(2, 9, -5, false));
        System.out.println(storeInts(-1, 2, 11, false));
        System.out.println(storeInts(0, 3, 1, true));

        for (int i = 0; i < FLOAT_VALUES.length; i++)
            System.out.println(storeFloats(i % 5, 5, FLOAT_VALUES[i], false));
        System.out.println(storeFloats(3, 7, 1.25f, false));
        System.out.println(storeFloats(-1, 1, 2f, false));
        System.out.println(storeFloats(0, 1, 2f, true));

        char[] chars = new char[3];
        short[] shorts = new short[3];
        boolean[] flags = new boolean[3];
        for (int at = -1; at <= 3; at++) {
            System.out.println(storeChars(chars, at, 0x1f041 + at) + "; " + storeShorts(shorts, at, 0x18000 - at) + "; "
                + storeBooleans(flags, at, at % 2 == 0));
        }
        System.out.println(storeChars(null, 0, 1) + "; " + storeShorts(null, 0, 1) + "; " + storeBooleans(null, 0, true));

        // Enough rounds that some stores run one by one at the end of a
        // time slice.
        ValueStores o = new ValueStores();
        long check = 0;
        for (int round = 0; round < 4000; round++) {
            o.fill(4, 3, round);
            check = check * 17 + sum(o.frame);
        }
        System.out.println("frame " + check);
        try {
            o.fill(5, 3, 1);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("frame full at " + sum(o.frame));
        }
        o.frame = null;
        try {
            o.fill(1, 1, 1);
        } catch (NullPointerException e) {
            System.out.println("no frame");
        }
    }
}
