// Integer and real arithmetic, shifts, conversions and comparisons with the
// edge values where Java differs from what C or C++ would do. Every operand
// comes through a method call so that javac cannot fold it.
public class Arith {
    static int i(int v) { return v; }
    static long l(long v) { return v; }
    static float f(float v) { return v; }
    static double d(double v) { return v; }

    static void ints() {
        int max = i(Integer.MAX_VALUE), min = i(Integer.MIN_VALUE);
        Out.line("max+1", max + i(1));
        Out.line("min-1", min - i(1));
        Out.line("max*2", max * i(2));
        Out.line("mul wrap", i(123456789) * i(987654321));
        Out.line("-min", -min);
        Out.line("min/-1", min / i(-1));
        Out.line("min%-1", min % i(-1));
        Out.line("7/-3", i(7) / i(-3));
        Out.line("-7/3", i(-7) / i(3));
        Out.line("7%-3", i(7) % i(-3));
        Out.line("-7%3", i(-7) % i(3));
        Out.line("-7%-3", i(-7) % i(-3));
        Out.line("1<<33", i(1) << i(33));
        Out.line("1<<-1", i(1) << i(-1));
        Out.line("-8>>1", i(-8) >> i(1));
        Out.line("-8>>>28", i(-8) >>> i(28));
        Out.line("-1>>>32", i(-1) >>> i(32));
        Out.line("and", i(0x0F0F) & i(0x00FF));
        Out.line("or", i(0x0F00) | i(0x00F0));
        Out.line("xor", i(-1) ^ i(0x5555));
        int x = i(5);
        x += 1000;
        x -= 70000;
        Out.line("iinc", x);
    }

    static void longs() {
        long max = l(Long.MAX_VALUE), min = l(Long.MIN_VALUE);
        Out.line("lmax+1", max + l(1));
        Out.line("lmin/-1", min / l(-1));
        Out.line("lmin%-1", min % l(-1));
        Out.line("lmul", l(0x123456789ABCDEFL) * l(0xFEDCBA987654321L));
        Out.line("-7L/2", l(-7) / l(2));
        Out.line("-7L%2", l(-7) % l(2));
        Out.line("1L<<65", l(1) << i(65));
        Out.line("-1L>>>63", l(-1) >>> i(63));
        Out.line("-16L>>2", l(-16) >> i(2));
        Out.line("-lmin", -min);
        Out.line("lcmp lt", l(-1) < l(1));
        Out.line("lcmp eq", l(5) == l(5));
        Out.line("lcmp gt big", l(Long.MIN_VALUE) > l(Long.MAX_VALUE));
    }

    static void reals() {
        Out.line("5.5%2", d(5.5) % d(2.0));
        Out.line("-5.5%2", d(-5.5) % d(2.0));
        Out.line("5.5f%2", f(5.5f) % f(2.0f));
        Out.line("1%0.0", d(1.0) % d(0.0));
        Out.line("1/0.0", d(1.0) / d(0.0));
        Out.line("-1/0.0", d(-1.0) / d(0.0));
        Out.line("0/0.0", d(0.0) / d(0.0));
        Out.line("1/-0.0 (neg)", d(1.0) / -d(0.0));
        Out.line("0.1+0.2", d(0.1) + d(0.2));
        Out.line("0.1f+0.2f", f(0.1f) + f(0.2f));
        Out.line("1f/3f", f(1.0f) / f(3.0f));
        Out.line("big*big", d(1e300) * d(1e10));
        float nan = (f(0) / f(0));
        Out.line("nan<1", nan < f(1));
        Out.line("nan>1", nan > f(1));
        Out.line("nan==nan", nan == nan);
        Out.line("nan!=nan", nan != nan);
        Out.line("1<=nan", f(1) <= nan);
        Out.line("1>=nan", f(1) >= nan);
        double dnan = (d(0) / d(0));
        Out.line("dnan<1", dnan < d(1));
        Out.line("dnan>1", dnan > d(1));
        Out.line("0.0==-0.0", d(0.0) == d(-0.0));
        Out.line("0.0f==-0.0f", f(0.0f) == f(-0.0f));
        Out.line("-0.0<0.0", d(-0.0) < d(0.0));
    }

    static void conversions() {
        Out.line("f2i nan", (int) (f(0) / f(0)));
        Out.line("f2i 3e10", (int) f(3.0e10f));
        Out.line("f2i -3e10", (int) f(-3.0e10f));
        Out.line("f2i -2.9", (int) f(-2.9f));
        Out.line("f2l inf", (long) (f(1) / f(0)));
        Out.line("f2l -inf", (long) (f(-1) / f(0)));
        Out.line("d2i 1e10", (int) d(1e10));
        Out.line("d2i -1e10", (int) d(-1e10));
        Out.line("d2i 2147483647.9", (int) d(2147483647.9));
        Out.line("d2l 1e19", (long) d(1e19));
        Out.line("d2l -1e19", (long) d(-1e19));
        Out.line("d2l nan", (long) (d(0) / d(0)));
        Out.line("d2l 123.99", (long) d(123.99));
        Out.line("d2f 1e40", (float) d(1e40));
        Out.line("d2f -1e40", (float) d(-1e40));
        Out.line("d2f 0.1", (float) d(0.1));
        Out.line("i2b 200", (byte) i(200));
        Out.line("i2c -1", (int) (char) i(-1));
        Out.line("i2s 40000", (short) i(40000));
        Out.line("l2i", (int) l(0x1234567887654321L));
        Out.line("i2l", (long) i(-5));
        Out.line("l2f", (float) l(Long.MAX_VALUE));
        Out.line("l2d", (double) l(1L << 53 | 1));
        Out.line("i2f", (float) i(16777217));
        Out.line("i2d", (double) i(Integer.MIN_VALUE));
        Out.line("f2d", (double) f(0.1f));
        Out.line("char arith", (char) (i('a') + 1));
    }

    public static void main(String[] args) {
        ints();
        longs();
        reals();
        conversions();
        try {
            Out.line("x/0", i(1) / i(0));
        } catch (ArithmeticException e) {
            Out.exc("int div", e);
        }
        try {
            Out.line("x%0", i(1) % i(0));
        } catch (ArithmeticException e) {
            Out.exc("int rem", e);
        }
        try {
            Out.line("lx/0", l(1) / l(0));
        } catch (ArithmeticException e) {
            Out.exc("long div", e);
        }
        try {
            Out.line("lx%0", l(1) % l(0));
        } catch (ArithmeticException e) {
            Out.exc("long rem", e);
        }
    }
}
