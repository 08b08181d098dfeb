package java.util;

// Chained hash table. The VM's find native walks table and the Entry chains
// directly; findSlow is its fallback and must answer the same. A Hashtable is
// not a Map and has no iterator, as in CLDC.
public class Hashtable {
    private Entry[] table;
    private int count;
    private int threshold;

    static final class Entry {
        final int hash;
        final Object key;
        Object value;
        Entry next;

        Entry(int hash, Object key, Object value, Entry next) {
            this.hash = hash;
            this.key = key;
            this.value = value;
            this.next = next;
        }
    }

    public Hashtable() {
        this(11);
    }

    public Hashtable(int capacity) {
        if (capacity < 0)
            throw new IllegalArgumentException();
        if (capacity == 0)
            capacity = 1;
        table = new Entry[capacity];
        threshold = capacity * 3 / 4;
    }

    public int size() {
        return count;
    }

    public boolean isEmpty() {
        return count == 0;
    }

    public synchronized Enumeration keys() {
        return new HashtableEnumeration(table, true);
    }

    public synchronized Enumeration elements() {
        return new HashtableEnumeration(table, false);
    }

    // Buckets from the last to the first, as the enumerations go.
    public synchronized boolean contains(Object value) {
        if (value == null)
            throw new NullPointerException();
        Entry[] t = table;
        for (int i = t.length - 1; i >= 0; i--) {
            for (Entry e = t[i]; e != null; e = e.next) {
                if (e.value.equals(value))
                    return true;
            }
        }
        return false;
    }

    private native Entry find(Object key);

    Entry findSlow(Object key) {
        int hash = key.hashCode();
        Entry[] t = table;
        for (Entry e = t[(hash & 0x7FFFFFFF) % t.length]; e != null; e = e.next) {
            if (e.hash == hash && e.key.equals(key))
                return e;
        }
        return null;
    }

    public synchronized boolean containsKey(Object key) {
        return find(key) != null;
    }

    public synchronized Object get(Object key) {
        Entry e = find(key);
        return e == null ? null : e.value;
    }

    public synchronized Object put(Object key, Object value) {
        if (value == null)
            throw new NullPointerException();
        Entry e = find(key);
        if (e != null) {
            Object old = e.value;
            e.value = value;
            return old;
        }
        if (count >= threshold)
            rehash();
        int hash = key.hashCode();
        int index = (hash & 0x7FFFFFFF) % table.length;
        table[index] = new Entry(hash, key, value, table[index]);
        count++;
        return null;
    }

    public synchronized Object remove(Object key) {
        int hash = key.hashCode();
        Entry[] t = table;
        int index = (hash & 0x7FFFFFFF) % t.length;
        Entry previous = null;
        for (Entry e = t[index]; e != null; previous = e, e = e.next) {
            if (e.hash == hash && e.key.equals(key)) {
                if (previous == null)
                    t[index] = e.next;
                else
                    previous.next = e.next;
                count--;
                return e.value;
            }
        }
        return null;
    }

    public synchronized void clear() {
        Entry[] t = table;
        for (int i = 0; i < t.length; i++)
            t[i] = null;
        count = 0;
    }

    // Buckets from 0 upward, unlike the enumerations.
    public synchronized String toString() {
        StringBuilder b = new StringBuilder("{");
        boolean first = true;
        Entry[] t = table;
        for (int i = 0; i < t.length; i++) {
            for (Entry e = t[i]; e != null; e = e.next) {
                if (!first)
                    b.append(", ");
                first = false;
                b.append(String.valueOf(e.key)).append('=').append(String.valueOf(e.value));
            }
        }
        return b.append('}').toString();
    }

    // Old buckets from the last to the first, each chain from its head, every
    // entry pushed onto the head of its new bucket.
    protected void rehash() {
        Entry[] old = table;
        int length = old.length * 2 + 1;
        Entry[] grown = new Entry[length];
        threshold = length * 3 / 4;
        for (int i = old.length - 1; i >= 0; i--) {
            for (Entry e = old[i]; e != null;) {
                Entry next = e.next;
                int index = (e.hash & 0x7FFFFFFF) % length;
                e.next = grown[index];
                grown[index] = e;
                e = next;
            }
        }
        table = grown;
    }
}
