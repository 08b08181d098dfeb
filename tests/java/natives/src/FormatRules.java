// The formatter's own rules where they differ from Java SE: fixed-point
// text for every floating-point conversion, half-up rounding on the binary
// value, signed octal of a long, no prefixes, flags that are ignored instead
// of refused, unknown conversions printing their argument, and the three
// failure texts.
public class FormatRules {
    static void format(String format, Object[] args) {
        try {
            System.out.println("\"" + format + "\" -> [" + String.format(format, args) + "]");
        } catch (RuntimeException e) {
            System.out.println("\"" + format + "\" -> " + e);
        }
    }

    static Object[] one(Object arg) {
        return new Object[] { arg };
    }

    public static void main(String[] args) {
        Double d15 = new Double(1.5);
        format("%e %g %E", new Object[] { d15, d15, d15 });
        format("%e|%.1f|%,.0f", new Object[] { new Double(1e20), new Double(-1.2345e25), new Double(9.3e18) });
        format("%.20f|%.25f", new Object[] { new Double(0.5), new Double(-0.1) });
        format("%.2e|%10.1g|%-9.3E|", new Object[] { new Double(12345.678), new Double(-0.25), new Double(2.0) });
        format("%.2f", one(new Double(-0.001)));
        format("%f %+f", new Object[] { new Double(-0.0), new Double(-0.0) });
        format("%f %+f %f %08.2f", new Object[] { new Double(Double.NaN), new Double(Double.POSITIVE_INFINITY),
            new Double(Double.NEGATIVE_INFINITY), new Double(Double.NEGATIVE_INFINITY) });
        format("%.1f %.1f %.1f %.2f", new Object[] { new Double(0.05), new Double(0.15), new Double(0.25),
            new Double(1.005) });
        format("%.0f %.0f %.0f", new Object[] { new Double(0.5), new Double(1.5), new Double(-2.5) });
        format("%010.2f|%-10.2f|%+010.1f", new Object[] { new Double(-3.14159), new Double(3.14159), new Double(2.0) });
        format("%,f|%,.0f|%,.3f", new Object[] { new Double(1234567.891), new Double(-999999.5), new Double(12.5) });
        format("%f", one(new Integer(7)));
        format("%.3f", one(new Float(0.1f)));

        format("%d %d %d", new Object[] { new Double(3.9), new Float(-2.7f), new Double(1e30) });
        format("%05d|%-05d|%+05d|% 05d", new Object[] { new Integer(42), new Integer(42), new Integer(42), new Integer(42) });
        format("%03d|%,08d", new Object[] { new Long(Long.MIN_VALUE), new Integer(-1234) });
        format("%o %o %o", new Object[] { new Long(-8), new Short((short) -8), new Byte((byte) -8) });
        format("%#x %+x % x %,x", new Object[] { new Integer(255), new Integer(255), new Integer(255), new Integer(1234567) });
        format("%x %X", new Object[] { new Long(-255), new Double(255.9) });
        format("%06o|%-6X|", new Object[] { new Long(-8), new Integer(0xab) });
        format("%c|%3c|%-3c|", new Object[] { new Integer(0x10041), new Character('x'), new Character('y') });
        format("%B %B %b", new Object[] { Boolean.TRUE, "x", new Boolean(false) });
        format("%S %S", new Object[] { null, "đường" });
        format("%q %5q %.1q", new Object[] { "arg", "arg", "arg" });
        format("%(d %05s %#s", new Object[] { new Integer(42), "ab", "cd" });
        format("%0$s %s", new Object[] { "a", "b" });
        format("%2$s %s %s", new Object[] { "a", "b" });
        format("%5% %-5%|", null);
        format("%.s|%.0s|", new Object[] { "abc", "abc" });

        format("%", null);
        format("abc%5", null);
        format("%-", null);
        format("%.2", null);
        format("%1$", null);
        format("%s %s", one("one"));
        format("%3$s", new Object[] { "a", "b" });
        format("%s", null);
        format("%d", one("text"));
        format("%x", one(new Character('a')));
        format("%c", one("text"));
        format("%f", one(Boolean.TRUE));
        try {
            String.format(null, new Object[0]);
        } catch (NullPointerException e) {
            System.out.println("null format -> " + e);
        }
    }
}
