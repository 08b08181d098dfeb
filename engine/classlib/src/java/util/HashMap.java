package java.util;

// Chained hash map over a power-of-two table. New nodes go to the tail of
// their chain and a resize splits each chain in order, so iteration visits
// keys in the order of a Java SE 8 hash map without tree bins.
public class HashMap implements Map, Cloneable {
    static final int MAX = 1073741824;

    private Node[] table;
    private int size;
    // Before the first insertion: the initial capacity (0 meaning 16).
    private int threshold;
    private final float loadFactor;

    static final class Node implements Map.Entry {
        final Object key;
        final int hash;
        Object value;
        Node next;

        Node(int hash, Object key, Object value) {
            this.hash = hash;
            this.key = key;
            this.value = value;
        }

        public Object getKey() {
            return key;
        }

        public Object getValue() {
            return value;
        }

        public Object setValue(Object value) {
            Object old = this.value;
            this.value = value;
            return old;
        }

        public boolean equals(Object o) {
            if (o == this)
                return true;
            if (!(o instanceof Map.Entry))
                return false;
            Map.Entry e = (Map.Entry) o;
            return same(key, e.getKey()) && same(value, e.getValue());
        }

        public int hashCode() {
            return (key == null ? 0 : key.hashCode()) ^ (value == null ? 0 : value.hashCode());
        }

        public String toString() {
            return key + "=" + value;
        }
    }

    public HashMap() {
        loadFactor = 0.75f;
    }

    public HashMap(int capacity) {
        this(capacity, 0.75f);
    }

    public HashMap(int capacity, float loadFactor) {
        if (capacity < 0)
            throw new IllegalArgumentException("Illegal initial capacity: " + capacity);
        if (!(loadFactor > 0))
            throw new IllegalArgumentException("Illegal load factor: " + loadFactor);
        this.loadFactor = loadFactor;
        threshold = tableSize(capacity);
    }

    public HashMap(Map m) {
        loadFactor = 0.75f;
        int s = m.size();
        if (s > 0)
            threshold = tableSize(sizeFor(s, loadFactor));
        putAll(m);
    }

    // The smallest power of two at least min(n, 2^30), at least 1.
    private static int tableSize(int n) {
        if (n > MAX)
            n = MAX;
        int length = 1;
        while (length < n)
            length <<= 1;
        return length;
    }

    // The capacity that holds s entries without a resize.
    private static int sizeFor(int s, float loadFactor) {
        float wanted = s / loadFactor + 1.0f;
        return wanted < MAX ? (int) wanted : MAX;
    }

    private static int hash(Object key) {
        if (key == null)
            return 0;
        int h = key.hashCode();
        return h ^ (h >>> 16);
    }

    private static boolean same(Object a, Object b) {
        return a == b || (a != null && a.equals(b));
    }

    private Node find(Object key) {
        Node[] t = table;
        if (t == null)
            return null;
        int h = hash(key);
        for (Node n = t[h & (t.length - 1)]; n != null; n = n.next) {
            if (n.hash == h && (n.key == key || (key != null && key.equals(n.key))))
                return n;
        }
        return null;
    }

    private void resize() {
        Node[] old = table;
        int length;
        if (old == null) {
            length = threshold == 0 ? 16 : threshold;
        } else {
            if (old.length >= MAX) {
                threshold = Integer.MAX_VALUE;
                return;
            }
            length = old.length * 2;
        }
        float product = length * loadFactor;
        threshold = length >= MAX || product >= MAX ? Integer.MAX_VALUE : (int) product;
        Node[] grown = new Node[length];
        if (old != null) {
            for (int i = 0; i < old.length; i++) {
                Node lowHead = null, lowTail = null, highHead = null, highTail = null;
                for (Node n = old[i]; n != null;) {
                    Node next = n.next;
                    n.next = null;
                    if ((n.hash & old.length) == 0) {
                        if (lowTail == null)
                            lowHead = n;
                        else
                            lowTail.next = n;
                        lowTail = n;
                    } else {
                        if (highTail == null)
                            highHead = n;
                        else
                            highTail.next = n;
                        highTail = n;
                    }
                    n = next;
                }
                grown[i] = lowHead;
                grown[i + old.length] = highHead;
            }
        }
        table = grown;
    }

