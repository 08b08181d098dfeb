package java.nio;

// A view of double values over the byte array of a ByteBuffer: element i is
// the 8 bytes from base + i * 8, in the view's fixed byte order.
public class DoubleBuffer extends Buffer {
    private final byte[] hb;
    private final int base;
    private final boolean bigEndian;

    DoubleBuffer(byte[] hb, int base, int mark, int position, int limit, int capacity, boolean bigEndian) {
        super(mark, position, limit, capacity);
        this.hb = hb;
        this.base = base;
        this.bigEndian = bigEndian;
    }

    private long load(int i) {
        int at = base + i * 8;
        long v = 0;
        if (bigEndian) {
            for (int k = 0; k < 8; k++)
                v = (v << 8) | (hb[at + k] & 0xFF);
        } else {
            for (int k = 8 - 1; k >= 0; k--)
                v = (v << 8) | (hb[at + k] & 0xFF);
        }
        return v;
    }

    private void store(int i, long v) {
        int at = base + i * 8;
        if (bigEndian) {
            for (int k = 8 - 1; k >= 0; k--) {
                hb[at + k] = (byte) v;
                v >>= 8;
            }
        } else {
            for (int k = 0; k < 8; k++) {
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

    public DoubleBuffer slice() {
        int r = remaining();
        return new DoubleBuffer(hb, base + position * 8, -1, 0, r, r, bigEndian);
    }

    public DoubleBuffer duplicate() {
        return new DoubleBuffer(hb, base, mark, position, limit, capacity, bigEndian);
    }

    public double get() {
        int i = nextGet(1);
        return Double.longBitsToDouble(load(i));
    }

    public double get(int index) {
        int i = checkIndex(index);
        return Double.longBitsToDouble(load(i));
    }

    public DoubleBuffer get(double[] dst) {
        return get(dst, 0, dst.length);
    }

    public DoubleBuffer get(double[] dst, int off, int len) {
        checkBounds(off, len, dst.length);
        int first = nextGet(len);
        for (int k = 0; k < len; k++) {
            int i = first + k;
            dst[off + k] = Double.longBitsToDouble(load(i));
        }
        return this;
    }

    public DoubleBuffer put(double v) {
        store(nextPut(1), Double.doubleToLongBits(v));
        return this;
    }

    public DoubleBuffer put(int index, double v) {
        store(checkIndex(index), Double.doubleToLongBits(v));
        return this;
    }

    public final DoubleBuffer put(double[] src) {
        return put(src, 0, src.length);
    }

    public DoubleBuffer put(double[] src, int off, int len) {
        checkBounds(off, len, src.length);
        int first = nextPut(len);
        for (int k = 0; k < len; k++) {
            double v = src[off + k];
            store(first + k, Double.doubleToLongBits(v));
        }
        return this;
    }
}
