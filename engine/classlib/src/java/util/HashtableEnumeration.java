package java.util;

// Keys or values of a Hashtable, buckets from the highest index down. The VM's
// hasMoreElements native advances index and entry directly.
final class HashtableEnumeration implements Enumeration {
    final Hashtable.Entry[] table;
    final boolean keys;
    int index;
    Hashtable.Entry entry;

    HashtableEnumeration(Hashtable.Entry[] table, boolean keys) {
        this.table = table;
        this.keys = keys;
        this.index = table.length;
    }

    public native boolean hasMoreElements();

    public Object nextElement() {
        if (!hasMoreElements())
            throw new NoSuchElementException("HashtableEnumerator");
        Hashtable.Entry e = entry;
        entry = e.next;
        return keys ? e.key : e.value;
    }
}
