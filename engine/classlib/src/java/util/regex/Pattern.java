package java.util.regex;

// FIXME: the regular-expression engine is not here yet; these entry points
// fail loudly until it is.
public final class Pattern {
    private Pattern() {
    }

    public static Pattern compile(String regex) {
        throw new UnsupportedOperationException("regular expressions are not available");
    }

    public static boolean matches(String regex, CharSequence input) {
        return compile(regex).matcher(input).matches();
    }

    public Matcher matcher(CharSequence input) {
        throw new UnsupportedOperationException("regular expressions are not available");
    }

    public String[] split(CharSequence input, int limit) {
        throw new UnsupportedOperationException("regular expressions are not available");
    }
}
