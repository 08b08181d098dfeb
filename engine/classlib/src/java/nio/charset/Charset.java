package java.nio.charset;

public class Charset {
    private final String name;

    private Charset(String name) {
        this.name = name;
    }

    public String name() {
        return name;
    }
}
