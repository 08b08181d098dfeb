// A turn-based scheduler: worker threads hand work along under class and
// object monitors, time out waits, sleep in order, are interrupted while
// sleeping, and end before main reads their results.
public class Scheduler {
    static int shared;
    static final StringBuilder events = new StringBuilder();

    static synchronized void bump(int n) {
        shared += n;
    }

    static void log(String s) {
        synchronized (events) {
            events.append(s).append(' ');
        }
    }

    static class Latch {
        private int count;

        Latch(int count) {
            this.count = count;
        }

        synchronized void countDown() {
            if (--count == 0) notifyAll();
        }

        synchronized void await() throws InterruptedException {
            while (count > 0) wait();
        }
    }

    static class Pipeline extends Thread {
        final int stage;
        final int[] slot;

        Pipeline(int stage, int[] slot) {
            super("stage-" + stage);
            this.stage = stage;
            this.slot = slot;
        }

        public void run() {
            synchronized (slot) {
                try {
                    while (slot[0] != stage) slot.wait();
                } catch (InterruptedException e) {
                    return;
                }
                slot[1] = slot[1] * 10 + stage;
                slot[0]++;
                slot.notifyAll();
            }
        }
    }

    public static void main(String[] args) throws Exception {
        Thread[] ts = new Thread[5];
        for (int i = 0; i < ts.length; i++) {
            final int n = i + 1;
            ts[i] = new Thread() {
                public void run() {
                    for (int k = 0; k < 500; k++) bump(n);
                }
            };
        }
        for (Thread t : ts) t.start();
        for (Thread t : ts) t.join();
        System.out.println("shared " + shared);

        int[] slot = { 1, 0 };
        Pipeline[] stages = new Pipeline[6];
        for (int i = 6; i >= 1; i--) {
            stages[i - 1] = new Pipeline(i, slot);
            stages[i - 1].start();
        }
        for (Pipeline p : stages) p.join();
        System.out.println("pipeline " + slot[1] + " " + stages[3].getName());

        final Latch latch = new Latch(3);
        final int[] results = new int[3];
        for (int i = 0; i < 3; i++) {
            final int id = i;
            new Thread(new Runnable() {
                public void run() {
                    int acc = 0;
                    for (int k = 0; k <= (id + 1) * 1000; k++) acc += k;
                    results[id] = acc;
                    latch.countDown();
                }
            }).start();
        }
        latch.await();
        System.out.println("latched " + results[0] + " " + results[1] + " " + results[2]);

        final Object lock = new Object();
        long before = System.currentTimeMillis();
        synchronized (lock) {
            lock.wait(50);
        }
        long waited = System.currentTimeMillis() - before;
        System.out.println("timed wait returned " + (waited >= 40));

        Thread napper = new Thread() {
            public void run() {
                try {
                    Thread.sleep(10000);
                    log("overslept");
                } catch (InterruptedException e) {
                    log("interrupted:" + isInterrupted());
                }
            }
        };
        napper.start();
        Thread.sleep(30);
        napper.interrupt();
        napper.join();
        Thread quick = new Thread() {
            public void run() {
                log("quick");
            }
        };
        quick.start();
        quick.join(5000);
        System.out.println("events " + events + "| alive " + napper.isAlive() + quick.isAlive());

        final StringBuilder order = new StringBuilder();
        Thread[] sleepers = new Thread[3];
        for (int i = 0; i < 3; i++) {
            final int delay = (3 - i) * 60;
            final char name = (char) ('A' + i);
            sleepers[i] = new Thread() {
                public void run() {
                    try {
                        Thread.sleep(delay);
                    } catch (InterruptedException e) {
                        return;
                    }
                    synchronized (order) {
                        order.append(name);
                    }
                }
            };
            sleepers[i].start();
        }
        for (Thread t : sleepers) t.join();
        System.out.println("wake order " + order);

        Thread.currentThread().interrupt();
        try {
            Thread.sleep(10);
            System.out.println("slept despite interrupt");
        } catch (InterruptedException e) {
            System.out.println("sleep saw pending interrupt " + Thread.currentThread().isInterrupted());
        }
        Thread daemon = new Thread() {
            public void run() {
                while (true) {
                    try {
                        Thread.sleep(5);
                    } catch (InterruptedException e) {
                        return;
                    }
                }
            }
        };
        daemon.setDaemon(true);
        daemon.start();
        Thread notStarted = new Thread();
        System.out.println("daemon " + daemon.isDaemon() + " " + notStarted.isAlive() + " " + notStarted.getState());
        try {
            daemon.start();
        } catch (IllegalThreadStateException e) {
            System.out.println("second start refused");
        }
    }
}
