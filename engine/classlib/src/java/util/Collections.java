package java.util;

public class Collections {
    private Collections() {
    }

    public static boolean addAll(Collection c, Object... elements) {
        boolean changed = false;
        for (int i = 0; i < elements.length; i++) {
            if (c.add(elements[i]))
                changed = true;
        }
        return changed;
    }

    public static void reverse(List list) {
        for (int i = 0, j = list.size() - 1; i < j; i++, j--)
            swap(list, i, j);
    }

    public static void swap(List list, int i, int j) {
        list.set(i, list.set(j, list.get(i)));
    }

    // Natural order, stable: the elements go through Arrays.sort and are
    // written back with set.
    public static void sort(List list) {
        Object[] a = list.toArray();
        Arrays.sort(a);
        for (int i = 0; i < a.length; i++)
            list.set(i, a[i]);
    }

    // A new, empty and modifiable list.
    public static List emptyList() {
        return new ArrayList();
    }

    // Returns its argument: the library's lists do no locking of their own.
    public static List synchronizedList(List list) {
        return list;
    }

    public static Collection synchronizedCollection(Collection c) {
        return c;
    }
}
