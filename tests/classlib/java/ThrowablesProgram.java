public class ThrowablesProgram {
    static RuntimeException make(String message) {
        return new RuntimeException(message);
    }

    public static void main(String[] args) {
        Check.line("no message", new Throwable());
        Check.line("message", new Exception("boom"));
        Check.line("getMessage", new Error("e").getMessage() + " " + new Error().getLocalizedMessage());
        Throwable cause = new IllegalStateException("inner");
        Throwable outer = new RuntimeException(cause);
        Check.line("cause as message", outer.getMessage());
        Check.line("getCause", outer.getCause() == cause);
        Check.line("null cause", new Exception((Throwable) null).getMessage());
        Check.line("message and cause", new IllegalArgumentException("m", cause).getCause() == cause);
        Throwable t = new Throwable("t");
        Check.line("initCause", t.initCause(cause) == t && t.getCause() == cause);

        Check.line("index messages", new ArrayIndexOutOfBoundsException(-3).getMessage() + " | "
                + new StringIndexOutOfBoundsException(7).getMessage());
        Check.line("hierarchy", (new NoSuchMethodError() instanceof IncompatibleClassChangeError) + " "
                + (new IncompatibleClassChangeError() instanceof LinkageError) + " "
                + (new StackOverflowError() instanceof VirtualMachineError) + " "
                + (new NumberFormatException() instanceof IllegalArgumentException) + " "
                + (new ClassNotFoundException() instanceof ReflectiveOperationException) + " "
                + (new ArrayIndexOutOfBoundsException() instanceof IndexOutOfBoundsException) + " "
                + (new InterruptedException() instanceof Exception));

        final Throwable s = new Exception("s");
        Check.show("self-suppression", new Check() { void run() { s.addSuppressed(s); } });
        Check.show("null suppression", new Check() { void run() { s.addSuppressed(null); } });
        Check.line("no suppressed", s.getSuppressed().length);
        s.addSuppressed(cause);
        s.addSuppressed(outer);
        Throwable[] all = s.getSuppressed();
        Check.line("suppressed", all.length + " " + (all[0] == cause) + " " + (all[1] == outer));
        Check.show("setStackTrace null", new Check() { void run() { s.setStackTrace(null); } });

        StackTraceElement top = make("x").getStackTrace()[0];
        Check.line("top frame", top.getClassName() + " " + top.getMethodName() + " " + top.getFileName() + " "
                + top.getLineNumber() + " " + top.isNativeMethod());
        Check.line("top frame text", top);
        Check.line("caller frame", new Throwable().getStackTrace()[0]);
        StackTraceElement e1 = new StackTraceElement("a.B", "run", null, -1);
        StackTraceElement e2 = new StackTraceElement("a.B", "run", null, -1);
        Check.line("element text", e1 + " | " + new StackTraceElement("a.B", "run", "B.java", -1) + " | "
                + new StackTraceElement("a.B", "n", "B.java", -2));
        Check.line("element equals", e1.equals(e2) + " " + (e1.hashCode() == e2.hashCode()) + " "
                + e1.equals(new StackTraceElement("a.B", "run", "B.java", -1)));
        // Java SE 8's element hash: class, method, file and line all count.
        Check.line("element hashes", new StackTraceElement("a.B", "m", "B.java", 3).hashCode() + " "
                + new StackTraceElement("a.B", "m", null, -1).hashCode());
        Check.show("element null class", new Check() { void run() { new StackTraceElement(null, "m", "f", 1); } });
        Check.line("current thread stack", Thread.currentThread().getStackTrace()[0].getMethodName());

        // A trace with its cause goes to System.err, which shares the console.
        RuntimeException failure = new RuntimeException("outer", make("root"));
        failure.printStackTrace();
        // Causes in a cycle: each is printed once, then the one seen again.
        RuntimeException first = new RuntimeException("first");
        RuntimeException second = new RuntimeException("second", first);
        first.initCause(second);
        first.printStackTrace();
        System.out.println("done");
    }
}
