package java.nio;

// A view of short values over the byte array of a ByteBuffer: element i is
// the 2 bytes from base + i * 2, in the view's fixed byte order.
public class ShortBuffer extends Buffer {
    private final byte[] hb;
    private final int base;
    private final boolean bigEndian;

    ShortBuffer(byte[] hb, int base, int mark, int position, int limit, int capacity, boolean bigEndian) {
        super(mark, position, limit, capacity);
        this.hb = hb;
        this.base = base;
        this.bigEndian = bigEndian;
    }

    private long load(int i) {
        int at = base + i * 2;
        long v = 0;
        if (bigEndian) {
            for (int k = 0; k < 2; k++)
                v = (v << 8) | (hb[at + k] & 0xFF);
        } else {
            for (int k = 2 - 1; k >= 0; k--)
                v = (v << 8) | (hb[at + k] & 0xFF);
        }
        return v;
    }

    private void store(int i, long v) {
        int at = base + i * 2;
        if (bigEndian) {
            for (int k = 2 - 1; k >= 0; k--) {
                hb[at + k] = (byte) v;
                v >>= 8;
            }
        } else {
            for (int k = 0; k < 2; k++) {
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

    public ShortBuffer slice() {
        int r = remaining();
        return new ShortBuffer(hb, base + position * 2, -1, 0, r, r, bigEndian);
    }

    public ShortBuffer duplicate() {
        return new ShortBuffer(hb, base, mark, position, limit, capacity, bigEndian);
    }

    public short get() {
        int i = nextGet(1);
        return (short) load(i);
    }

    public short get(int index) {
        int i = checkIndex(index);
        return (short) load(i);
    }

    public ShortBuffer get(short[] dst) {
        return get(dst, 0, dst.length);
    }

    public ShortBuffer get(short[] dst, int off, int len) {
        checkBounds(off, len, dst.length);
        int first = nextGet(len);
        for (int k = 0; k < len; k++) {
            int i = first + k;
            dst[off + k] = (short) load(i);
        }
        return this;
    }

    public ShortBuffer put(short v) {
        store(nextPut(1), v);
        return this;
    }

    public ShortBuffer put(int index, short v) {
        store(checkIndex(index), v);
        return this;
    }

    public final ShortBuffer put(short[] src) {
        return put(src, 0, src.length);
    }

    public ShortBuffer put(short[] src, int off, int len) {
        checkBounds(off, len, src.length);
        int first = nextPut(len);
        for (int k = 0; k < len; k++) {
            short v = src[off + k];
            store(first + k, v);
        }
        return this;
    }
}
