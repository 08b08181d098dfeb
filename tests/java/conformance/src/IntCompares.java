// Integer comparisons as loop tests and conditions: every relation between
// two locals, against a low-numbered local and against a small (iconst), a
// byte and a short constant, on values below, at and above each other, and
// at the ends of the int range.
public class IntCompares {
    static int relations(int a, int b) {
        int pad0 = 0, pad1 = 0, pad2 = 0, pad3 = 0; // the operands below stay in locals above 3
        int x = a + pad0 + pad1, y = b + pad2 + pad3;
        int hits = 0;
        if (x == y) hits |= 1;
        if (x != y) hits |= 2;
        if (x < y) hits |= 4;
        if (x >= y) hits |= 8;
        if (x > y) hits |= 16;
        if (x <= y) hits |= 32;
        return hits;
    }

    public static void main(String[] args) {
        int low = 3;
        int step = -2;
        int unused = 0;
        long sum = 0;
        int count = 0;
        for (int a = -6; a <= 6; a++) {
            StringBuilder line = new StringBuilder();
            for (int b = -6; b < 7; b += 3) {
                int hits = 0;
                if (a == b) hits |= 1;
                if (a != b) hits |= 2;
                if (a < b) hits |= 4;
                if (a >= b) hits |= 8;
                if (a > b) hits |= 16;
                if (a <= b) hits |= 32;
                if (a == low) hits |= 64;
                if (a != low) hits |= 128;
                if (a < low) hits |= 256;
                if (a >= low) hits |= 512;
                if (a > low) hits |= 1024;
                if (a <= low) hits |= 2048;
                if (a == -3) hits |= 4096;
                if (a != -3) hits |= 8192;
                if (a < -2) hits |= 16384;
                if (a >= -4) hits |= 32768;
                if (a > -6) hits |= 65536;
                if (a <= -5) hits |= 131072;
                if (a == -1) hits |= 1 << 24;
                if (a != 1) hits |= 1 << 25;
                if (a < 2) hits |= 1 << 26;
                if (a >= 3) hits |= 1 << 27;
                if (a > 4) hits |= 1 << 28;
                if (a <= 5) hits |= 1 << 29;
                int big = a * 100 + b;
                if (big == 303) hits |= 1 << 18;
                if (big != 303) hits |= 1 << 19;
                if (big < -200) hits |= 1 << 20;
                if (big >= 200) hits |= 1 << 21;
                if (big > -500) hits |= 1 << 22;
                if (big <= -403) hits |= 1 << 23;
                line.append(' ').append(hits);
                sum = sum * 31 + hits;
                count++;
            }
            System.out.println(a + ":" + line);
        }
        int[] ends = { Integer.MIN_VALUE, Integer.MIN_VALUE + 1, -1, 0, 1, Integer.MAX_VALUE - 1, Integer.MAX_VALUE };
        StringBuilder table = new StringBuilder();
        for (int i = 0; i < ends.length; i++) {
            for (int j = 0; j < ends.length; j++)
                table.append(relations(ends[i], ends[j])).append(j + 1 < ends.length ? " " : "\n");
        }
        System.out.print(table);
        // Loops counted against small constants, up and down.
        int small = 0;
        for (int k = -1; k <= 5; k++)
            for (int m = 5; m > -1; m--)
                small = small * 3 + (k < m ? 1 : 0) + (m >= 2 ? 2 : 0);
        System.out.println("small " + small);
        // A counted loop long enough for slices to end inside its test.
        int total = 0;
        for (int i = 0, n = 250000; i < n; i++) {
            if (i > 100 && i <= 200000)
                total += step;
            total ^= low;
        }
        System.out.println("sum " + sum + " count " + count + " total " + total + " " + unused);
    }
}
