// Compound assignments to array elements (a[i] += x, which duplicates the
// array and index) over every array kind, with the index a local, a
// constant, a sum and another array's element; and long and double values
// duplicated in chains of assignments, post-increments and stores whose
// value is used again, in loops long enough to cross many slices.
public class CompoundStores {
    long wideField;
    double doubleField;
    int indexField = 3;
    static long counter;
    static double total;

    static long stepLong(long v) {
        return v * 3 + 1;
    }

    static void arrays(int rounds) {
        int pad0 = 0, pad1 = 0, pad2 = 0; // what follows sits in locals above 3
        int[] ints = new int[16];
        long[] longs = new long[16];
        float[] floats = new float[16];
        double[] doubles = new double[16];
        byte[] bytes = new byte[16];
        short[] shorts = new short[16];
        char[] chars = new char[16];
        boolean[] flags = new boolean[16];
        String[] texts = new String[4];
        int[] order = { 5, 2, 9, 14, 0, 7, 11, 3 };
        for (int k = 0; k < texts.length; k++) {
            texts[k] = "";
        }
        for (int r = 0; r < rounds; r++) {
            for (int i = pad0; i < 15; i++) {
                ints[i] += r * 7 + i;
                ints[i + 1] -= i;
                ints[order[i & 7]] ^= r;
                longs[i] += (long) r << 33;
                longs[i + 1] *= 3;
                longs[i] -= i;
                floats[i] += 0.25f * r;
                floats[i + 1] *= 0.5f;
                doubles[i] += 1.0 / (r + i + 1);
                doubles[i + 1] -= doubles[i] * 0.125;
                bytes[i] += 3 + r;
                bytes[i + pad1 + 1] <<= 1;
                shorts[i] += 1000 + i;
                shorts[i] >>= pad2 + 1;
                chars[i] += 'a' + r;
                chars[i + 1] |= 0x100;
                flags[i] ^= (r + i) % 3 == 0;
                flags[i + 1] |= (r & i) == 1;
            }
            ints[0] += ints[15];
            ints[2] *= 5;
            longs[3] %= 1000003L;
            doubles[4] /= 3.0;
            texts[r & 3] += (char) ('a' + r % 26);
        }
        long sum = 0;
        double dsum = 0;
        int flagCount = 0;
        for (int k = 0; k < 16; k++) {
            sum = sum * 31 + ints[k];
            sum = sum * 31 + longs[k];
            sum = sum * 31 + bytes[k];
            sum = sum * 31 + shorts[k];
            sum = sum * 31 + chars[k];
            dsum += floats[k];
            dsum += doubles[k];
            if (flags[k]) {
                flagCount++;
            }
        }
        System.out.println("arrays " + sum + " " + dsum + " " + flagCount);
        for (int k = 0; k < texts.length; k++) {
            System.out.println("text " + k + " " + texts[k].length() + " " + texts[k].substring(0, 8));
        }
    }

    void wideValues(int rounds) {
        long a = 1, b = 2, c = 3;
        double x = 0.5, y = 1.5, z = 2.5;
        long[] ls = new long[8];
        double[] ds = new double[8];
        int pad3 = 0;
        for (int r = 0; r < rounds; r++) {
            a = b = c + r;                  // lload, dup2
            x = y = z * 0.5;                // dmul, dup2
            c = (b = (long) r) + a;         // i2l, dup2
            z = (y = (double) r) + x;       // i2d, dup2
            long old = a++;                 // lload, dup2 through the increment
            double before = x--;
            ls[r & 7] = b = 5L;             // lconst, dup2_x2 over an array and index
            ds[(r + pad3) & 7] = y = r * 0.5;
            wideField = ls[r & 7] = a + old; // ladd, dup2_x2 then dup2_x1
            doubleField = ds[r & 7] = x + before;
            c += (wideField = c ^ r);       // dup2_x1 over the object
            z -= (doubleField = z / 3);
            long seen = counter++;          // getstatic, dup2
            total += (double) seen;
            stepLong(c);                    // the long result popped
            a ^= stepLong(a) + (indexField++ & 1);
        }
        long sum = a + b + c + wideField + counter;
        for (int k = 0; k < 8; k++) {
            sum = sum * 31 + ls[k];
        }
        System.out.println("longs " + sum);
        System.out.println("doubles " + (x + y + z + doubleField + total + ds[3]));
    }

    public static void main(String[] args) {
        arrays(3000);
        CompoundStores c = new CompoundStores();
        c.wideValues(40000);
        System.out.println("index " + c.indexField);
    }
}
