package java.util;

// Walks the live vector from index 0, without a copy.
final class VectorEnumeration implements Enumeration {
    private final Vector v;
    private int i;

    VectorEnumeration(Vector v) {
        this.v = v;
    }

    public boolean hasMoreElements() {
        return i < v.elementCount;
    }

    public Object nextElement() {
        synchronized (v) {
            if (i < v.elementCount)
                return v.elementData[i++];
        }
        throw new NoSuchElementException("VectorEnumeration");
    }
}
