package java.util;

import java.lang.reflect.Array;

// Everything a collection needs built on iterator() and size().
public abstract class AbstractCollection implements Collection {
    protected AbstractCollection() {
    }

    public abstract Iterator iterator();

    public abstract int size();

    public boolean isEmpty() {
        return size() == 0;
    }

    public boolean contains(Object o) {
        Iterator it = iterator();
        while (it.hasNext()) {
            Object e = it.next();
            if (o == null ? e == null : o.equals(e))
                return true;
        }
        return false;
    }

    public Object[] toArray() {
        Object[] r = new Object[size()];
        Iterator it = iterator();
        int n = 0;
        while (it.hasNext()) {
            if (n == r.length)
                r = grow(r, n);
            r[n++] = it.next();
        }
        return n == r.length ? r : Arrays.copyOf(r, n);
    }

    public Object[] toArray(Object[] a) {
        int size = size();
        Object[] r = a.length >= size ? a : (Object[]) Array.newInstance(a.getClass().getComponentType(), size);
        Iterator it = iterator();
        int n = 0;
        while (it.hasNext()) {
            if (n == r.length)
                r = grow(r, n);
            r[n++] = it.next();
        }
        if (r == a) {
            if (n < a.length)
                a[n] = null;
            return a;
        }
        return n == r.length ? r : Arrays.copyOf(r, n);
    }

    // The iterator gave more than size() promised: keep everything it gives.
    private static Object[] grow(Object[] r, int n) {
        return Arrays.copyOf(r, n * 2 + 1);
    }

    public boolean add(Object o) {
        throw new UnsupportedOperationException();
    }

    public boolean remove(Object o) {
        Iterator it = iterator();
        while (it.hasNext()) {
            Object e = it.next();
            if (o == null ? e == null : o.equals(e)) {
                it.remove();
                return true;
            }
        }
        return false;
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
        boolean changed = false;
        Iterator it = c.iterator();
        while (it.hasNext()) {
            if (add(it.next()))
                changed = true;
        }
        return changed;
    }

    public boolean removeAll(Collection c) {
        if (c == null)
            throw new NullPointerException();
        boolean changed = false;
        Iterator it = iterator();
        while (it.hasNext()) {
            if (c.contains(it.next())) {
                it.remove();
                changed = true;
            }
        }
        return changed;
    }

    public boolean retainAll(Collection c) {
        if (c == null)
            throw new NullPointerException();
        boolean changed = false;
        Iterator it = iterator();
        while (it.hasNext()) {
            if (!c.contains(it.next())) {
                it.remove();
                changed = true;
            }
        }
        return changed;
    }

    public void clear() {
        Iterator it = iterator();
        while (it.hasNext()) {
            it.next();
            it.remove();
        }
    }

    public String toString() {
        Iterator it = iterator();
        if (!it.hasNext())
            return "[]";
        StringBuilder b = new StringBuilder("[");
        for (;;) {
            Object e = it.next();
            b.append(e == this ? "(this Collection)" : String.valueOf(e));
            if (!it.hasNext())
                return b.append(']').toString();
            b.append(", ");
        }
    }
}
