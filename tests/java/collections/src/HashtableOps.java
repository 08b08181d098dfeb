import java.util.Enumeration;
import java.util.Hashtable;

// Seeded random operations on Hashtables keyed by Strings, Integers and a
// key class of its own whose hashes collide with theirs. The test runs this
// program with the lookup native as built and with it forced onto the Java
// fallback; both runs, and OpenJDK, must print the same.
public class HashtableOps {
    // Equal when the ids are; the hash is chosen freely to collide.
    static final class Key {
        final int id;
        final int hash;

        Key(int id, int hash) {
            this.id = id;
            this.hash = hash;
        }

        public boolean equals(Object o) {
            return o instanceof Key && ((Key) o).id == id;
        }

        public int hashCode() {
            return hash;
        }

        public String toString() {
            return "K" + id;
        }
    }

    static long seed;

    static int next(int bound) {
        seed = (seed * 6364136223846793005L + 1442695040888963407L);
        int r = (int) (seed >>> 33);
        return (r & 0x7FFFFFFF) % bound;
    }

    static final String[] WORDS = { "a", "b", "Aa", "BB", "AaAa", "BBBB", "AaBB", "BBAa", "level", "score", "hero",
            "x1", "x2", "x3", "", "map", "tile", "z" };
    // Hashes of "a", "Aa", "AaAa" and plain small numbers, so that keys of
    // the three kinds meet in buckets and in hashes.
    static final int[] HASHES = { 97, 2112, 2031744, 3, 14, -7, 0, 1 << 20 };

    static Object key() {
        switch (next(3)) {
        case 0: {
            String w = WORDS[next(WORDS.length)];
            // A fresh copy half of the time: found by its text, not identity.
            return next(2) == 0 ? w : new String(w.toCharArray());
        }
        case 1: {
            int pick = next(4);
            if (pick == 0)
                return new Integer(HASHES[next(HASHES.length)]);
            if (pick == 1)
                return new Integer(next(100000) - 50000);
            return new Integer(next(60) - 10);
        }
        default:
            return new Key(next(12), HASHES[next(HASHES.length)] + (next(2) == 0 ? 0 : 11));
        }
    }

    static String list(Enumeration e) {
        StringBuffer b = new StringBuffer();
        while (e.hasMoreElements())
            b.append(e.nextElement()).append(',');
        return b.toString();
    }

    static void run(long start, int capacity, int steps) {
        seed = start;
        Hashtable h = capacity < 0 ? new Hashtable() : new Hashtable(capacity);
        StringBuffer out = new StringBuffer();
        for (int step = 1; step <= steps; step++) {
            int op = next(100);
            Object k = key();
            Object r;
            if (op < 40) {
                r = h.put(k, "v" + step);
            } else if (op < 60) {
                r = h.get(k);
            } else if (op < 72) {
                r = h.containsKey(k) ? "yes" : "no";
            } else if (op < 84) {
                r = h.remove(k);
            } else if (op < 90) {
                r = h.contains("v" + next(step)) ? "has" : "lacks";
            } else if (op < 99) {
                r = h.size() + ":" + list(h.keys()).hashCode() + ":" + list(h.elements()).hashCode();
            } else {
                h.clear();
                r = "cleared";
            }
            out.append(r).append(' ');
            if (step % 40 == 0) {
                System.out.println(step + " " + out);
                out = new StringBuffer();
            }
        }
        System.out.println("keys " + h.size() + " " + list(h.keys()));
    }

    public static void main(String[] args) {
        run(1, -1, 1200);
        run(42, 1, 800);
        run(7, 0, 400);
        run(2024, 3, 1600);
    }
}
