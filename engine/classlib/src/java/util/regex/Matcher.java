package java.util.regex;

// FIXME: see Pattern.
public final class Matcher {
    private Matcher() {
    }

    public boolean matches() {
        throw new UnsupportedOperationException("regular expressions are not available");
    }

    public String replaceAll(String replacement) {
        throw new UnsupportedOperationException("regular expressions are not available");
    }

    public String replaceFirst(String replacement) {
        throw new UnsupportedOperationException("regular expressions are not available");
    }
}
