package java.lang;

import java.io.PrintStream;
import java.util.Vector;

// The VM fills detailMessage and backtrace directly for the exceptions it
// makes itself; backtrace then holds a String[] of stack lines, top first.
public class Throwable {
    private String detailMessage;
    private transient Object backtrace;
    private Throwable cause;
    private Vector suppressed;

    public Throwable() {
        fillInStackTrace();
    }

    public Throwable(String message) {
        fillInStackTrace();
        detailMessage = message;
    }

    public Throwable(String message, Throwable cause) {
        fillInStackTrace();
        detailMessage = message;
        this.cause = cause;
    }

    public Throwable(Throwable cause) {
        fillInStackTrace();
        detailMessage = cause == null ? null : cause.toString();
        this.cause = cause;
    }

    public final synchronized void addSuppressed(Throwable exception) {
        if (exception == this)
            throw new IllegalArgumentException("Self-suppression not permitted", exception);
        if (exception == null)
            throw new NullPointerException("Cannot suppress a null exception.");
        if (suppressed == null)
            suppressed = new Vector();
        suppressed.addElement(exception);
    }

    public StackTraceElement[] getStackTrace() {
        if (backtrace instanceof String[])
            return StackTraceElement.parse((String[]) backtrace);
        return new StackTraceElement[0];
    }

    // The captured stack cannot be replaced; only the null check of Java SE
    // is kept.
    public void setStackTrace(StackTraceElement[] stackTrace) {
        if (stackTrace == null)
            throw new NullPointerException();
    }

    public final synchronized Throwable[] getSuppressed() {
        if (suppressed == null)
            return new Throwable[0];
        Throwable[] all = new Throwable[suppressed.size()];
        suppressed.copyInto(all);
        return all;
    }

    public String getMessage() {
        return detailMessage;
    }

    public String getLocalizedMessage() {
        return getMessage();
    }

    public Throwable getCause() {
        return cause;
    }

    public Throwable initCause(Throwable cause) {
        this.cause = cause;
        return this;
    }

    public String toString() {
        String name = getClass().getName();
        String message = getLocalizedMessage();
        return message == null ? name : name + ": " + message;
    }

    public native Throwable fillInStackTrace();

    public void printStackTrace() {
        PrintStream err = System.err;
        err.println(toString());
        if (backtrace instanceof String[]) {
            String[] lines = (String[]) backtrace;
            for (int i = 0; i < lines.length; i++)
                err.println("\tat " + lines[i]);
        }
        if (cause != null && cause != this) {
            err.print("Caused by: ");
            cause.printStackTrace();
        }
    }
}
