// Interrupts, the interrupt flag, state queries and the monitor methods'
// failures. One line differs from Java SE on purpose: an interrupt that
// wakes a sleeper gives InterruptedException without a message (only a
// sleep that begins with the flag set says "sleep interrupted").
public class ThreadStates {
    static final Object lock = new Object();
    static boolean released;

    static void report(String label, Throwable t) {
        System.out.println(label + ": " + t.getClass().getName() + (t.getMessage() == null ? "" : ": " + t.getMessage()));
    }

    public static void main(String[] args) throws Exception {
        Thread fresh = new Thread("fresh");
        System.out.println("fresh: " + fresh.getState() + " alive=" + fresh.isAlive());

        Thread sleeper = new Thread("sleeper") {
            public void run() {
                try {
                    Thread.sleep(10000);
                    System.out.println("sleeper woke by itself");
                } catch (InterruptedException e) {
                    report("sleeper", e);
                    System.out.println("sleeper flag after: " + isInterrupted());
                }
            }
        };
        sleeper.start();
        Thread.sleep(20);
        System.out.println("sleeper: " + sleeper.getState() + " alive=" + sleeper.isAlive());
        sleeper.interrupt();
        sleeper.join();
        System.out.println("sleeper: " + sleeper.getState() + " alive=" + sleeper.isAlive());

        Thread me = Thread.currentThread();
        me.interrupt();
        System.out.println("isInterrupted keeps the flag: " + me.isInterrupted() + " " + me.isInterrupted());
        try {
            Thread.sleep(5);
        } catch (InterruptedException e) {
            report("sleep with the flag set", e);
        }
        System.out.println("flag after sleep: " + me.isInterrupted());
        me.interrupt();
        System.out.println("interrupted clears it: " + Thread.interrupted() + " " + Thread.interrupted());

        try {
            lock.wait();
        } catch (IllegalMonitorStateException e) {
            System.out.println("wait without the monitor: " + e.getClass().getName());
        }
        try {
            lock.notify();
        } catch (IllegalMonitorStateException e) {
            System.out.println("notify without the monitor: " + e.getClass().getName());
        }
        try {
            lock.notifyAll();
        } catch (IllegalMonitorStateException e) {
            System.out.println("notifyAll without the monitor: " + e.getClass().getName());
        }
        try {
            Thread.sleep(-1);
        } catch (IllegalArgumentException e) {
            report("sleep(-1)", e);
        }
        try {
            fresh.join(-1);
        } catch (IllegalArgumentException e) {
            report("join(-1)", e);
        }
        synchronized (lock) {
            try {
                lock.wait(-1);
            } catch (IllegalArgumentException e) {
                report("wait(-1)", e);
            }
            try {
                lock.wait(0, 1000000);
            } catch (IllegalArgumentException e) {
                report("wait(0, 1000000)", e);
            }
        }

        // Long.MAX_VALUE stays "forever" with nanoseconds added, never a
        // negative timeout.
        Thread forever = new Thread("forever") {
            public void run() {
                synchronized (lock) {
                    try {
                        lock.wait(Long.MAX_VALUE, 1);
                        System.out.println("forever woke without an interrupt");
                    } catch (Exception e) {
                        report("forever", e);
                    }
                }
            }
        };
        forever.start();
        Thread.sleep(20);
        System.out.println("forever: " + forever.getState());
        forever.interrupt();
        forever.join();

        // A waiter that is interrupted takes the monitor back before it sees
        // the exception.
        Thread waiter = new Thread("waiter") {
            public void run() {
                synchronized (lock) {
                    try {
                        lock.wait();
                        System.out.println("waiter woke without an interrupt");
                    } catch (InterruptedException e) {
                        report("waiter", e);
                        System.out.println("waiter saw the monitor released: " + released);
                    }
                }
            }
        };
        waiter.start();
        Thread.sleep(20);
        System.out.println("waiter: " + waiter.getState());
        synchronized (lock) {
            waiter.interrupt();
            Thread.sleep(20);
            System.out.println("interrupted waiter while the monitor is held: " + waiter.getState());
            released = true;
        }
        waiter.join();

        Thread timed = new Thread("timed") {
            public void run() {
                synchronized (lock) {
                    try {
                        lock.wait(5000);
                    } catch (InterruptedException e) {
                        report("timed", e);
                    }
                }
            }
        };
        timed.start();
        Thread.sleep(20);
        System.out.println("timed: " + timed.getState());
        synchronized (lock) {
            lock.notify();
        }
        timed.join();
        System.out.println("timed: " + timed.getState());

        final Thread blocked = new Thread("blocked") {
            public void run() {
                synchronized (lock) {
                    System.out.println("blocked got the monitor");
                }
            }
        };
        synchronized (lock) {
            blocked.start();
            Thread.sleep(20);
            System.out.println("blocked: " + blocked.getState());
        }
        blocked.join();

        Thread daemon = new Thread("daemon") {
            public void run() {
                try {
                    Thread.sleep(100000);
                } catch (InterruptedException e) {
                    report("daemon", e);
                }
            }
        };
        daemon.setDaemon(true);
        daemon.start();
        System.out.println("main ends while a daemon sleeps");
    }
}
