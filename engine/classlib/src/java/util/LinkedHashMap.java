package java.util;

// A map whose order is a doubly linked list from head to tail: insertion
// order, or access order when accessOrder is true. The keys are found
// through a private HashMap from key to list entry; the table this class
// inherits from HashMap is never used.
public class LinkedHashMap extends HashMap {
    private HashMap index;
    private final boolean accessOrder;
    private Entry head;
    private Entry tail;

    static final class Entry implements Map.Entry {
        final Object key;
        Object value;
        Entry before;
        Entry after;

        Entry(Object key, Object value) {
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

    public LinkedHashMap() {
        this(16, 0.75f, false);
    }

    public LinkedHashMap(int capacity) {
        this(capacity, 0.75f, false);
    }

    public LinkedHashMap(int capacity, float loadFactor) {
        this(capacity, loadFactor, false);
    }

    public LinkedHashMap(int capacity, float loadFactor, boolean accessOrder) {
        index = new HashMap(capacity, loadFactor);
        this.accessOrder = accessOrder;
    }

    public LinkedHashMap(Map m) {
        this(Math.max(16, 2 * m.size()), 0.75f, false);
        putAll(m);
    }

    private static boolean same(Object a, Object b) {
        return a == b || (a != null && a.equals(b));
    }

    private void append(Entry e) {
        e.before = tail;
        e.after = null;
        if (tail == null)
            head = e;
        else
            tail.after = e;
        tail = e;
    }

    private void detach(Entry e) {
        if (e.before == null)
            head = e.after;
        else
            e.before.after = e.after;
        if (e.after == null)
            tail = e.before;
        else
            e.after.before = e.before;
        e.before = null;
        e.after = null;
    }

    private void touch(Entry e) {
        if (accessOrder && e != tail) {
            detach(e);
            append(e);
        }
    }

    private Entry entry(Object key) {
        return (Entry) index.get(key);
    }

    private Entry unlink(Object key) {
        Entry e = (Entry) index.remove(key);
        if (e != null)
            detach(e);
        return e;
    }

    public int size() {
        return index.size();
    }

    public boolean isEmpty() {
        return index.isEmpty();
    }

    public boolean containsKey(Object key) {
        return index.containsKey(key);
    }

    public boolean containsValue(Object value) {
        for (Entry e = head; e != null; e = e.after) {
            if (same(value, e.value))
                return true;
        }
        return false;
    }

    public Object get(Object key) {
        Entry e = entry(key);
        if (e == null)
            return null;
        touch(e);
        return e.value;
    }

    public Object getOrDefault(Object key, Object defaultValue) {
        Entry e = entry(key);
        if (e == null)
            return defaultValue;
        touch(e);
        return e.value;
    }

    public Object put(Object key, Object value) {
        Entry e = entry(key);
        if (e != null) {
            Object old = e.value;
            e.value = value;
            touch(e);
            return old;
        }
        e = new Entry(key, value);
        index.put(key, e);
        append(e);
        Entry eldest = head;
        if (removeEldestEntry(eldest))
            unlink(eldest.key);
        return null;
    }

    public Object putIfAbsent(Object key, Object value) {
        Entry e = entry(key);
        if (e != null && e.value != null)
            return e.value;
        return put(key, value);
    }

    public Object remove(Object key) {
        Entry e = unlink(key);
        return e == null ? null : e.value;
    }

    public boolean remove(Object key, Object value) {
        Entry e = entry(key);
        if (e == null || !same(value, e.value))
            return false;
        unlink(key);
        return true;
    }

    public Object replace(Object key, Object value) {
        Entry e = entry(key);
        if (e == null)
            return null;
        Object old = e.value;
        e.value = value;
        return old;
    }

    public boolean replace(Object key, Object oldValue, Object newValue) {
        Entry e = entry(key);
        if (e == null || !same(oldValue, e.value))
            return false;
        e.value = newValue;
        return true;
    }

    public void putAll(Map m) {
        Iterator it = m.entrySet().iterator();
        while (it.hasNext()) {
            Map.Entry e = (Map.Entry) it.next();
            put(e.getKey(), e.getValue());
        }
    }

    public void clear() {
        index.clear();
        head = null;
        tail = null;
    }

    protected boolean removeEldestEntry(Map.Entry eldest) {
        return false;
    }

    public Set keySet() {
        return new AbstractSet() {
            public Iterator iterator() {
                return new LinkedIterator(0);
            }

            public int size() {
                return index.size();
            }

            public boolean contains(Object o) {
                return index.containsKey(o);
            }

            public boolean remove(Object o) {
                return unlink(o) != null;
            }

            public void clear() {
                LinkedHashMap.this.clear();
            }
        };
    }

    public Collection values() {
        return new AbstractCollection() {
            public Iterator iterator() {
                return new LinkedIterator(1);
            }

            public int size() {
                return index.size();
            }

            public boolean contains(Object o) {
                return containsValue(o);
            }

            public void clear() {
                LinkedHashMap.this.clear();
            }
        };
    }

    public Set entrySet() {
        return new AbstractSet() {
            public Iterator iterator() {
                return new LinkedIterator(2);
            }

            public int size() {
                return index.size();
            }

            public boolean contains(Object o) {
                if (!(o instanceof Map.Entry))
                    return false;
                Map.Entry m = (Map.Entry) o;
                Entry e = entry(m.getKey());
                return e != null && same(e.value, m.getValue());
            }

            public boolean remove(Object o) {
                if (!(o instanceof Map.Entry))
                    return false;
                Map.Entry m = (Map.Entry) o;
                return LinkedHashMap.this.remove(m.getKey(), m.getValue());
            }

            public void clear() {
                LinkedHashMap.this.clear();
            }
        };
    }

    // A map of the same class holding the entries in list order; the copy
    // does not ask removeEldestEntry, it only copies.
    public Object clone() {
        LinkedHashMap copy = (LinkedHashMap) super.clone();
        copy.index = new HashMap(Math.max(16, 2 * size()), 0.75f);
        copy.head = null;
        copy.tail = null;
        for (Entry e = head; e != null; e = e.after) {
            Entry c = new Entry(e.key, e.value);
            copy.index.put(e.key, c);
            copy.append(c);
        }
        return copy;
    }

    public boolean equals(Object o) {
        if (o == this)
            return true;
        if (!(o instanceof Map))
            return false;
        Map m = (Map) o;
        if (m.size() != size())
            return false;
        try {
            for (Entry e = head; e != null; e = e.after) {
                if (e.value == null) {
                    if (!(m.get(e.key) == null && m.containsKey(e.key)))
                        return false;
                } else if (!e.value.equals(m.get(e.key))) {
                    return false;
                }
            }
        } catch (ClassCastException x) {
            return false;
        } catch (NullPointerException x) {
            return false;
        }
        return true;
    }

    public int hashCode() {
        int h = 0;
        for (Entry e = head; e != null; e = e.after)
            h += e.hashCode();
        return h;
    }

    public String toString() {
        StringBuilder b = new StringBuilder("{");
        for (Entry e = head; e != null; e = e.after) {
            if (e != head)
                b.append(", ");
            b.append(e.key == this ? "(this Map)" : String.valueOf(e.key));
            b.append('=');
            b.append(e.value == this ? "(this Map)" : String.valueOf(e.value));
        }
        return b.append('}').toString();
    }

    // Walks the list from head to tail; remove() takes out the entry last
    // returned.
    final class LinkedIterator implements Iterator {
        final int kind; // 0 keys, 1 values, 2 entries
        Entry next;
        Entry last;

        LinkedIterator(int kind) {
            this.kind = kind;
            next = head;
        }

        public boolean hasNext() {
            return next != null;
        }

        public Object next() {
            Entry e = next;
            if (e == null)
                throw new NoSuchElementException();
            last = e;
            next = e.after;
            return kind == 0 ? e.key : kind == 1 ? e.value : (Object) e;
        }

        public void remove() {
            Entry e = last;
            if (e == null)
                throw new IllegalStateException();
            last = null;
            unlink(e.key);
        }
    }
}
