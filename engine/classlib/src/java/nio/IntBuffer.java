package java.nio;

// A view of int values over the byte array of a ByteBuffer: element i is
// the 4 bytes from base + i * 4, in the view's fixed byte order.
public class IntBuffer extends Buffer {
    private final byte[] hb;
    private final int base;
    private final boolean bigEndian;

    IntBuffer(byte[] hb, int base, int mark, int position, int limit, int capacity, boolean bigEndian) {
        super(mark, position, limit, capacity);
        this.hb = hb;
        this.base = base;
        this.bigEndian = bigEndian;
    }

    private long load(int i) {
        int at = base + i * 4;
        long v = 0;
        if (bigEndian) {
            for (int k = 0; k < 4; k++)
                v = (v << 8) | (hb[at + k] & 0xFF);
        } else {
            for (int k = 4 - 1; k >= 0; k--)
                v = (v << 8) | (hb[at + k] & 0xFF);
        }
        return v;
    }

    private void store(int i, long v) {
        int at = base + i * 4;
        if (bigEndian) {
            for (int k = 4 - 1; k >= 0; k--) {
                hb[at + k] = (byte) v;
                v >>= 8;
            }
        } else {
            for (int k = 0; k < 4; k++) {
                hb[at + k] = (byte) v;
                v >>= 8;
            }
        }
    }

    public final ByteOrder order() {
        return bigEndian ? ByteOrder.BIG_ENDIAN : ByteOrder.LITTLE_ENDIAN;
    }

    public final boolean hasArray() {
        return false;
    }

    public IntBuffer slice() {
        int r = remaining();
        return new IntBuffer(hb, base + position * 4, -1, 0, r, r, bigEndian);
    }

    public IntBuffer duplicate() {
        return new IntBuffer(hb, base, mark, position, limit, capacity, bigEndian);
    }

    public int get() {
        int i = nextGet(1);
        return (int) load(i);
    }

    public int get(int index) {
        int i = checkIndex(index);
        return (int) load(i);
    }

    public IntBuffer get(int[] dst) {
        return get(dst, 0, dst.length);
    }

    public IntBuffer get(int[] dst, int off, int len) {
        checkBounds(off, len, dst.length);
        int first = nextGet(len);
        for (int k = 0; k < len; k++) {
            int i = first + k;
            dst[off + k] = (int) load(i);
        }
        return this;
    }

    public IntBuffer put(int v) {
        store(nextPut(1), v);
        return this;
    }

    public IntBuffer put(int index, int v) {
        store(checkIndex(index), v);
        return this;
    }

    public final IntBuffer put(int[] src) {
        return put(src, 0, src.length);
    }

    public IntBuffer put(int[] src, int off, int len) {
        checkBounds(off, len, src.length);
        int first = nextPut(len);
        for (int k = 0; k < len; k++) {
            int v = src[off + k];
            store(first + k, v);
        }
        return this;
    }
}
