// Threads that give the same output on every run: join, synchronized
// counters, a bounded buffer with wait/notify, and a relay of turns.
public class Workers {
    static class Counter {
        private int value;

        synchronized void add(int n) {
            value += n;
        }

        synchronized int get() {
            return value;
        }
    }

    static class Buffer {
        private final int[] items = new int[3];
        private int head, count;

        synchronized void put(int v) throws InterruptedException {
            while (count == items.length) wait();
            items[(head + count) % items.length] = v;
            count++;
            notifyAll();
        }

        synchronized int take() throws InterruptedException {
            while (count == 0) wait();
            int v = items[head];
            head = (head + 1) % items.length;
            count--;
            notifyAll();
            return v;
        }
    }

    static class Relay {
        private int turn;
        private final StringBuilder log = new StringBuilder();

        synchronized void play(int me, int players, int rounds) throws InterruptedException {
            for (int r = 0; r < rounds; r++) {
                while (turn % players != me) wait();
                log.append(me);
                turn++;
                notifyAll();
            }
        }
    }

    static int unsynchronizedShared;

    public static void main(String[] args) throws Exception {
        final Counter counter = new Counter();
        Thread[] ts = new Thread[4];
        for (int i = 0; i < ts.length; i++) {
            final int id = i;
            ts[i] = new Thread(new Runnable() {
                public void run() {
                    for (int k = 0; k < 1000; k++) counter.add(id + 1);
                }
            }, "adder-" + i);
        }
        for (Thread t : ts) t.start();
        for (Thread t : ts) t.join();
        System.out.println("counter " + counter.get() + " " + ts[2].getName() + " alive " + ts[2].isAlive());

        final Buffer buf = new Buffer();
        final long[] consumed = new long[1];
        Thread producer = new Thread() {
            public void run() {
                try {
                    for (int i = 1; i <= 50; i++) buf.put(i * i);
                    buf.put(-1);
                } catch (InterruptedException e) {
                    System.out.println("producer interrupted");
                }
            }
        };
        Thread consumer = new Thread() {
            public void run() {
                try {
                    int v;
                    while ((v = buf.take()) >= 0) consumed[0] += v;
                } catch (InterruptedException e) {
                    System.out.println("consumer interrupted");
                }
            }
        };
        consumer.start();
        producer.start();
        producer.join();
        consumer.join();
        System.out.println("consumed " + consumed[0]);

        final Relay relay = new Relay();
        Thread[] players = new Thread[3];
        for (int i = 0; i < 3; i++) {
            final int me = i;
            players[i] = new Thread(new Runnable() {
                public void run() {
                    try {
                        relay.play(me, 3, 4);
                    } catch (InterruptedException e) {
                        System.out.println("relay interrupted");
                    }
                }
            });
        }
        for (int i = 2; i >= 0; i--) players[i].start();
        for (Thread t : players) t.join();
        System.out.println("relay " + relay.log);

        final Object lock = new Object();
        final boolean[] ready = new boolean[1];
        Thread sleeper = new Thread() {
            public void run() {
                synchronized (lock) {
                    try {
                        while (!ready[0]) lock.wait();
                    } catch (InterruptedException e) {
                        System.out.println("woken by interrupt");
                        return;
                    }
                }
                System.out.println("should not happen");
            }
        };
        sleeper.start();
        Thread.sleep(20);
        sleeper.interrupt();
        sleeper.join();
        System.out.println("sleeper done " + sleeper.isAlive());

        Thread worker = new Thread(new Runnable() {
            public void run() {
                unsynchronizedShared = 42;
                try {
                    throw new IllegalStateException("worker failed");
                } catch (IllegalStateException e) {
                    System.out.println(Thread.currentThread().getName() + ": " + e.getMessage());
                }
            }
        }, "worker");
        worker.start();
        worker.join();
        System.out.println("after worker " + unsynchronizedShared);
        try {
            synchronized (lock) {
                lock.notify();
            }
            lock.notify();
        } catch (IllegalMonitorStateException e) {
            System.out.println("notify without monitor refused");
        }
        Thread self = Thread.currentThread();
        System.out.println(self.getName() + " " + Thread.interrupted() + " " + (self.getPriority() == Thread.NORM_PRIORITY));
    }
}
