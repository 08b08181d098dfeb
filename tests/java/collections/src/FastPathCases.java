import java.util.Hashtable;

// Lookups whose path the test follows call by call: String and Integer keys
// are answered by the native, a key of another class or a bucket holding one
// with the same hash goes to the Java fallback. The answers are Java SE's.
public class FastPathCases {
    static final class Key {
        final int hash;

        Key(int hash) {
            this.hash = hash;
        }

        public boolean equals(Object o) {
            return o instanceof Key && ((Key) o).hash == hash;
        }

        public int hashCode() {
            return hash;
        }

        public String toString() {
            return "Key" + hash;
        }
    }

    public static void main(String[] args) {
        Hashtable h = new Hashtable();
        h.put("a", "string a");           // 1 fast (absent)
        h.put(new Integer(97), "int 97"); // 2 fast (absent; "a" has the same hash)
        System.out.println(h.get("a") + " | " + h.get(new Integer(97)) + " | " + h.get(new String("a")) + " | "
                + h.get("b") + " | " + h.get(new Integer(98))); // 3-7 fast
        h.put(new Key(5), "key 5");       // 8 slow (key class)
        System.out.println(h.get(new Key(5)) + " | " + h.containsKey(new Key(6))); // 9-10 slow
        // 5 and 16 share bucket 5 of 11, but only an equal hash sends the
        // lookup to the fallback.
        System.out.println(h.get(new Integer(16)) + " | " + h.get(new Integer(5))); // 11 fast, 12 slow
        h.put(new Key(97), "key 97");     // 13 slow
        System.out.println(h.get("a") + " | " + h.get(new Integer(97)) + " | " + h.containsKey(new Integer(108))); // 14-15 slow, 16 fast
        h.remove(new Key(97));
        System.out.println(h.get("a") + " | " + h.size()); // 17 fast
    }
}
