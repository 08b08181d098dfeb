// Small methods that only compute from their arguments (fixed-point and
// colour helpers of a game's inner loop), called from every kind of site:
// static, instance and private calls, inside expressions with a deep operand
// stack, from other helpers, from two threads at once, near the end of the
// stack, and before their class is initialised. Every answer is printed.
public class LeafCalls {
    interface Mixer {
        int mix(int a, int b);
    }

    static final class Halves implements Mixer {
        public int mix(int a, int b) {
            return (a + b) >>> 1;
        }

        int twice(int x) {
            return x << 1;
        }

        private int thrice(int x) {
            return x * 3;
        }

        int both(int x) {
            return twice(x) + thrice(x);
        }
    }

    // A class whose initialiser runs at its first call, a leaf's.
    static final class Late {
        static {
            System.out.println("Late initialised");
        }

        static int square(int x) {
            return x * x;
        }
    }

    // Fields, statics, arrays, constants and division: straight-line
    // bodies that run on their caller's frame until one of them throws.
    static final class Point {
        int x, y;
        Point next;

        Point(int x, int y) {
            this.x = x;
            this.y = y;
        }

        int getX() {
            return x;
        }

        void setX(int v) {
            x = v;
        }

        void shift(int dx, int dy) {
            x += dx;
            y -= dy;
        }

        int nextX() {
            return next.x; // null next: NullPointerException
        }

        int sum() {
            return x + y;
        }
    }

    static int counter;
    static long total;
    static final int[] table = { 3, 1, 4, 1, 5, 9, 2, 6 };
    static Object[] slots = new String[2];

    static int tick() {
        counter++;
        return counter;
    }

    static void add(int v) {
        total += v * 1000000007L;
    }

    static int at(int[] a, int i) {
        return a[i];
    }

    static void put(int[] a, int i, int v) {
        a[i] = v;
    }

    static int lookup(int i) {
        return table[i & 7] + table[(i + 1) & 7];
    }

    static int ratio(int a, int b) {
        return a / b + a % b;
    }

    static long longRatio(long a) {
        return a / 7 - a % 7;
    }

    static int masked(int x) {
        return (x & 0x7F3F1F0F) ^ 0xFF000000;
    }

    static double scaled(float x) {
        return x * 1.0E10 + 123456789012L;
    }

    static float rem(float a, float b) {
        return a % b;
    }

    static String label(int x) {
        return "label";
    }

    static void store(Object o, int i) {
        slots[i] = o; // aastore: ArrayStoreException for a non-String
    }

    static int length(int[] a) {
        return a.length;
    }

    // Forward branches only: clamps, signs and a step that rarely takes its
    // bounce, whose statics are quickened only once it does.
    static int clamp(int v, int lo, int hi) {
        return v < lo ? lo : v > hi ? hi : v;
    }

    static int sign(long v) {
        if (v > 0) {
            return 1;
        }
        return v == 0 ? 0 : -1;
    }

    static float magnitude(float v) {
        return v < 0 ? -v : v;
    }

    static Object orElse(Object a, Object b) {
        return a != null ? a : b;
    }

    static int bounces;

    static int bounce(int x, int limit) {
        if (x >= limit) {
            bounces++;
            return limit - (x - limit);
        }
        return x;
    }

    static int steps(int n) {
        int s = 0;
        for (int i = 0; i < n; i++) {
            s += i; // a loop: an ordinary call
        }
        return s;
    }

    static int channel(int rgb, int shift, int light) {
        return (((rgb >> shift) & 0xFF) * light) >> 8;
    }

    static int shade(int rgb, int light) {
        return (channel(rgb, 16, light) << 16) | (channel(rgb, 8, light) << 8) | channel(rgb, 0, light);
    }

    static int fmul(int a, int b) {
        return (int) (((long) a * b) >> 16);
    }

    static long widen(int hi, int lo) {
        return ((long) hi << 32) | (lo & 0xFFFFFFFFL);
    }

    static float lerp(float a, float b, float t) {
        return a + (b - a) * t;
    }

    static double spread(float x, int k) {
        return (double) x * k - 0.5;
    }

    static int toInt(float x) {
        return (int) x;
    }

    static long toLong(float x) {
        return (long) x;
    }

    static int order(float a, float b) {
        return a < b ? -1 : 0; // a branch: an ordinary call
    }

    static double scale(double a, float b) {
        // No long or double parameter in a leaf: this one is called as any.
        return a * b;
    }

