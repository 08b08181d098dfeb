// Test programs report through these natives, which the test harness binds;
// jdk/Out.java is the same class written over System.out, for producing the
// expected output with OpenJDK.
public final class Out {
    private Out() {
    }

    public static native void line(String text);

    public static native void line(String label, int value);

    public static native void line(String label, long value);

    public static native void line(String label, float value);

    public static native void line(String label, double value);

    public static native void line(String label, boolean value);

    public static native void line(String label, char value);

    public static native void line(String label, String value);

    // label, ": ", the exception's class name and ": " message when it has one
    public static native void exc(String label, Throwable t);

    // label, ": ", the object's class name, or null
    public static native void type(String label, Object o);
}
