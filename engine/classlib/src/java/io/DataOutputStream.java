package java.io;

// Big-endian values and modified UTF-8 text to the wrapped stream; written
// counts every byte handed to it.
public class DataOutputStream extends FilterOutputStream implements DataOutput {
    protected int written;

    public DataOutputStream(OutputStream out) {
        super(out);
    }

    private void count(int n) {
        int sum = written + n;
        written = sum < 0 ? Integer.MAX_VALUE : sum;
    }

    public synchronized void write(int b) throws IOException {
        out.write(b);
        count(1);
    }

    public synchronized void write(byte[] b, int off, int len) throws IOException {
        out.write(b, off, len);
        count(len);
    }

    // Closes the target without flushing it first.
    public void close() throws IOException {
        out.close();
    }

    public final void writeBoolean(boolean v) throws IOException {
        out.write(v ? 1 : 0);
        count(1);
    }

    public final void writeByte(int v) throws IOException {
        out.write(v);
        count(1);
    }

    public final void writeShort(int v) throws IOException {
        out.write(v >>> 8);
        out.write(v);
        count(2);
    }

    public final void writeChar(int v) throws IOException {
        out.write(v >>> 8);
        out.write(v);
        count(2);
    }

    public final void writeInt(int v) throws IOException {
        out.write(v >>> 24);
        out.write(v >>> 16);
        out.write(v >>> 8);
        out.write(v);
        count(4);
    }

    public final void writeLong(long v) throws IOException {
        byte[] b = new byte[8];
        for (int i = 0; i < 8; i++)
            b[i] = (byte) (v >>> (56 - 8 * i));
        out.write(b, 0, 8);
        count(8);
    }

    public final void writeFloat(float v) throws IOException {
        writeInt(Float.floatToIntBits(v));
    }

    public final void writeDouble(double v) throws IOException {
        writeLong(Double.doubleToLongBits(v));
    }

    public final void writeChars(String s) throws IOException {
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            out.write(c >>> 8);
            out.write(c);
        }
        count(s.length() * 2);
    }

    // Modified UTF-8: U+0000 and U+0080..U+07FF in two bytes, U+0800 and
    // above (each surrogate on its own) in three. The length and the bytes
    // go out in one write.
    public final void writeUTF(String s) throws IOException {
        int length = s.length();
        int size = 0;
        for (int i = 0; i < length; i++) {
            char c = s.charAt(i);
            size += c >= 1 && c <= 0x7F ? 1 : c > 0x7FF ? 3 : 2;
            if (size > 65535)
                throw new UTFDataFormatException();
        }
        byte[] b = new byte[size + 2];
        b[0] = (byte) (size >>> 8);
        b[1] = (byte) size;
        int n = 2;
        for (int i = 0; i < length; i++) {
            char c = s.charAt(i);
            if (c >= 1 && c <= 0x7F) {
                b[n++] = (byte) c;
            } else if (c > 0x7FF) {
                b[n++] = (byte) (0xE0 | (c >> 12));
                b[n++] = (byte) (0x80 | ((c >> 6) & 0x3F));
                b[n++] = (byte) (0x80 | (c & 0x3F));
            } else {
                b[n++] = (byte) (0xC0 | (c >> 6));
                b[n++] = (byte) (0x80 | (c & 0x3F));
            }
        }
        out.write(b, 0, n);
        count(n);
    }

    public final int size() {
        return written;
    }
}