    static int swapped(int a, int b) {
        int t = a;
        a = b;
        b = t;
        return a - b;
    }

    static int counted(int n) {
        n += 7;
        n++;
        return n;
    }

    static int chain(int a) {
        int b = a * 5;
        int c = b ^ (b >>> 3);
        int d = c + (c << 2);
        return d - b;
    }

    static byte narrow(int x) {
        return (byte) x;
    }

    static char letter(int x) {
        return (char) (x + 'a');
    }

    static short half(int x) {
        return (short) (x >> 1);
    }

    static boolean odd(int x) {
        return (x & 1) != 0;
    }

    static Object first(Object a, Object b) {
        return a;
    }

    static Object nothing(int x) {
        return null;
    }

    static void ignore(int x) {
        int y = x * 3;
        y++;
    }

    static int fixed() {
        return 42;
    }

    static int arrayLength(int[] a) {
        return a.length; // reads the heap: an ordinary call
    }

    static int divide(int a, int b) {
        return a / b; // can throw: an ordinary call
    }

    static int depth;

    static int down(int n) {
        depth++;
        return fmul(n, 3 << 16) + down(n + 1);
    }

    static long mixColumn(int seed) {
        long sum = 0;
        int rgb = seed;
        for (int i = 0; i < 20000; i++) {
            rgb = rgb * 1103515245 + 12345;
            sum += shade(rgb >>> 8, 32 + (i & 0xFF)) + channel(rgb, i & 15, 200);
            sum ^= fmul(rgb, 0x18000);
            sum += clamp(rgb >> 20, -100, 100) + sign(sum) + clamp(i & 1023, 0, 1000);
        }
        return sum;
    }

    static long[] results = new long[2];

