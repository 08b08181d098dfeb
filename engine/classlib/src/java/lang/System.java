package java.lang;

import java.io.PrintStream;
import zrv.vm.Console;

public final class System {
    public static final PrintStream out = new PrintStream(new Console(1));
    public static final PrintStream err = new PrintStream(new Console(2));

    private System() {
    }

    public static native long currentTimeMillis();

    public static native long nanoTime();

    public static native void arraycopy(Object src, int srcPos, Object dst, int dstPos, int length);

    public static native int identityHashCode(Object object);

    public static native String getProperty(String key);

    public static String getProperty(String key, String def) {
        String value = getProperty(key);
        return value == null ? def : value;
    }

    public static void exit(int status) {
        Runtime.getRuntime().exit(status);
    }

    public static void gc() {
        Runtime.getRuntime().gc();
    }
}
