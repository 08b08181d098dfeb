package java.util;

// A set stored as the keys of a HashMap, every value the one marker PRESENT.
public class HashSet extends AbstractSet implements Set, Cloneable {
    private static final Object PRESENT = new Object();

    private HashMap map;

    public HashSet() {
        map = new HashMap();
    }

    public HashSet(int capacity) {
        map = new HashMap(capacity);
    }

    public HashSet(int capacity, float loadFactor) {
        map = new HashMap(capacity, loadFactor);
    }

    public HashSet(Collection c) {
        map = new HashMap(Math.max((int) (c.size() / 0.75f) + 1, 16));
        addAll(c);
    }

    public Iterator iterator() {
        return map.keySet().iterator();
    }

    public int size() {
        return map.size();
    }

    public boolean isEmpty() {
        return map.isEmpty();
    }

    public boolean contains(Object o) {
        return map.containsKey(o);
    }

    public boolean add(Object o) {
        return map.put(o, PRESENT) == null;
    }

    public boolean remove(Object o) {
        return map.remove(o) == PRESENT;
    }

    public void clear() {
        map.clear();
    }

    public Object clone() {
        try {
            HashSet copy = (HashSet) super.clone();
            copy.map = (HashMap) map.clone();
            return copy;
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
    }
}