    public static void main(String[] args) throws Exception {
        System.out.println("channel " + channel(0x123456, 16, 200) + " " + channel(0xFFFFFF, 0, 256) + " "
            + channel(-1, 31, 255));
        System.out.println("shade " + Integer.toHexString(shade(0x8098C0, 128)) + " "
            + Integer.toHexString(shade(0xFFFFFF, 256)));
        System.out.println("fmul " + fmul(3 << 16, 5 << 16) + " " + fmul(-7, 1 << 15) + " "
            + fmul(Integer.MAX_VALUE, Integer.MAX_VALUE) + " " + fmul(Integer.MIN_VALUE, -1));
        System.out.println("widen " + widen(1, -1) + " " + widen(-1, 0) + " " + widen(0x12345678, 0x9ABCDEF0));
        System.out.println("lerp " + lerp(0f, 10f, 0.25f) + " " + lerp(1f, Float.NaN, 0f) + " "
            + lerp(-0.0f, 0.0f, 0f) + " " + lerp(Float.MAX_VALUE, -Float.MAX_VALUE, 0.5f));
        System.out.println("spread " + spread(1.5f, 3) + " " + spread(Float.POSITIVE_INFINITY, 0));
        System.out.println("toInt " + toInt(Float.NaN) + " " + toInt(3e10f) + " " + toInt(-3e10f) + " "
            + toInt(-2.9f) + " toLong " + toLong(1e19f) + " " + toLong(-1.5f));
        System.out.println("order " + order(1f, 2f) + " " + order(Float.NaN, 1f) + " scale "
            + scale(0.0, -0.0f) + " " + scale(Double.NaN, 1f) + " " + scale(1e300, 1e10f));
        System.out.println("swapped " + swapped(3, 10) + " counted " + counted(-8) + " chain " + chain(12345));
        System.out.println("narrow " + narrow(200) + " " + narrow(-129) + " letter " + letter(3) + " half "
            + half(-7) + " " + half(0x1FFFF) + " odd " + odd(7) + " " + odd(-4));
        String s = "kept";
        System.out.println("first " + first(s, null) + " " + (first(null, s) == null) + " nothing " + nothing(5));
        ignore(5);
        System.out.println("fixed " + fixed() + " length " + arrayLength(new int[9]));
        try {
            System.out.println(divide(1, 0));
        } catch (ArithmeticException e) {
            System.out.println("divide " + e.getMessage());
        }

        // In the middle of expressions: the caller's operands stay below.
        int a = 3, b = 4;
        long deep = a + (long) b * (channel(0xABCDEF, 8, 100) + fmul(a << 16, b << 16) * counted(a))
            - widen(a, b) / (chain(b) | 1);
        System.out.println("deep " + deep);
        int[] cells = new int[8];
        for (int i = 0; i < cells.length; i++) {
            cells[i] = channel(0x10203040 * (i + 1), i * 4, 255 - i) + (i > 3 ? fmul(i << 16, i << 16) : half(i));
        }
        StringBuilder row = new StringBuilder();
        for (int c : cells) {
            row.append(c).append(' ');
        }
        System.out.println("cells " + row.toString().trim());

        // Instance and private calls, through an interface too.
        Halves h = new Halves();
        Mixer m = h;
        System.out.println("mix " + m.mix(7, 10) + " " + m.mix(-1, -1) + " both " + h.both(11) + " twice "
            + h.twice(Integer.MAX_VALUE));
        try {
            Halves none = null;
            none.twice(1);
        } catch (NullPointerException e) {
            System.out.println("null receiver");
        }

        System.out.println("before Late");
        System.out.println("late " + Late.square(12) + " " + Late.square(-3));

        // Many calls, so every site is quickened; two threads at once, each
        // ending its slices in the middle of the work.
        long alone = mixColumn(1) + mixColumn(2);
        Thread[] threads = new Thread[2];
        for (int t = 0; t < 2; t++) {
            final int k = t;
            threads[t] = new Thread() {
                public void run() {
                    results[k] = mixColumn(k + 1);
                }
            };
            threads[t].start();
        }
        for (Thread t : threads) {
            t.join();
        }
        System.out.println("columns " + alone + " " + (results[0] + results[1]) + " " + (alone == results[0] + results[1]));

        Point p = new Point(3, 4);
        Point q = new Point(10, 20);
        p.next = q;
        long fields = 0;
        for (int i = 0; i < 50; i++) {
            p.shift(i, 1);
            q.setX(q.getX() + p.getX());
            fields += p.sum() * 31 + q.getX() + p.nextX();
        }
        System.out.println("fields " + fields + " " + p.x + " " + p.y + " " + q.x);
        try {
            q.nextX();
        } catch (NullPointerException e) {
            System.out.println("null field caught " + q.getX());
        }
        for (int i = 0; i < 5; i++) {
            add(tick());
        }
        System.out.println("statics " + counter + " " + total + " " + lookup(5) + " " + lookup(-1));
        int[] small = new int[4];
        int caught = 0;
        for (int i = -2; i < 7; i++) {
            try {
                put(small, i, i * i);
                caught += at(small, i);
            } catch (ArrayIndexOutOfBoundsException e) {
                caught += 1000;
            }
        }
        try {
            at(null, 0);
        } catch (NullPointerException e) {
            caught += 100000;
        }
        try {
            length(null);
        } catch (NullPointerException e) {
            caught += 1000000;
        }
        System.out.println("arrays " + caught + " " + length(small) + " " + small[3]);
        int divided = 0;
        for (int d = -3; d <= 3; d++) {
            try {
                divided = divided * 7 + ratio(100, d);
            } catch (ArithmeticException e) {
                divided += 1;
            }
        }
        System.out.println("division " + divided + " " + ratio(Integer.MIN_VALUE, -1) + " " + longRatio(-1000)
            + " " + longRatio(Long.MIN_VALUE));
        System.out.println("constants " + masked(-1) + " " + masked(0x12345678) + " " + scaled(1.5f) + " "
            + rem(7.5f, 2f) + " " + rem(-7.5f, 0f) + " " + label(1) + label(2));
        try {
            store("text", 0);
            store(new Object(), 1);
        } catch (ArrayStoreException e) {
            System.out.println("array store caught " + slots[0] + " " + slots[1]);
        }

        StringBuilder clamps = new StringBuilder();
        for (int v = -3; v <= 3; v++) {
            clamps.append(clamp(v * 50, -100, 100)).append(' ').append(sign(v * 4000000000L)).append(' ');
        }
        System.out.println("clamps " + clamps.toString().trim() + " " + magnitude(-0.0f) + " " + magnitude(-2.5f)
            + " " + magnitude(Float.NaN) + " " + orElse(null, "b") + orElse("a", "b") + " " + steps(10));
        int bounced = 0;
        for (int x = 990; x < 1010; x++) {
            bounced += bounce(x, 1000);
        }
        System.out.println("bounce " + bounced + " " + bounces);

        // Calls near the end of the stack: the overflow comes as it does for
        // any call, and the stack is usable afterwards.
        try {
            down(0);
        } catch (StackOverflowError e) {
            System.out.println("overflow " + (depth > 100) + " " + fmul(5 << 16, 6 << 16) + " " + counted(depth - depth));
        }
    }
}
