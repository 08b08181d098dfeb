package java.util.regex;

// A pattern that does not parse: what is wrong, the pattern, and the
// position the parser had reached (-1 when there is none).
public class PatternSyntaxException extends IllegalArgumentException {
    private final String desc;
    private final String pattern;
    private final int index;

    public PatternSyntaxException(String desc, String regex, int index) {
        super(message(desc, regex, index));
        this.desc = desc;
        this.pattern = regex;
        this.index = index;
    }

    public String getDescription() {
        return desc;
    }

    public String getPattern() {
        return pattern;
    }

    public int getIndex() {
        return index;
    }

    // Given to the superclass so that every reader of the message, the
    // VM's report of an uncaught exception included, sees the whole text.
    private static String message(String desc, String pattern, int index) {
        StringBuilder b = new StringBuilder(desc);
        if (index >= 0)
            b.append(" near index ").append(index);
        return b.append('\n').append(pattern).toString();
    }
}
