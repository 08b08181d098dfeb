package java.nio;

// A view of char values over the byte array of a ByteBuffer: element i is
// the 2 bytes from base + i * 2, in the view's fixed byte order.
public class CharBuffer extends Buffer {
    private final byte[] hb;
    private final int base;
    private final boolean bigEndian;

    CharBuffer(byte[] hb, int base, int mark, int position, int limit, int capacity, boolean bigEndian) {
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

    public CharBuffer slice() {
        int r = remaining();
        return new CharBuffer(hb, base + position * 2, -1, 0, r, r, bigEndian);
    }

    public CharBuffer duplicate() {
        return new CharBuffer(hb, base, mark, position, limit, capacity, bigEndian);
    }

    public char get() {
        int i = nextGet(1);
        return (char) load(i);
    }

    public char get(int index) {
        int i = checkIndex(index);
        return (char) load(i);
    }

    public CharBuffer get(char[] dst) {
        return get(dst, 0, dst.length);
    }

    public CharBuffer get(char[] dst, int off, int len) {
        checkBounds(off, len, dst.length);
        int first = nextGet(len);
        for (int k = 0; k < len; k++) {
            int i = first + k;
            dst[off + k] = (char) load(i);
        }
        return this;
    }

    public CharBuffer put(char v) {
        store(nextPut(1), v);
        return this;
    }

    public CharBuffer put(int index, char v) {
        store(checkIndex(index), v);
        return this;
    }

    public final CharBuffer put(char[] src) {
        return put(src, 0, src.length);
    }

    public CharBuffer put(char[] src, int off, int len) {
        checkBounds(off, len, src.length);
        int first = nextPut(len);
        for (int k = 0; k < len; k++) {
            char v = src[off + k];
            store(first + k, v);
        }
        return this;
    }
}
