package java.net;

public class URISyntaxException extends Exception {
    private final String input;
    private final int index;

    public URISyntaxException(String input, String reason, int index) {
        super(describe(input, reason, index));
        if (input == null || reason == null)
            throw new NullPointerException();
        if (index < -1)
            throw new IllegalArgumentException();
        this.input = input;
        this.index = index;
    }

    public URISyntaxException(String input, String reason) {
        this(input, reason, -1);
    }

    private static String describe(String input, String reason, int index) {
        StringBuilder sb = new StringBuilder();
        sb.append(reason);
        if (index >= 0)
            sb.append(" at index ").append(index);
        sb.append(": ").append(input);
        return sb.toString();
    }

    public String getInput() {
        return input;
    }

    public int getIndex() {
        return index;
    }
}
