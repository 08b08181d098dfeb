package java.nio;

// A byte buffer over a heap array. Multi-byte values are read and written
// byte by byte in the buffer's order, big-endian unless set otherwise.
public class ByteBuffer extends Buffer implements Comparable {
    final byte[] hb;
    final int offset;
    boolean bigEndian = true;

    ByteBuffer(byte[] hb, int offset, int mark, int position, int limit, int capacity) {
        super(mark, position, limit, capacity);
        this.hb = hb;
        this.offset = offset;
    }

    public static ByteBuffer allocate(int capacity) {
        if (capacity < 0)
            throw new IllegalArgumentException("Negative capacity: " + capacity);
        return new ByteBuffer(new byte[capacity], 0, -1, 0, capacity, capacity);
    }

    public static ByteBuffer allocateDirect(int capacity) {
        return allocate(capacity);
    }

    public static ByteBuffer wrap(byte[] array) {
        return wrap(array, 0, array.length);
    }

    public static ByteBuffer wrap(byte[] array, int off, int len) {
        checkBounds(off, len, array.length);
        return new ByteBuffer(array, 0, -1, off, off + len, array.length);
    }

    public ByteBuffer slice() {
        int r = remaining();
        return new ByteBuffer(hb, offset + position, -1, 0, r, r);
    }

    public ByteBuffer duplicate() {
        return new ByteBuffer(hb, offset, mark, position, limit, capacity);
    }

    // There are no read-only buffers: this is a duplicate that still writes.
    public ByteBuffer asReadOnlyBuffer() {
        return duplicate();
    }

    public ByteBuffer compact() {
        int r = remaining();
        System.arraycopy(hb, offset + position, hb, offset, r);
        position = r;
        limit = capacity;
        mark = -1;
        return this;
    }

    public final ByteOrder order() {
        return bigEndian ? ByteOrder.BIG_ENDIAN : ByteOrder.LITTLE_ENDIAN;
    }

    public final ByteBuffer order(ByteOrder order) {
        bigEndian = order != ByteOrder.LITTLE_ENDIAN;
        return this;
    }

    public final boolean hasArray() {
        return true;
    }

    public final byte[] array() {
        return hb;
    }

    public final int arrayOffset() {
        return offset;
    }

    public ByteBuffer position(int p) {
        super.position(p);
        return this;
    }

    public ByteBuffer limit(int l) {
        super.limit(l);
        return this;
    }

    public ByteBuffer mark() {
        super.mark();
        return this;
    }

    public ByteBuffer reset() {
        super.reset();
        return this;
    }

    public ByteBuffer clear() {
        super.clear();
        return this;
    }

    public ByteBuffer flip() {
        super.flip();
        return this;
    }

    public ByteBuffer rewind() {
        super.rewind();
        return this;
    }

    public byte get() {
        return hb[offset + nextGet(1)];
    }

    public byte get(int i) {
        return hb[offset + checkIndex(i)];
    }

    public ByteBuffer get(byte[] dst) {
        return get(dst, 0, dst.length);
    }

    public ByteBuffer get(byte[] dst, int off, int len) {
        checkBounds(off, len, dst.length);
        System.arraycopy(hb, offset + nextGet(len), dst, off, len);
        return this;
    }

    public ByteBuffer put(byte b) {
        hb[offset + nextPut(1)] = b;
        return this;
    }

    public ByteBuffer put(int i, byte b) {
        hb[offset + checkIndex(i)] = b;
        return this;
    }

    public final ByteBuffer put(byte[] src) {
        return put(src, 0, src.length);
    }

    public ByteBuffer put(byte[] src, int off, int len) {
        checkBounds(off, len, src.length);
        System.arraycopy(src, off, hb, offset + nextPut(len), len);
        return this;
    }

    // All remaining bytes of src, or nothing at all when they do not fit.
    public ByteBuffer put(ByteBuffer src) {
        if (src == this)
            throw new IllegalArgumentException("The source buffer is this buffer");
        int n = src.remaining();
        if (n > remaining())
            throw new BufferOverflowException();
        System.arraycopy(src.hb, src.offset + src.position, hb, offset + position, n);
        src.position += n;
        position += n;
        return this;
    }

    // Absolute multi-byte access needs the whole value below the limit.
    private int at(int i, int size) {
        if (i < 0 || i > limit - size)
            throw new IndexOutOfBoundsException("Index: " + i);
        return offset + i;
    }

    private long load(int at, int size) {
        long v = 0;
        if (bigEndian) {
            for (int k = 0; k < size; k++)
                v = (v << 8) | (hb[at + k] & 0xFF);
        } else {
            for (int k = size - 1; k >= 0; k--)
                v = (v << 8) | (hb[at + k] & 0xFF);
        }
        return v;
    }

