// Helpers shared by the class-library behaviour programs: every check prints
// one line, so the expected text shows each result and each failure text.
abstract class Check {
    abstract void run() throws Exception;

    // Runs the body and prints what it returned or threw.
    static void show(String label, Check body) {
        try {
            body.run();
            System.out.println(label + ": no exception");
        } catch (Throwable t) {
            System.out.println(label + ": " + t);
        }
    }

    static void line(String label, Object value) {
        System.out.println(label + ": " + value);
    }

    static void line(String label, boolean value) {
        System.out.println(label + ": " + value);
    }

    static void line(String label, int value) {
        System.out.println(label + ": " + value);
    }

    // Quotes a string and spells out control characters, so empty parts and
    // U+0000 are visible.
    static String q(String s) {
        if (s == null)
            return "null";
        StringBuilder b = new StringBuilder("\"");
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 32 || c > 126)
                b.append("\\u").append(Integer.toHexString(c + 0x10000).substring(1));
            else
                b.append(c);
        }
        return b.append('"').toString();
    }

    static String list(String[] parts) {
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < parts.length; i++) {
            if (i > 0)
                b.append(", ");
            b.append(q(parts[i]));
        }
        return b.append(']').toString();
    }
}
