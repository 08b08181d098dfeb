package java.util;

public interface Map {
    int size();

    boolean isEmpty();

    boolean containsKey(Object key);

    Object get(Object key);

    Object put(Object key, Object value);

    Object remove(Object key);

    void clear();
}
