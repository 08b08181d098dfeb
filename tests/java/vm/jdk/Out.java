// OpenJDK stand-in for src/Out.java: the same output over System.out. Only
// the build against the JDK uses it, for the texts OpenJDK prints.
public final class Out {
    private Out() {
    }

    public static void line(String text) {
        System.out.println(text);
    }

    public static void line(String label, int value) {
        System.out.println(label + "=" + value);
    }

    public static void line(String label, long value) {
        System.out.println(label + "=" + value);
    }

    public static void line(String label, float value) {
        System.out.println(label + "=" + value);
    }

    public static void line(String label, double value) {
        System.out.println(label + "=" + value);
    }

    public static void line(String label, boolean value) {
        System.out.println(label + "=" + value);
    }

    public static void line(String label, char value) {
        System.out.println(label + "=" + value);
    }

    public static void line(String label, String value) {
        System.out.println(label + "=" + value);
    }

    public static void exc(String label, Throwable t) {
        System.out.println(label + ": " + t);
    }

    public static void type(String label, Object o) {
        System.out.println(label + ": " + (o == null ? "null" : o.getClass().getName()));
    }
}
