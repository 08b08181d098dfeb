package java.util;

// The VM's elementAt native reads elementData and elementCount directly.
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

    public int capacity() {
        return elementData.length;
    }

    public int size() {
        return elementCount;
    }

    public boolean isEmpty() {
        return elementCount == 0;
    }

    public synchronized native Object elementAt(int index);

    public synchronized void addElement(Object object) {
        ensureCapacity(elementCount + 1);
        elementData[elementCount++] = object;
    }
}
