package java.lang;

import java.io.IOException;

public class Runtime {
    private static final Runtime runtime = new Runtime();

    private Thread[] hooks = new Thread[0];

    private Runtime() {
    }

    public static Runtime getRuntime() {
        return runtime;
    }

    public native long freeMemory();

    public native long totalMemory();

    public native void gc();

    public void exit(int status) {
        runShutdownHooks();
        exit0(status);
    }

    // Hooks run one after the other on the exiting thread; a hook that fails
    // is reported and does not keep the others from running.
    public void runShutdownHooks() {
        Thread[] pending;
        synchronized (this) {
            pending = hooks;
            hooks = new Thread[0];
        }
        for (int i = 0; i < pending.length; i++) {
            try {
                pending[i].run();
            } catch (Throwable t) {
                t.printStackTrace();
            }
        }
    }

    private native void exit0(int status);

    public Process exec(String command) throws IOException {
        throw new IOException("Cannot run program \"" + command + "\"");
    }

    public Process exec(String[] command) throws IOException {
        throw new IOException("Cannot run program");
    }

    public int availableProcessors() {
        return 1;
    }

    public long maxMemory() {
        return totalMemory();
    }

    public synchronized void addShutdownHook(Thread hook) {
        if (hook == null)
            throw new NullPointerException();
        Thread[] grown = new Thread[hooks.length + 1];
        System.arraycopy(hooks, 0, grown, 0, hooks.length);
        grown[hooks.length] = hook;
        hooks = grown;
    }

    public synchronized boolean removeShutdownHook(Thread hook) {
        for (int i = 0; i < hooks.length; i++) {
            if (hooks[i] == hook) {
                Thread[] shrunk = new Thread[hooks.length - 1];
                System.arraycopy(hooks, 0, shrunk, 0, i);
                System.arraycopy(hooks, i + 1, shrunk, i, hooks.length - i - 1);
                hooks = shrunk;
                return true;
            }
        }
        return false;
    }
}
