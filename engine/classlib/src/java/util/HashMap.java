package java.util;

// Chained hash map over a power-of-two table; the order of keys in a bucket
// is insertion order, as in Java SE 8 without tree bins.
public class HashMap implements Map, Cloneable {
    static final int MAX = 1073741824;

    private Node[] table;
    private int size;
    // Before the first insertion: the initial capacity (0 meaning 16).
    private int threshold;
    private final float loadFactor;

    static final class Node {
        final Object key;
        final int hash;
        Object value;
        Node next;

        Node(int hash, Object key, Object value) {
            this.hash = hash;
            this.key = key;
            this.value = value;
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
        if (capacity > MAX)
            capacity = MAX;
        int n = 1;
        while (n < capacity)
            n <<= 1;
        threshold = n;
    }

    private static int hash(Object key) {
        if (key == null)
            return 0;
        int h = key.hashCode();
        return h ^ (h >>> 16);
    }

    private Node find(Object key) {
        if (table == null)
            return null;
        int h = hash(key);
        for (Node n = table[h & (table.length - 1)]; n != null; n = n.next) {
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

    public Object get(Object key) {
        Node n = find(key);
        return n == null ? null : n.value;
    }

    public Object put(Object key, Object value) {
        Node existing = find(key);
        if (existing != null) {
            Object old = existing.value;
            existing.value = value;
            return old;
        }
        if (table == null)
            resize();
        int h = hash(key);
        int index = h & (table.length - 1);
        Node node = new Node(h, key, value);
        if (table[index] == null) {
            table[index] = node;
        } else {
            Node tail = table[index];
            while (tail.next != null)
                tail = tail.next;
            tail.next = node;
        }
        if (++size > threshold)
            resize();
        return null;
    }

    public Object remove(Object key) {
        if (table == null)
            return null;
        int h = hash(key);
        int index = h & (table.length - 1);
        Node previous = null;
        for (Node n = table[index]; n != null; previous = n, n = n.next) {
            if (n.hash == h && (n.key == key || (key != null && key.equals(n.key)))) {
                if (previous == null)
                    table[index] = n.next;
                else
                    previous.next = n.next;
                size--;
                return n.value;
            }
        }
        return null;
    }

    public void clear() {
        if (table != null) {
            for (int i = 0; i < table.length; i++)
                table[i] = null;
        }
        size = 0;
    }
}
