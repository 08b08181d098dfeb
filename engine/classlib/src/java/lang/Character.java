package java.lang;

public final class Character implements Comparable {
    private final char value;

    public Character(char value) {
        this.value = value;
    }

    public char charValue() {
        return value;
    }

    public String toString() {
        return String.valueOf(value);
    }

    public int compareTo(Object other) {
        return value - ((Character) other).value;
    }

    public static native char toLowerCase(char c);

    public static native char toUpperCase(char c);

    // ASCII digits and letters only.
    public static int digit(char c, int radix) {
        if (radix < 2 || radix > 36)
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
}
