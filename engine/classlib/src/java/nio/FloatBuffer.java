package java.nio;

// A view of float values over the byte array of a ByteBuffer: element i is
// the 4 bytes from base + i * 4, in the view's fixed byte order.
public class FloatBuffer extends Buffer {
    private final byte[] hb;
    private final int base;
    private final boolean bigEndian;

    FloatBuffer(byte[] hb, int base, int mark, int position, int limit, int capacity, boolean bigEndian) {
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

    public FloatBuffer slice() {
        int r = remaining();
        return new FloatBuffer(hb, base + position * 4, -1, 0, r, r, bigEndian);
    }

    public FloatBuffer duplicate() {
        return new FloatBuffer(hb, base, mark, position, limit, capacity, bigEndian);
    }

    public float get() {
        int i = nextGet(1);
        return Float.intBitsToFloat((int) load(i));
    }

    public float get(int index) {
        int i = checkIndex(index);
        return Float.intBitsToFloat((int) load(i));
    }

    public FloatBuffer get(float[] dst) {
        return get(dst, 0, dst.length);
    }

    public FloatBuffer get(float[] dst, int off, int len) {
        checkBounds(off, len, dst.length);
        int first = nextGet(len);
        for (int k = 0; k < len; k++) {
            int i = first + k;
            dst[off + k] = Float.intBitsToFloat((int) load(i));
        }
        return this;
    }

    public FloatBuffer put(float v) {
        store(nextPut(1), Float.floatToIntBits(v));
        return this;
    }

    public FloatBuffer put(int index, float v) {
        store(checkIndex(index), Float.floatToIntBits(v));
        return this;
    }

    public final FloatBuffer put(float[] src) {
        return put(src, 0, src.length);
    }

    public FloatBuffer put(float[] src, int off, int len) {
        checkBounds(off, len, src.length);
        int first = nextPut(len);
        for (int k = 0; k < len; k++) {
            float v = src[off + k];
            store(first + k, Float.floatToIntBits(v));
        }
        return this;
    }
}
