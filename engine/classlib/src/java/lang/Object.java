package java.lang;

public class Object {
    public Object() {
    }

    public final native Class getClass();

    public native int hashCode();

    public boolean equals(Object other) {
        return this == other;
    }

    protected native Object clone() throws CloneNotSupportedException;

    public String toString() {
        return getClass().getName() + "@" + Integer.toHexString(hashCode());
    }

    public final native void notify();

    public final native void notifyAll();

    public final native void wait(long timeout) throws InterruptedException;

    // The scheduler counts in milliseconds: any positive nanosecond part
    // rounds the wait up by one millisecond.
    public final void wait(long timeout, int nanos) throws InterruptedException {
        if (nanos > 0)
            wait(timeout + 1);
        else
            wait(timeout);
    }

    public final void wait() throws InterruptedException {
        wait(0);
    }
}
