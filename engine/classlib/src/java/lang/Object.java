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
        if (timeout < 0)
            throw new IllegalArgumentException("timeout value is negative");
        if (nanos < 0 || nanos > 999999)
            throw new IllegalArgumentException("nanosecond timeout value out of range");
        // Long.MAX_VALUE stands for "forever": rounding it up would overflow
        // into a negative timeout.
        if (nanos > 0 && timeout < Long.MAX_VALUE)
            timeout++;
        wait(timeout);
    }

    public final void wait() throws InterruptedException {
        wait(0);
    }
}
