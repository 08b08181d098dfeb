package java.lang;

// hashCode and equals use the bits, so NaN equals NaN and 0.0 differs from
// -0.0.
public final class Double extends Number {
    public static final double POSITIVE_INFINITY = 1.0 / 0.0;
    public static final double NEGATIVE_INFINITY = -1.0 / 0.0;
    public static final double NaN = 0.0 / 0.0;
    public static final double MAX_VALUE = 1.7976931348623157e+308;
    public static final double MIN_VALUE = 4.9e-324;
    public static final Class TYPE = Class.getPrimitiveClass("double");

    private final double value;

    public Double(double value) {
        this.value = value;
    }

    public static Double valueOf(double d) {
        return new Double(d);
    }

    public static Double valueOf(String s) {
        return new Double(parseDouble(s));
    }

    // Refuses here what the native would accept beyond Java's forms (the
    // words inf and nan in any case); the native does the rounding.
    public static double parseDouble(String s) {
        if (s == null)
            throw new NullPointerException();
        int begin = 0;
        int end = s.length();
        while (begin < end && s.charAt(begin) <= ' ')
            begin++;
        while (end > begin && s.charAt(end - 1) <= ' ')
            end--;
        String trimmed = s.substring(begin, end);
        if (trimmed.length() == 0)
            throw new NumberFormatException(s);
        if (!trimmed.equals("NaN") && !trimmed.equals("Infinity") && !trimmed.equals("-Infinity")
                && !trimmed.equals("+Infinity") && !isNumber(trimmed))
            throw new NumberFormatException(s);
        return parse(s);
    }

    // Whether every character may occur in decimal floating-point text.
    private static boolean isNumber(String s) {
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if ((c < '0' || c > '9') && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E'
                    && c != 'f' && c != 'F' && c != 'd' && c != 'D')
                return false;
        }
        return true;
    }

    private static native double parse(String s);

    public static native long doubleToLongBits(double d);

    public static native double longBitsToDouble(long bits);

    public static native String toString(double d);

    public static boolean isNaN(double d) {
        return d != d;
    }

    public static boolean isInfinite(double d) {
        return d == POSITIVE_INFINITY || d == NEGATIVE_INFINITY;
    }

    public boolean isNaN() {
        return isNaN(value);
    }

    public boolean isInfinite() {
        return isInfinite(value);
    }

    public byte byteValue() {
        return (byte) value;
    }

    public short shortValue() {
        return (short) value;
    }

    public int intValue() {
        return (int) value;
    }

    public long longValue() {
        return (long) value;
    }

    public float floatValue() {
        return (float) value;
    }

    public double doubleValue() {
        return value;
    }

    public String toString() {
        return toString(value);
    }

    public int hashCode() {
        long bits = doubleToLongBits(value);
        return (int) (bits ^ (bits >>> 32));
    }

    public boolean equals(Object other) {
        return other instanceof Double && doubleToLongBits(((Double) other).value) == doubleToLongBits(value);
    }
}
