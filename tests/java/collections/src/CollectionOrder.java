import java.util.*;

// Orders that games can observe: Hashtable rehash and enumeration order,
// HashMap bucket order, LinkedHashMap access order, Vector growth and the
// stability of the merge sort. All of them match Java SE.
public class CollectionOrder {
    // Sorts by key only; tag shows where equal keys ended up.
    static final class Tagged implements Comparable {
        final int key;
        final int tag;

        Tagged(int key, int tag) {
            this.key = key;
            this.tag = tag;
        }

        public int compareTo(Object o) {
            int other = ((Tagged) o).key;
            return key < other ? -1 : key == other ? 0 : 1;
        }

        public String toString() {
            return key + "/" + tag;
        }
    }

    public static void main(String[] args) {
        hashtable();
        hashMap();
        linkedHashMap();
        vector();
        sorting();
    }

    static void hashtable() {
        // 11 buckets, threshold 8: keys 0..7 fill buckets 0..7; 11 and 22
        // share bucket 0 with 0 and come out before it, last added first.
        Hashtable h = new Hashtable();
        for (int i = 0; i < 8; i++)
            h.put(new Integer(i), "v" + i);
        Show.line("8 keys in 11 buckets", Show.keys(h.keys()));
        // The ninth key rehashes to 23 buckets before it goes in.
        h.put(new Integer(11), "v11");
        Show.line("9 keys in 23 buckets", Show.keys(h.keys()));
        h.put(new Integer(23), "v23");
        h.put(new Integer(46), "v46");
        Show.line("bucket 0 of 23, newest first", Show.keys(h.keys()));
        Show.line("values follow keys", Show.keys(h.elements()));
        for (int i = 12; i < 20; i++)
            h.put(new Integer(i), "v" + i);
        Show.line("18 keys, rehashed to 47", Show.keys(h.keys()));

        // Capacity 1, threshold 0: the first put rehashes to 3, the third
        // new key to 7.
        Hashtable small = new Hashtable(1);
        small.put(new Integer(5), "a");
        Show.line("capacity 1 after one key", Show.keys(small.keys()));
        small.put(new Integer(2), "b");
        Show.line("two keys in 3 buckets", Show.keys(small.keys()));
        small.put(new Integer(4), "c");
        Show.line("three keys in 7 buckets", Show.keys(small.keys()));
        Hashtable zero = new Hashtable(0);
        zero.put("x", "y");
        Show.line("capacity 0 works", Show.keys(zero.keys()));

        // String keys: order depends only on the hashes.
        Hashtable words = new Hashtable();
        String[] w = { "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa" };
        for (int i = 0; i < w.length; i++)
            words.put(w[i], new Integer(i));
        Show.line("string keys", Show.keys(words.keys()));
        words.remove("gamma");
        words.put("beta", "B");
        Show.line("after remove and replace", Show.keys(words.keys()) + " " + words.get("beta") + " " + words.size());
    }

    static void hashMap() {
        // All three in bucket 1 of 16, in insertion order.
        HashMap m = new HashMap();
        m.put(new Integer(17), "a");
        m.put(new Integer(1), "b");
        m.put(new Integer(33), "c");
        Show.line("colliding integers", m.keySet());
        Show.line("toString", m);

        // Capacity 10 gives 16 buckets, threshold 12: 1 and 17 share a bucket
        // until the 13th entry doubles the table to 32.
        HashMap grow = new HashMap(10);
        grow.put(new Integer(17), "");
        grow.put(new Integer(1), "");
        for (int i = 2; i < 12; i++)
            grow.put(new Integer(i), "");
        Show.line("12 entries, 16 buckets", grow.keySet());
        grow.put(new Integer(12), "");
        Show.line("13 entries, 32 buckets", grow.keySet());

        // Hashes with high bits differ from their bucket index.
        HashMap spread = new HashMap();
        int[] keys = { 65536, 1, 131072, 16, 65537, -1, 0 };
        for (int i = 0; i < keys.length; i++)
            spread.put(new Integer(keys[i]), new Integer(i));
        spread.put(null, "none");
        Show.line("spread hashes and null", spread);
        spread.remove(new Integer(1));
        Show.line("entries after remove", spread.entrySet());
        Show.line("values", spread.values());

        HashSet set = new HashSet();
        String[] s = { "pear", "apple", "fig", "plum", "kiwi", "lime" };
        for (int i = 0; i < s.length; i++)
            set.add(s[i]);
        Show.line("hash set order", set);
    }

