package java.util;

// Growable array. The VM's elementAt native reads elementData and
// elementCount directly, so their names, types and meaning are fixed.
// A Vector is not a List: games of the CLDC era know it only by itself.
public class Vector {
    protected Object[] elementData;
    protected int elementCount;
    protected int capacityIncrement;

    public Vector() {
        this(10);
    }

    public Vector(int capacity) {
        this(capacity, 0);
    }

    public Vector(int capacity, int increment) {
        if (capacity < 0)
            throw new IllegalArgumentException();
        elementData = new Object[capacity];
        capacityIncrement = increment;
    }

    public synchronized void copyInto(Object[] array) {
        System.arraycopy(elementData, 0, array, 0, elementCount);
    }

    public synchronized void trimToSize() {
        if (elementCount < elementData.length) {
            Object[] trimmed = new Object[elementCount];
            System.arraycopy(elementData, 0, trimmed, 0, elementCount);
            elementData = trimmed;
        }
    }

    public synchronized void ensureCapacity(int minimum) {
        if (minimum > elementData.length) {
            int length = capacityIncrement > 0 ? elementData.length + capacityIncrement : elementData.length * 2;
            if (length < minimum)
                length = minimum;
            Object[] grown = new Object[length];
            System.arraycopy(elementData, 0, grown, 0, elementCount);
            elementData = grown;
        }
    }

    public synchronized void setSize(int size) {
        if (size > elementCount)
            ensureCapacity(size);
        for (int i = size; i < elementCount; i++)
            elementData[i] = null;
        elementCount = size;
    }

    public int capacity() {
        return elementData.length;
    }

    public int size() {
        return elementCount;
    }

    public boolean isEmpty() {
        return elementCount == 0;
    }

    public synchronized Enumeration elements() {
        return new VectorEnumeration(this);
    }

    public boolean contains(Object o) {
        return indexOf(o, 0) >= 0;
    }

    public int indexOf(Object o) {
        return indexOf(o, 0);
    }

    public synchronized int indexOf(Object o, int index) {
        for (int i = index; i < elementCount; i++) {
            if (o == null ? elementData[i] == null : o.equals(elementData[i]))
                return i;
        }
        return -1;
    }

    public int lastIndexOf(Object o) {
        return lastIndexOf(o, elementCount - 1);
    }

    public synchronized int lastIndexOf(Object o, int index) {
        if (index >= elementCount)
            throw new IndexOutOfBoundsException(index + " >= " + elementCount);
        for (int i = index; i >= 0; i--) {
            if (o == null ? elementData[i] == null : o.equals(elementData[i]))
                return i;
        }
        return -1;
    }

    public synchronized native Object elementAt(int index);

    public synchronized Object firstElement() {
        if (elementCount == 0)
            throw new NoSuchElementException();
        return elementData[0];
    }

    public synchronized Object lastElement() {
        if (elementCount == 0)
            throw new NoSuchElementException();
        return elementData[elementCount - 1];
    }

    public synchronized void setElementAt(Object o, int index) {
        if (index >= elementCount)
            throw new ArrayIndexOutOfBoundsException(index + " >= " + elementCount);
        elementData[index] = o;
    }

    public synchronized void removeElementAt(int index) {
        if (index < 0 || index >= elementCount)
            throw new ArrayIndexOutOfBoundsException(index);
        int tail = elementCount - index - 1;
        if (tail > 0)
            System.arraycopy(elementData, index + 1, elementData, index, tail);
        elementData[--elementCount] = null;
    }

    public synchronized void insertElementAt(Object o, int index) {
        if (index < 0 || index > elementCount)
            throw new ArrayIndexOutOfBoundsException(index + " > " + elementCount);
        ensureCapacity(elementCount + 1);
        System.arraycopy(elementData, index, elementData, index + 1, elementCount - index);
        elementData[index] = o;
        elementCount++;
    }

    public synchronized void addElement(Object o) {
        ensureCapacity(elementCount + 1);
        elementData[elementCount++] = o;
    }

    public synchronized boolean removeElement(Object o) {
        int i = indexOf(o, 0);
        if (i < 0)
            return false;
        removeElementAt(i);
        return true;
    }

    public synchronized void removeAllElements() {
        for (int i = 0; i < elementCount; i++)
            elementData[i] = null;
        elementCount = 0;
    }

    public synchronized Object get(int index) {
        if (index < 0 || index >= elementCount)
            throw new ArrayIndexOutOfBoundsException(index);
        return elementData[index];
    }

    public synchronized Object set(int index, Object o) {
        if (index < 0 || index >= elementCount)
            throw new ArrayIndexOutOfBoundsException(index);
        Object old = elementData[index];
        elementData[index] = o;
        return old;
    }

    public synchronized boolean add(Object o) {
        addElement(o);
        return true;
    }

    public void add(int index, Object o) {
        insertElementAt(o, index);
    }

    public synchronized Object remove(int index) {
        if (index < 0 || index >= elementCount)
            throw new ArrayIndexOutOfBoundsException(index);
        Object old = elementData[index];
        removeElementAt(index);
        return old;
    }

    public boolean remove(Object o) {
        return removeElement(o);
    }

    public void clear() {
        removeAllElements();
    }

    public synchronized Object[] toArray() {
        Object[] copy = new Object[elementCount];
        System.arraycopy(elementData, 0, copy, 0, elementCount);
        return copy;
    }

    // Walks the live vector; remove() takes out the element last returned.
    public synchronized Iterator iterator() {
        return new Iterator() {
            int cursor;
            int last = -1;

            public boolean hasNext() {
                return cursor < elementCount;
            }

            public Object next() {
                synchronized (Vector.this) {
                    if (cursor >= elementCount)
                        throw new NoSuchElementException();
                    last = cursor;
                    return elementData[cursor++];
                }
            }

            public void remove() {
                if (last < 0)
                    throw new IllegalStateException();
                removeElementAt(last);
                cursor = last;
                last = -1;
            }
        };
    }

    public synchronized String toString() {
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < elementCount; i++) {
            if (i > 0)
                b.append(", ");
            b.append(String.valueOf(elementData[i]));
        }
        return b.append(']').toString();
    }
}
