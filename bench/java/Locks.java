// Synchronized calls: synchronized instance and static methods and
// synchronized blocks on one thread, as thread-safe game classes make them.
public class Locks {
    private int count;
    private static int total;
    private final Object lock = new Object();

    synchronized void add(int v) {
        count += v;
    }

    static synchronized void addTotal(int v) {
        total ^= v;
    }

    int addLocked(int v) {
        synchronized (lock) {
            count -= v >> 1;
            return count;
        }
    }

    public static void main(String[] args) {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 3000000;
        Locks a = new Locks();
        Locks b = new Locks();
        int check = 0;
        for (int i = 0; i < n; i++) {
            a.add(i & 7);
            b.add(i & 3);
            addTotal(i);
            check += a.addLocked(i & 15);
        }
        System.out.println("checksum " + (check + a.count + b.count + total));
    }
}