    static void linkedHashMap() {
        LinkedHashMap insertion = new LinkedHashMap();
        insertion.put("c", "1");
        insertion.put("a", "2");
        insertion.put("b", "3");
        insertion.get("c");
        insertion.put("a", "4");
        Show.line("insertion order kept", insertion);

        LinkedHashMap access = new LinkedHashMap(16, 0.75f, true);
        access.put("c", "1");
        access.put("a", "2");
        access.put("b", "3");
        access.get("c");
        Show.line("get moves to the end", access.keySet());
        access.put("a", "5");
        Show.line("put of a key moves it", access);
        access.getOrDefault("b", "none");
        access.getOrDefault("x", "none");
        Show.line("getOrDefault moves", access.keySet());
        access.remove("c");
        Show.line("after remove", access.entrySet());

        LinkedHashMap lru = new LinkedHashMap(16, 0.75f, true) {
            protected boolean removeEldestEntry(Map.Entry eldest) {
                return size() > 3;
            }
        };
        for (int i = 0; i < 5; i++) {
            lru.put(new Integer(i), "v" + i);
            if (i == 2)
                lru.get(new Integer(0));
        }
        Show.line("eldest removed", lru);
    }

    static void vector() {
        StringBuffer sizes = new StringBuffer();
        Vector v = new Vector(0, 0);
        for (int i = 0; i < 8; i++) {
            v.addElement(new Integer(i));
            sizes.append(v.capacity()).append(' ');
        }
        Show.line("Vector(0, 0) capacities", sizes.toString().trim());
        sizes = new StringBuffer();
        v = new Vector(4, 3);
        for (int i = 0; i < 10; i++) {
            v.addElement(new Integer(i));
            sizes.append(v.capacity()).append(' ');
        }
        Show.line("Vector(4, 3) capacities", sizes.toString().trim());
        v = new Vector();
        Show.line("default capacity", new Integer(v.capacity()));
        v.ensureCapacity(15);
        Show.line("ensureCapacity(15) doubles", new Integer(v.capacity()));
        v.ensureCapacity(100);
        Show.line("ensureCapacity(100) takes 100", new Integer(v.capacity()));
        v.setSize(3);
        v.trimToSize();
        Show.line("setSize and trimToSize", v + " " + v.capacity());
    }

    static void sorting() {
        // Keys 0..4 repeated, tags in input order: equal keys must keep
        // their tags ascending. 40 and 17 elements reach the merge.
        int[] lengths = { 17, 40 };
        for (int n = 0; n < lengths.length; n++) {
            Object[] a = new Object[lengths[n]];
            for (int i = 0; i < a.length; i++)
                a[i] = new Tagged((i * 7 + 3) % 5, i);
            Arrays.sort(a);
            Show.line("stable sort of " + a.length, Arrays.toString(a));
        }
        Object[] part = new Object[20];
        for (int i = 0; i < part.length; i++)
            part[i] = new Tagged(i % 3, i);
        Arrays.sort(part, 2, 19);
        Show.line("range sort", Arrays.toString(part));

        ArrayList list = new ArrayList();
        for (int i = 0; i < 24; i++)
            list.add(new Tagged((24 - i) % 4, i));
        Collections.sort(list);
        Show.line("Collections.sort", list);

        int[] ints = new int[50];
        for (int i = 0; i < ints.length; i++)
            ints[i] = (i * 37 + 11) % 23 - 11;
        int[] range = (int[]) ints.clone();
        Arrays.sort(ints);
        Show.line("int sort", Arrays.toString(ints));
        Arrays.sort(range, 10, 40);
        Show.line("int range sort", Arrays.toString(range));
        long[] longs = { 5L, -3L, 1L << 40, 0L, -(1L << 40), 7L };
        Arrays.sort(longs);
        Show.line("long sort", Arrays.toString(longs));
        byte[] bytes = { 3, -128, 127, 0, -1 };
        Arrays.sort(bytes);
        Show.line("byte sort", Arrays.toString(bytes));
        String[] strings = { "pear", "Apple", "fig", "apple", "", "Fig" };
        Arrays.sort(strings);
        Show.line("string sort", Arrays.toString(strings));
    }
}
