package java.lang;

import java.util.HashMap;
import java.util.Map;

// A green thread of the VM. The VM reads and writes the private fields below
// directly (vmThread is the VM's thread index plus one, 0 when none).
public class Thread implements Runnable {
    public static final int MIN_PRIORITY = 1;
    public static final int NORM_PRIORITY = 5;
    public static final int MAX_PRIORITY = 10;

    public enum State {
        NEW, RUNNABLE, BLOCKED, WAITING, TIMED_WAITING, TERMINATED
    }

    private static int nextNumber;

    private Runnable target;
    private String name;
    private int priority;
    private boolean daemon;
    private boolean started;
    private int vmThread;

    public Thread() {
        this(null, null);
    }

    public Thread(Runnable target) {
        this(target, null);
    }

    public Thread(String name) {
        this(null, name);
    }

    public Thread(Runnable target, String name) {
        this.priority = NORM_PRIORITY;
        this.target = target;
        this.name = name != null ? name : "Thread-" + takeNumber();
    }

    private static synchronized int takeNumber() {
        return nextNumber++;
    }

    public void run() {
        if (target != null)
            target.run();
    }

    public synchronized void start() {
        if (started)
            throw new IllegalThreadStateException();
        started = true;
        start0();
    }

    private native void start0();

    public static native Thread currentThread();

    public static native void yield();

    public static native void sleep(long millis) throws InterruptedException;

    public final native boolean isAlive();

    public final void join() throws InterruptedException {
        join(0);
    }

    public final native void join(long millis) throws InterruptedException;

    public native void interrupt();

    public native boolean isInterrupted();

    public static native boolean interrupted();

    public static native int activeCount();

    public State getState() {
        if (!started && !isAlive())
            return State.NEW;
        return State.values()[state0()];
    }

    private native int state0();

    public static Map getAllStackTraces() {
        Thread[] threads = liveThreads();
        HashMap traces = new HashMap(threads.length * 2 > 4 ? threads.length * 2 : 4);
        for (int i = 0; i < threads.length; i++)
            traces.put(threads[i], new StackTraceElement[0]);
        return traces;
    }

    public StackTraceElement[] getStackTrace() {
        if (this != currentThread())
            return new StackTraceElement[0];
        return StackTraceElement.parse(currentStack());
    }

    private static native String[] currentStack();

    private static native Thread[] liveThreads();

    public final void setPriority(int priority) {
        if (priority < MIN_PRIORITY || priority > MAX_PRIORITY)
            throw new IllegalArgumentException();
        this.priority = priority;
    }

    public final int getPriority() {
        return priority;
    }

    public final String getName() {
        return name;
    }

    public final void setName(String name) {
        this.name = name;
    }

    public final void setDaemon(boolean on) {
        daemon = on;
    }

    public final boolean isDaemon() {
        return daemon;
    }

    public String toString() {
        return "Thread[" + name + "," + priority + "]";
    }
}
