package java.nio.charset;

// Three named charsets. The lookup knows fewer names than the string
// natives and the stream classes, which each keep their own lists.
public class Charset {
    private static final Charset UTF8 = new Charset("UTF-8");
    private static final Charset LATIN1 = new Charset("ISO-8859-1");
    private static final Charset ASCII = new Charset("US-ASCII");

    private final String name;

    private Charset(String name) {
        this.name = name;
    }

    private static Charset lookup(String name) {
        if (name == null)
            throw new IllegalArgumentException("Null charset name");
        String upper = name.toUpperCase();
        if (upper.equals("UTF-8") || upper.equals("UTF8"))
            return UTF8;
        if (upper.equals("ISO-8859-1") || upper.equals("ISO8859_1") || upper.equals("LATIN1"))
            return LATIN1;
        if (upper.equals("US-ASCII") || upper.equals("ASCII"))
            return ASCII;
        return null;
    }

    public static Charset forName(String name) {
        Charset cs = lookup(name);
        if (cs == null)
            throw new UnsupportedCharsetException(name);
        return cs;
    }

    // False exactly where forName throws, a null name included.
    public static boolean isSupported(String name) {
        return name != null && lookup(name) != null;
    }

    public static Charset defaultCharset() {
        return UTF8;
    }

    public String name() {
        return name;
    }

    public String displayName() {
        return name;
    }

    public String toString() {
        return name;
    }

    public boolean equals(Object o) {
        return o instanceof Charset && name.equals(((Charset) o).name);
    }

    public int hashCode() {
        return name.hashCode();
    }
}
