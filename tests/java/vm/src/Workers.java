// Code the harness runs on threads of its own: a synchronized section long
// enough to span several slices, a class whose initialiser spans several
// slices, and a thread body that throws.
public class Workers {
    static int log;
    static int spins;

    static synchronized void exclusive(int id) {
        log = log * 10 + id;
        for (int k = 0; k < 5000; k++)
            spins++;
        log = log * 10 + id;
    }

    static void worker(int id) {
        exclusive(id);
    }

    static class Slow {
        static int runs;
        static int value;
        static {
            runs++;
            for (int k = 0; k < 9000; k++)
                value++;
        }
    }

    static int readSlow(int id) {
        log = log * 10 + id;
        return Slow.value;
    }

    static void fail() {
        throw new IllegalStateException("worker failed");
    }
}
