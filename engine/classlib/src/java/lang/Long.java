package java.lang;

public final class Long extends Number implements Comparable {
    public static final long MIN_VALUE = 0x8000000000000000L;
    public static final long MAX_VALUE = 0x7fffffffffffffffL;
    public static final Class TYPE = Class.getPrimitiveClass("long");

    private final long value;

    public Long(long value) {
        this.value = value;
    }

    public static Long valueOf(long l) {
        return new Long(l);
    }

    public static Long valueOf(String s) {
        return new Long(parseLong(s, 10));
    }

    public static long parseLong(String s) {
        return parseLong(s, 10);
    }

    public static long parseLong(String s, int radix) {
        return parseLongWithLimit(s, radix, MIN_VALUE, MAX_VALUE);
    }

    // The integer parser behind every parseX: accumulates on the negative
    // side so that the minimum of each range parses without overflow. Every
    // failure's message is the text itself, with no prefix.
    static long parseLongWithLimit(String s, int radix, long min, long max) {
        if (s == null)
            throw new NumberFormatException("null");
        if (radix < 2 || radix > 36)
            throw new NumberFormatException("radix " + radix);
        int length = s.length();
        if (length == 0)
            throw new NumberFormatException(s);
        boolean negative = false;
        long limit = -max;
        int i = 0;
        char first = s.charAt(0);
        if (first == '-' || first == '+') {
            if (first == '-') {
                negative = true;
                limit = min;
            }
            if (length == 1)
                throw new NumberFormatException(s);
            i++;
        }
        long multiplyLimit = limit / radix;
        long result = 0;
        while (i < length) {
            int digit = Character.digit(s.charAt(i++), radix);
            if (digit < 0 || result < multiplyLimit)
                throw new NumberFormatException(s);
            result *= radix;
            if (result < limit + digit)
                throw new NumberFormatException(s);
            result -= digit;
        }
        return negative ? result : -result;
    }

    public static String toString(long l) {
        return toString(l, 10);
    }

    public static native String toString(long l, int radix);

    // The unsigned value in base 16, lower-case digits, no leading zeros.
    public static String toHexString(long l) {
        char[] digits = new char[16];
        int at = digits.length;
        do {
            digits[--at] = "0123456789abcdef".charAt((int) l & 15);
            l >>>= 4;
        } while (l != 0);
        return new String(digits, at, digits.length - at);
    }

    public int intValue() {
        return (int) value;
    }

    public long longValue() {
        return value;
    }

    public float floatValue() {
        return value;
    }

    public double doubleValue() {
        return value;
    }

    public String toString() {
        return toString(value);
    }

    public int hashCode() {
        return (int) (value ^ (value >>> 32));
    }

    public boolean equals(Object other) {
        return other instanceof Long && ((Long) other).value == value;
    }

    public int compareTo(Object other) {
        long v = ((Long) other).value;
        return value < v ? -1 : (value == v ? 0 : 1);
    }
}
