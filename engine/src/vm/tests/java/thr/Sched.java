// Thread bodies the scheduler tests run on threads of their own; each leaves
// what it saw in statics for the test to read.
package thr;

public class Sched {
    static final Object lock = new Object();
    static int step;

    // 1 while asleep, 2 after a full sleep, 3 after InterruptedException
    // without message, 4 with a message.
    static void sleeper() {
        step = 1;
        try {
            Thread.sleep(1000);
            step = 2;
        } catch (InterruptedException e) {
            step = e.getMessage() == null ? 3 : 4;
        }
    }

    static void sleepZero() throws InterruptedException {
        step = 1;
        Thread.sleep(0);
        step = 2;
    }

    static void sleep100() throws InterruptedException {
        Thread.sleep(100);
        step = 5;
    }

    static void waitForever() throws InterruptedException {
        synchronized (lock) {
            lock.wait();
        }
        step = 6;
    }

    // Holds the monitor three deep while it waits: all three levels must be
    // back when the wait ends, or the exits below fail.
    static void timedWait() throws InterruptedException {
        synchronized (lock) {
            synchronized (lock) {
                synchronized (lock) {
                    lock.wait(10);
                    step = 7;
                }
            }
        }
    }
}

// An initialiser that sleeps: its class stays Running for the whole sleep.
class SlowInit {
    static int value;

    static {
        try {
            Thread.sleep(50);
        } catch (InterruptedException e) {
        }
        value = 1;
    }
}

class InitUser {
    static int seen;

    static void use() {
        try {
            seen = SlowInit.value + 10;
        } catch (NoClassDefFoundError e) {
            seen = 20;
        }
    }
}

class Locks {
    static synchronized void staticLocked() {
    }

    synchronized void locked() {
    }

    void plain() {
    }
}

// A thread whose synchronized run() must own its receiver before it starts.
class LockedRun extends Thread {
    static int ran;

    public synchronized void run() {
        ran = 1;
    }
}