    private void store(int at, int size, long v) {
        if (bigEndian) {
            for (int k = size - 1; k >= 0; k--) {
                hb[at + k] = (byte) v;
                v >>= 8;
            }
        } else {
            for (int k = 0; k < size; k++) {
                hb[at + k] = (byte) v;
                v >>= 8;
            }
        }
    }

    public short getShort() {
        return (short) load(offset + nextGet(2), 2);
    }

    public short getShort(int i) {
        return (short) load(at(i, 2), 2);
    }

    public ByteBuffer putShort(short v) {
        store(offset + nextPut(2), 2, v);
        return this;
    }

    public ByteBuffer putShort(int i, short v) {
        store(at(i, 2), 2, v);
        return this;
    }

    public char getChar() {
        return (char) load(offset + nextGet(2), 2);
    }

    public char getChar(int i) {
        return (char) load(at(i, 2), 2);
    }

    public ByteBuffer putChar(char v) {
        store(offset + nextPut(2), 2, v);
        return this;
    }

    public ByteBuffer putChar(int i, char v) {
        store(at(i, 2), 2, v);
        return this;
    }

    public int getInt() {
        return (int) load(offset + nextGet(4), 4);
    }

    public int getInt(int i) {
        return (int) load(at(i, 4), 4);
    }

    public ByteBuffer putInt(int v) {
        store(offset + nextPut(4), 4, v);
        return this;
    }

    public ByteBuffer putInt(int i, int v) {
        store(at(i, 4), 4, v);
        return this;
    }

    public long getLong() {
        return load(offset + nextGet(8), 8);
    }

    public long getLong(int i) {
        return load(at(i, 8), 8);
    }

    public ByteBuffer putLong(long v) {
        store(offset + nextPut(8), 8, v);
        return this;
    }

    public ByteBuffer putLong(int i, long v) {
        store(at(i, 8), 8, v);
        return this;
    }

    public float getFloat() {
        return Float.intBitsToFloat(getInt());
    }

    public float getFloat(int i) {
        return Float.intBitsToFloat(getInt(i));
    }

    public ByteBuffer putFloat(float v) {
        return putInt(Float.floatToIntBits(v));
    }

    public ByteBuffer putFloat(int i, float v) {
        return putInt(i, Float.floatToIntBits(v));
    }

    public double getDouble() {
        return Double.longBitsToDouble(getLong());
    }

    public double getDouble(int i) {
        return Double.longBitsToDouble(getLong(i));
    }

    public ByteBuffer putDouble(double v) {
        return putLong(Double.doubleToLongBits(v));
    }

    public ByteBuffer putDouble(int i, double v) {
        return putLong(i, Double.doubleToLongBits(v));
    }

    // Views start at the current position and keep the order the buffer
    // has now.
    public ShortBuffer asShortBuffer() {
        int n = remaining() >> 1;
        return new ShortBuffer(hb, offset + position, -1, 0, n, n, bigEndian);
    }

    public CharBuffer asCharBuffer() {
        int n = remaining() >> 1;
        return new CharBuffer(hb, offset + position, -1, 0, n, n, bigEndian);
    }

    public IntBuffer asIntBuffer() {
        int n = remaining() >> 2;
        return new IntBuffer(hb, offset + position, -1, 0, n, n, bigEndian);
    }

    public LongBuffer asLongBuffer() {
        int n = remaining() >> 3;
        return new LongBuffer(hb, offset + position, -1, 0, n, n, bigEndian);
    }

    public FloatBuffer asFloatBuffer() {
        int n = remaining() >> 2;
        return new FloatBuffer(hb, offset + position, -1, 0, n, n, bigEndian);
    }

    public DoubleBuffer asDoubleBuffer() {
        int n = remaining() >> 3;
        return new DoubleBuffer(hb, offset + position, -1, 0, n, n, bigEndian);
    }

    // The remaining bytes pairwise as signed bytes, then the counts.
    public int compareTo(ByteBuffer that) {
        int n = remaining();
        int m = that.remaining();
        int common = Math.min(n, m);
        for (int k = 0; k < common; k++) {
            byte a = hb[offset + position + k];
            byte b = that.hb[that.offset + that.position + k];
            if (a != b)
                return a < b ? -1 : 1;
        }
        return n - m;
    }

    public int compareTo(Object that) {
        return compareTo((ByteBuffer) that);
    }

    public boolean equals(Object o) {
        return o instanceof ByteBuffer && compareTo((ByteBuffer) o) == 0;
    }

    public int hashCode() {
        int h = 1;
        for (int i = limit - 1; i >= position; i--)
            h = 31 * h + hb[offset + i];
        return h;
    }
}
