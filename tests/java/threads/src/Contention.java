// Many threads contend for one monitor, through synchronized blocks,
// synchronized methods and nested (re-entrant) locking; the counts only come
// out right if the monitor excludes.
public class Contention {
    static final Object lock = new Object();
    static int blockCount;
    static int methodCount;
    static int nestedCount;
    static int inside;
    static boolean overlapped;

    static synchronized void bump() {
        methodCount++;
    }

    static class Worker extends Thread {
        final int rounds;

        Worker(int rounds) {
            this.rounds = rounds;
        }

        public void run() {
            for (int i = 0; i < rounds; i++) {
                synchronized (lock) {
                    inside++;
                    if (inside != 1)
                        overlapped = true;
                    int seen = blockCount;
                    if (i % 50 == 0)
                        Thread.yield(); // give others the chance to barge in
                    blockCount = seen + 1;
                    synchronized (lock) {
                        synchronized (lock) {
                            nestedCount++;
                        }
                    }
                    inside--;
                }
                bump();
            }
        }
    }

    public static void main(String[] args) throws InterruptedException {
        Worker[] workers = new Worker[12];
        for (int i = 0; i < workers.length; i++) {
            workers[i] = new Worker(1500);
            workers[i].start();
        }
        for (int i = 0; i < workers.length; i++)
            workers[i].join();
        System.out.println("block=" + blockCount + " method=" + methodCount + " nested=" + nestedCount);
        System.out.println("overlapped=" + overlapped);
        // The monitor is free again: this thread takes it at once.
        synchronized (lock) {
            lock.notifyAll();
        }
        System.out.println("done");
    }
}
