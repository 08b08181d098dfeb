package java.util;

// Every member is abstract: an implementing class supplies all of them.
public interface Map {
    int size();

    boolean isEmpty();

    boolean containsKey(Object key);

    boolean containsValue(Object value);

    Object get(Object key);

    Object put(Object key, Object value);

    Object remove(Object key);

    void putAll(Map m);

    void clear();

    Set keySet();

    Collection values();

    Set entrySet();

    Object getOrDefault(Object key, Object defaultValue);

    Object putIfAbsent(Object key, Object value);

    interface Entry {
        Object getKey();

        Object getValue();

        Object setValue(Object value);
    }
}
