package java.util;

public abstract class AbstractSet extends AbstractCollection implements Set {
    protected AbstractSet() {
    }

    public boolean equals(Object o) {
        if (o == this)
            return true;
        if (!(o instanceof Set))
            return false;
        Collection c = (Collection) o;
        if (c.size() != size())
            return false;
        try {
            return containsAll(c);
        } catch (ClassCastException e) {
            return false;
        } catch (NullPointerException e) {
            return false;
        }
    }

    public int hashCode() {
        int h = 0;
        Iterator it = iterator();
        while (it.hasNext()) {
            Object e = it.next();
            if (e != null)
                h += e.hashCode();
        }
        return h;
    }

    // Walks whichever side is smaller.
    public boolean removeAll(Collection c) {
        if (c == null)
            throw new NullPointerException();
        boolean changed = false;
        if (size() > c.size()) {
            Iterator it = c.iterator();
            while (it.hasNext()) {
                if (remove(it.next()))
                    changed = true;
            }
        } else {
            Iterator it = iterator();
            while (it.hasNext()) {
                if (c.contains(it.next())) {
                    it.remove();
                    changed = true;
                }
            }
        }
        return changed;
    }
}
