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
        printFrames(err);
        // Causes can form a cycle (a.initCause(b), b.initCause(a)): each is
        // printed once, and the first one seen again ends the chain.
        Vector seen = new Vector();
        seen.addElement(this);
        for (Throwable c = cause; c != null; c = c.cause) {
            if (isSeen(seen, c)) {
                err.println("Caused by: [CIRCULAR REFERENCE: " + c.toString() + "]");
                return;
            }
            seen.addElement(c);
            err.println("Caused by: " + c.toString());
            c.printFrames(err);
        }
    }

    private void printFrames(PrintStream err) {
        if (backtrace instanceof String[]) {
            String[] lines = (String[]) backtrace;
            for (int i = 0; i < lines.length; i++)
                err.println("\tat " + lines[i]);
        }
    }

    // By identity: a subclass's equals must not decide what was printed.
    private static boolean isSeen(Vector seen, Throwable t) {
        for (int i = 0; i < seen.size(); i++)
            if (seen.elementAt(i) == t)
                return true;
        return false;
    }
}