    public int size() {
        return size;
    }

    public boolean isEmpty() {
        return size == 0;
    }

    public boolean containsKey(Object key) {
        return find(key) != null;
    }

    public boolean containsValue(Object value) {
        Node[] t = table;
        if (t != null) {
            for (int i = 0; i < t.length; i++) {
                for (Node n = t[i]; n != null; n = n.next) {
                    if (same(value, n.value))
                        return true;
                }
            }
        }
        return false;
    }

    public Object get(Object key) {
        Node n = find(key);
        return n == null ? null : n.value;
    }

    public Object getOrDefault(Object key, Object defaultValue) {
        Node n = find(key);
        return n == null ? defaultValue : n.value;
    }

    public Object put(Object key, Object value) {
        return store(key, value, false);
    }

    public Object putIfAbsent(Object key, Object value) {
        return store(key, value, true);
    }

    // The key's hash is computed once: a hashCode() with side effects runs
    // once per call, as in Java SE.
    private Object store(Object key, Object value, boolean onlyIfAbsent) {
        if (table == null)
            resize();
        int h = hash(key);
        int index = h & (table.length - 1);
        Node tail = null;
        for (Node n = table[index]; n != null; n = n.next) {
            if (n.hash == h && (n.key == key || (key != null && key.equals(n.key)))) {
                Object old = n.value;
                if (!onlyIfAbsent || old == null)
                    n.value = value;
                return old;
            }
            tail = n;
        }
        Node node = new Node(h, key, value);
        if (tail == null)
            table[index] = node;
        else
            tail.next = node;
        if (++size > threshold)
            resize();
        return null;
    }

    private Node unlink(Object key, boolean matchValue, Object value) {
        Node[] t = table;
        if (t == null)
            return null;
        int h = hash(key);
        int index = h & (t.length - 1);
        Node previous = null;
        for (Node n = t[index]; n != null; previous = n, n = n.next) {
            if (n.hash == h && (n.key == key || (key != null && key.equals(n.key)))) {
                if (matchValue && !same(value, n.value))
                    return null;
                if (previous == null)
                    t[index] = n.next;
                else
                    previous.next = n.next;
                size--;
                return n;
            }
        }
        return null;
    }

    public Object remove(Object key) {
        Node n = unlink(key, false, null);
        return n == null ? null : n.value;
    }

    public boolean remove(Object key, Object value) {
        return unlink(key, true, value) != null;
    }

    public Object replace(Object key, Object value) {
        Node n = find(key);
        if (n == null)
            return null;
        Object old = n.value;
        n.value = value;
        return old;
    }

    public boolean replace(Object key, Object oldValue, Object newValue) {
        Node n = find(key);
        if (n == null || !same(oldValue, n.value))
            return false;
        n.value = newValue;
        return true;
    }

    // Stores directly, not through put, so a subclass's put does not see
    // the copied entries (as in Java SE).
    public void putAll(Map m) {
        Iterator it = m.entrySet().iterator();
        while (it.hasNext()) {
            Map.Entry e = (Map.Entry) it.next();
            store(e.getKey(), e.getValue(), false);
        }
    }

    public void clear() {
        Node[] t = table;
        if (t != null) {
            for (int i = 0; i < t.length; i++)
                t[i] = null;
        }
        size = 0;
    }

    public Set keySet() {
        return new KeySet();
    }

    public Collection values() {
        return new Values();
    }

    public Set entrySet() {
        return new EntrySet();
    }

