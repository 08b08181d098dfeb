package java.lang;

// The VM reads value directly (Hashtable lookups keyed by Integer). No
// instance cache: every valueOf makes a new object.
public final class Integer extends Number implements Comparable {
    public static final int MIN_VALUE = 0x80000000;
    public static final int MAX_VALUE = 0x7fffffff;
    public static final Class TYPE = Class.getPrimitiveClass("int");

    private final int value;

    public Integer(int value) {
        this.value = value;
    }

    public static Integer valueOf(int i) {
        return new Integer(i);
    }

    public static Integer valueOf(String s) {
        return new Integer(parseInt(s, 10));
    }

    public static Integer valueOf(String s, int radix) {
        return new Integer(parseInt(s, radix));
    }

    public static int parseInt(String s) {
        return parseInt(s, 10);
    }

    public static int parseInt(String s, int radix) {
        return (int) Long.parseLongWithLimit(s, radix, MIN_VALUE, MAX_VALUE);
    }

    public static String toString(int i) {
        return toString(i, 10);
    }

    public static String toString(int i, int radix) {
        return Long.toString(i, radix);
    }

    public static String toHexString(int i) {
        return unsigned(i, 4);
    }

    public static String toOctalString(int i) {
        return unsigned(i, 3);
    }

    public static String toBinaryString(int i) {
        return unsigned(i, 1);
    }

    // The unsigned value in base 2^shift with lower-case digits.
    private static String unsigned(int i, int shift) {
        char[] digits = new char[32];
        int at = digits.length;
        int mask = (1 << shift) - 1;
        do {
            digits[--at] = "0123456789abcdef".charAt(i & mask);
            i >>>= shift;
        } while (i != 0);
        return new String(digits, at, digits.length - at);
    }

    public static int signum(int i) {
        return (i >> 31) | (-i >>> 31);
    }

    public byte byteValue() {
        return (byte) value;
    }

    public short shortValue() {
        return (short) value;
    }

    public int intValue() {
        return value;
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
        return value;
    }

    public boolean equals(Object other) {
        return other instanceof Integer && ((Integer) other).value == value;
    }

    public int compareTo(Object other) {
        int v = ((Integer) other).value;
        return value < v ? -1 : (value == v ? 0 : 1);
    }
}
