package java.util;

import java.lang.reflect.Array;

// An array list that implements List itself, without an abstract base.
public class ArrayList implements List {
    private Object[] data;
    private int size;

    public ArrayList() {
        this(10);
    }

    public ArrayList(int capacity) {
        if (capacity < 0)
            throw new IllegalArgumentException("Illegal Capacity: " + capacity);
        data = new Object[capacity];
    }

    public ArrayList(Collection c) {
        Object[] elements = c.toArray();
        data = new Object[Math.max(10, elements.length)];
        System.arraycopy(elements, 0, data, 0, elements.length);
        size = elements.length;
    }

    private void check(int index) {
        if (index < 0 || index >= size)
            throw new IndexOutOfBoundsException("Index: " + index + ", Size: " + size);
    }

    private void checkInsert(int index) {
        if (index < 0 || index > size)
            throw new IndexOutOfBoundsException("Index: " + index + ", Size: " + size);
    }

    public void ensureCapacity(int minimum) {
        if (minimum > data.length) {
            Object[] grown = new Object[Math.max(minimum, data.length * 2 + 1)];
            System.arraycopy(data, 0, grown, 0, size);
            data = grown;
        }
    }

    public void trimToSize() {
        if (size < data.length) {
            Object[] trimmed = new Object[size];
            System.arraycopy(data, 0, trimmed, 0, size);
            data = trimmed;
        }
    }

    public int size() {
        return size;
    }

    public boolean isEmpty() {
        return size == 0;
    }

    public boolean contains(Object o) {
        return indexOf(o) >= 0;
    }

    public int indexOf(Object o) {
        for (int i = 0; i < size; i++) {
            if (o == null ? data[i] == null : o.equals(data[i]))
                return i;
        }
        return -1;
    }

    public int lastIndexOf(Object o) {
        for (int i = size - 1; i >= 0; i--) {
            if (o == null ? data[i] == null : o.equals(data[i]))
                return i;
        }
        return -1;
    }

    public Object get(int index) {
        check(index);
        return data[index];
    }

    public Object set(int index, Object element) {
        check(index);
        Object old = data[index];
        data[index] = element;
        return old;
    }

    public boolean add(Object o) {
        ensureCapacity(size + 1);
        data[size++] = o;
        return true;
    }

    public void add(int index, Object element) {
        checkInsert(index);
        ensureCapacity(size + 1);
        System.arraycopy(data, index, data, index + 1, size - index);
        data[index] = element;
        size++;
    }

    public Object remove(int index) {
        check(index);
        Object old = data[index];
        int tail = size - index - 1;
        if (tail > 0)
            System.arraycopy(data, index + 1, data, index, tail);
        data[--size] = null;
        return old;
    }

    public boolean remove(Object o) {
        int i = indexOf(o);
        if (i < 0)
            return false;
        remove(i);
        return true;
    }

    public void clear() {
        for (int i = 0; i < size; i++)
            data[i] = null;
        size = 0;
    }

    public boolean containsAll(Collection c) {
        Iterator it = c.iterator();
        while (it.hasNext()) {
            if (!contains(it.next()))
                return false;
        }
        return true;
    }

    public boolean addAll(Collection c) {
        Object[] elements = c.toArray();
        ensureCapacity(size + elements.length);
        System.arraycopy(elements, 0, data, size, elements.length);
        size += elements.length;
        return elements.length != 0;
    }

    public boolean addAll(int index, Collection c) {
        checkInsert(index);
        Object[] elements = c.toArray();
        int n = elements.length;
        ensureCapacity(size + n);
        System.arraycopy(data, index, data, index + n, size - index);
        System.arraycopy(elements, 0, data, index, n);
        size += n;
        return n != 0;
    }

    // From the last element to the first, removing by index.
    public boolean removeAll(Collection c) {
        if (c == null)
            throw new NullPointerException();
        boolean changed = false;
        for (int i = size - 1; i >= 0; i--) {
            if (c.contains(data[i])) {
                remove(i);
                changed = true;
            }
        }
        return changed;
    }

    public boolean retainAll(Collection c) {
        if (c == null)
            throw new NullPointerException();
        boolean changed = false;
        for (int i = size - 1; i >= 0; i--) {
            if (!c.contains(data[i])) {
                remove(i);
                changed = true;
            }
        }
        return changed;
    }

    // A copy of the range, not a view.
    public List subList(int from, int to) {
        if (from < 0 || to > size || from > to)
            throw new IndexOutOfBoundsException();
        ArrayList part = new ArrayList(to - from);
        System.arraycopy(data, from, part.data, 0, to - from);
        part.size = to - from;
        return part;
    }

    public Object[] toArray() {
        Object[] copy = new Object[size];
        System.arraycopy(data, 0, copy, 0, size);
        return copy;
    }

    public Object[] toArray(Object[] a) {
        if (a.length < size)
            a = (Object[]) Array.newInstance(a.getClass().getComponentType(), size);
        System.arraycopy(data, 0, a, 0, size);
        if (a.length > size)
            a[size] = null;
        return a;
    }

    // Walks the live list; remove() takes out the element last returned.
    public Iterator iterator() {
        return new Iterator() {
            int cursor;
            int last = -1;

            public boolean hasNext() {
                return cursor < size;
            }

            public Object next() {
                if (cursor >= size)
                    throw new NoSuchElementException();
                last = cursor;
                return data[cursor++];
            }

            public void remove() {
                if (last < 0)
                    throw new IllegalStateException();
                ArrayList.this.remove(last);
                cursor = last;
                last = -1;
            }
        };
    }

    public boolean equals(Object o) {
        if (o == this)
            return true;
        if (!(o instanceof List))
            return false;
        Iterator it = ((List) o).iterator();
        for (int i = 0; i < size; i++) {
            if (!it.hasNext())
                return false;
            Object e = it.next();
            if (!(data[i] == null ? e == null : data[i].equals(e)))
                return false;
        }
        return !it.hasNext();
    }

    public int hashCode() {
        int h = 1;
        for (int i = 0; i < size; i++)
            h = 31 * h + (data[i] == null ? 0 : data[i].hashCode());
        return h;
    }

    public String toString() {
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < size; i++) {
            if (i > 0)
                b.append(", ");
            b.append(data[i] == this ? "(this Collection)" : String.valueOf(data[i]));
        }
        return b.append(']').toString();
    }
}
