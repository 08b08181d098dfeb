package java.nio;

// Position, limit, capacity and mark of every buffer; the elements are the
// subclasses' business.
public abstract class Buffer {
    final int capacity;
    int limit;
    int position;
    int mark = -1;

    Buffer(int mark, int position, int limit, int capacity) {
        this.capacity = capacity;
        this.limit = limit;
        this.position = position;
        this.mark = mark;
    }

    public final int capacity() {
        return capacity;
    }

    public final int position() {
        return position;
    }

    public Buffer position(int p) {
        if (p < 0 || p > limit)
            throw new IllegalArgumentException("Bad position " + p);
        if (mark > p)
            mark = -1;
        position = p;
        return this;
    }

    public final int limit() {
        return limit;
    }

    public Buffer limit(int l) {
        if (l < 0 || l > capacity)
            throw new IllegalArgumentException("Bad limit " + l);
        limit = l;
        if (position > l)
            position = l;
        if (mark > l)
            mark = -1;
        return this;
    }

    public Buffer mark() {
        mark = position;
        return this;
    }

    public Buffer reset() {
        if (mark < 0)
            throw new InvalidMarkException();
        position = mark;
        return this;
    }

    public Buffer clear() {
        position = 0;
        limit = capacity;
        mark = -1;
        return this;
    }

    public Buffer flip() {
        limit = position;
        position = 0;
        mark = -1;
        return this;
    }

    public Buffer rewind() {
        position = 0;
        mark = -1;
        return this;
    }

    public final int remaining() {
        int r = limit - position;
        return r > 0 ? r : 0;
    }

    public final boolean hasRemaining() {
        return position < limit;
    }

    public boolean isReadOnly() {
        return false;
    }

    public boolean isDirect() {
        return false;
    }

    public String toString() {
        return getClass().getName() + "[pos=" + position + " lim=" + limit + " cap=" + capacity + "]";
    }

    // Relative access of n elements: the old position, which then moves on.
    final int nextGet(int n) {
        if (limit - position < n)
            throw new BufferUnderflowException();
        int p = position;
        position = p + n;
        return p;
    }

    final int nextPut(int n) {
        if (limit - position < n)
            throw new BufferOverflowException();
        int p = position;
        position = p + n;
        return p;
    }

    final int checkIndex(int i) {
        if (i < 0 || i >= limit)
            throw new IndexOutOfBoundsException("Index: " + i);
        return i;
    }

    static void checkBounds(int off, int len, int size) {
        if (off < 0 || len < 0 || off > size - len)
            throw new IndexOutOfBoundsException();
    }
}
