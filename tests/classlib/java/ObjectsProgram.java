import java.io.InputStream;

// Object, Class, System and Runtime.
public class ObjectsProgram {
    static class Level {
    }

    public static void main(String[] args) throws Exception {
        Object o = new Object();
        String text = o.toString();
        Check.line("Object.toString", text.equals("java.lang.Object@" + Integer.toHexString(o.hashCode())));
        Check.line("hashCode is identity", o.hashCode() == System.identityHashCode(o));
        Check.line("equals is identity", o.equals(o) + " " + o.equals(new Object()));
        Check.line("getClass", o.getClass() == Object.class);

        Check.line("getName", new Level[0][0].getClass().getName() + " " + Level.class.getName());
        // The primitive class through an array's component type: int.class
        // would read Integer.TYPE.
        Class intClass = int[].class.getComponentType();
        Check.line("getSimpleName", new Level[0][0].getClass().getSimpleName() + " " + Level.class.getSimpleName()
                + " " + String.class.getSimpleName() + " " + intClass.getSimpleName());
        Check.line("isPrimitive", intClass.isPrimitive() + " " + int[].class.isPrimitive() + " "
                + Integer.class.isPrimitive());
        Check.line("Class.toString", String.class + " | " + Runnable.class + " | " + intClass + " | " + int[].class);
        Check.line("isInterface", Runnable.class.isInterface() + " " + Thread.class.isInterface());
        Check.line("isArray", int[].class.isArray() + " " + int[].class.getComponentType());
        Check.line("getSuperclass", Level.class.getSuperclass() + " " + Object.class.getSuperclass());
        Check.line("isInstance", CharSequence.class.isInstance("x") + " " + String.class.isAssignableFrom(Object.class));

        InputStream in = ObjectsProgram.class.getResourceAsStream("/data/level1.bin");
        Check.line("resource absolute", in == null ? "null" : String.valueOf(in.read()));
        Check.line("resource relative, no package", ObjectsProgram.class.getResourceAsStream("data/level1.bin") != null);
        Check.line("resource missing", ObjectsProgram.class.getResourceAsStream("/none.bin"));
        Check.line("resource null", ObjectsProgram.class.getResourceAsStream(null));

        Check.line("getProperty default", System.getProperty("no.such.property", "fallback"));
        Check.line("getProperty absent", System.getProperty("no.such.property"));
        Check.line("time runs", System.currentTimeMillis() > 0 && System.nanoTime() != 0);

        final Runtime r = Runtime.getRuntime();
        Check.line("getRuntime is one", r == Runtime.getRuntime());
        Check.line("availableProcessors", r.availableProcessors());
        Check.line("maxMemory is totalMemory", r.maxMemory() == r.totalMemory());
        Check.show("exec(String)", new Check() { void run() throws Exception { r.exec("ls -l"); } });
        Check.show("exec(String[])", new Check() { void run() throws Exception { r.exec(new String[] { "ls" }); } });
        Check.show("addShutdownHook(null)", new Check() { void run() { r.addShutdownHook(null); } });
        Thread unused = new Thread("unused");
        r.addShutdownHook(unused);
        Check.line("removeShutdownHook", r.removeShutdownHook(unused) + " " + r.removeShutdownHook(unused));
    }
}
