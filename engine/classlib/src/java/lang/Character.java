package java.lang;

// Case mapping and the letter test are the VM's (Unicode data); the other
// tests are plain ranges. A character counts as lower case when it has an
// upper-case form and as upper case when it has a lower-case one, so
// characters without case (digits among them) are neither.
public final class Character implements Comparable {
    public static final int MIN_RADIX = 2;
    public static final int MAX_RADIX = 36;
    public static final char MIN_VALUE = '\u0000';
    public static final char MAX_VALUE = '\uffff';
    public static final Class TYPE = Class.getPrimitiveClass("char");

    private final char value;

    public Character(char value) {
        this.value = value;
    }

    public static Character valueOf(char c) {
        return new Character(c);
    }

    public char charValue() {
        return value;
    }

    public String toString() {
        return String.valueOf(value);
    }

    public int hashCode() {
        return value;
    }

    public boolean equals(Object other) {
        return other instanceof Character && ((Character) other).value == value;
    }

    public int compareTo(Object other) {
        return value - ((Character) other).value;
    }

    public static native char toLowerCase(char c);

    public static native char toUpperCase(char c);

    public static native boolean isLetter(char c);

    public static boolean isLowerCase(char c) {
        return toUpperCase(c) != c;
    }

    public static boolean isUpperCase(char c) {
        return toLowerCase(c) != c;
    }

    public static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }

    public static boolean isLetterOrDigit(char c) {
        return isDigit(c) || isLetter(c);
    }

    public static boolean isWhitespace(char c) {
        return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\u001c' && c <= '\u001f');
    }

    public static boolean isSpaceChar(char c) {
        return c == ' ' || c == '\u00a0';
    }

    // ASCII digits and letters only.
    public static int digit(char c, int radix) {
        if (radix < MIN_RADIX || radix > MAX_RADIX)
            return -1;
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        else
            return -1;
        return d < radix ? d : -1;
    }

    public static native char forDigit(int digit, int radix);
}
