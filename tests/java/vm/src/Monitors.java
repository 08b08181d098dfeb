// Synchronized methods and blocks entered again by the thread that holds
// them, on instances, classes and arrays, left by return and by exception.
public class Monitors {
    int count;

    synchronized int inc(int depth) {
        count++;
        if (depth > 0)
            return inc(depth - 1) + 1;
        return 0;
    }

    static synchronized int staticNested(int depth) {
        synchronized (Monitors.class) {
            return depth == 0 ? 0 : 1 + staticNested(depth - 1);
        }
    }

    synchronized void throwsInside() {
        synchronized (this) {
            throw new IllegalStateException("inside");
        }
    }

    public static void main(String[] args) {
        Monitors m = new Monitors();
        Out.line("re-entered", m.inc(5));
        Out.line("count", m.count);
        Out.line("static", staticNested(4));
        int[] lock = new int[1];
        synchronized (lock) {
            synchronized (lock) {
                synchronized (m) {
                    lock[0] = m.inc(2);
                }
            }
        }
        Out.line("blocks", lock[0]);
        try {
            m.throwsInside();
        } catch (IllegalStateException e) {
            Out.exc("left by exception", e);
        }
        synchronized (m) {
            Out.line("after exception", m.inc(0));
        }
        for (int k = 0; k < 3; k++) {
            try {
                synchronized (lock) {
                    if (k == 1)
                        throw new RuntimeException("in block");
                    lock[0] += 10;
                }
            } catch (RuntimeException e) {
                Out.exc("block", e);
            }
        }
        Out.line("lock value", lock[0]);
    }
}