    // A map of the same class with the same entries, its table sized for
    // the current size.
    public Object clone() {
        HashMap copy;
        try {
            copy = (HashMap) super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
        copy.table = null;
        copy.size = 0;
        copy.threshold = size > 0 ? tableSize(sizeFor(size, loadFactor)) : 0;
        Node[] t = table;
        if (t != null) {
            for (int i = 0; i < t.length; i++) {
                for (Node n = t[i]; n != null; n = n.next)
                    copy.store(n.key, n.value, false);
            }
        }
        return copy;
    }

    public boolean equals(Object o) {
        if (o == this)
            return true;
        if (!(o instanceof Map))
            return false;
        Map m = (Map) o;
        if (m.size() != size)
            return false;
        try {
            Node[] t = table;
            if (t != null) {
                for (int i = 0; i < t.length; i++) {
                    for (Node n = t[i]; n != null; n = n.next) {
                        if (n.value == null) {
                            if (!(m.get(n.key) == null && m.containsKey(n.key)))
                                return false;
                        } else if (!n.value.equals(m.get(n.key))) {
                            return false;
                        }
                    }
                }
            }
        } catch (ClassCastException e) {
            return false;
        } catch (NullPointerException e) {
            return false;
        }
        return true;
    }

    public int hashCode() {
        int h = 0;
        Node[] t = table;
        if (t != null) {
            for (int i = 0; i < t.length; i++) {
                for (Node n = t[i]; n != null; n = n.next)
                    h += n.hashCode();
            }
        }
        return h;
    }

    public String toString() {
        StringBuilder b = new StringBuilder("{");
        boolean first = true;
        Node[] t = table;
        if (t != null) {
            for (int i = 0; i < t.length; i++) {
                for (Node n = t[i]; n != null; n = n.next) {
                    if (!first)
                        b.append(", ");
                    first = false;
                    b.append(n.key == this ? "(this Map)" : String.valueOf(n.key));
                    b.append('=');
                    b.append(n.value == this ? "(this Map)" : String.valueOf(n.value));
                }
            }
        }
        return b.append('}').toString();
    }

    // Walks the live table: buckets 0 upward, each chain head to tail.
    final class HashIterator implements Iterator {
        Node next;
        Node current;
        int index;
        final int kind; // 0 entries, 1 keys, 2 values

        HashIterator(int kind) {
            this.kind = kind;
            advance(table);
        }

        private void advance(Node[] t) {
            if (t == null)
                return;
            while (next == null && index < t.length)
                next = t[index++];
        }

        public boolean hasNext() {
            return next != null;
        }

        public Object next() {
            Node n = next;
            if (n == null)
                throw new NoSuchElementException();
            current = n;
            next = n.next;
            advance(table);
            return kind == 0 ? n : kind == 1 ? n.key : n.value;
        }

        public void remove() {
            Node n = current;
            if (n == null)
                throw new IllegalStateException();
            current = null;
            unlink(n.key, false, null);
        }
    }

    final class KeySet extends AbstractSet {
        public Iterator iterator() {
            return new HashIterator(1);
        }

        public int size() {
            return size;
        }

        public boolean contains(Object o) {
            return containsKey(o);
        }

        public boolean remove(Object o) {
            return unlink(o, false, null) != null;
        }

        public void clear() {
            HashMap.this.clear();
        }
    }

    final class Values extends AbstractCollection {
        public Iterator iterator() {
            return new HashIterator(2);
        }

        public int size() {
            return size;
        }

        public boolean contains(Object o) {
            return containsValue(o);
        }

        public void clear() {
            HashMap.this.clear();
        }
    }

    final class EntrySet extends AbstractSet {
        public Iterator iterator() {
            return new HashIterator(0);
        }

        public int size() {
            return size;
        }

        public boolean contains(Object o) {
            if (!(o instanceof Map.Entry))
                return false;
            Map.Entry e = (Map.Entry) o;
            Node n = find(e.getKey());
            return n != null && same(n.value, e.getValue());
        }

        public boolean remove(Object o) {
            if (!(o instanceof Map.Entry))
                return false;
            Map.Entry e = (Map.Entry) o;
            return unlink(e.getKey(), true, e.getValue()) != null;
        }

        public void clear() {
            HashMap.this.clear();
        }
    }
}
