package java.util;

public interface List extends Collection {
    Object get(int index);

    Object set(int index, Object element);

    void add(int index, Object element);

    Object remove(int index);

    int indexOf(Object o);

    int lastIndexOf(Object o);

    List subList(int from, int to);

    boolean addAll(int index, Collection c);
}
