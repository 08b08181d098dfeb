package java.io;

// Big-endian values and modified UTF-8 text from the wrapped stream. A value
// that the stream ends inside of is an EOFException.
public class DataInputStream extends FilterInputStream implements DataInput {
    public DataInputStream(InputStream in) {
        super(in);
    }

    public final void readFully(byte[] b) throws IOException {
        readFully(b, 0, b.length);
    }

    public final void readFully(byte[] b, int off, int len) throws IOException {
        if (len < 0)
            throw new IndexOutOfBoundsException();
        int n = 0;
        while (n < len) {
            int count = in.read(b, off + n, len - n);
            if (count < 0)
                throw new EOFException();
            n += count;
        }
    }

    public final int skipBytes(int n) throws IOException {
        int total = 0;
        while (total < n) {
            long skipped = in.skip(n - total);
            if (skipped <= 0)
                break;
            total += (int) skipped;
        }
        return total;
    }

    private int next() throws IOException {
        int c = in.read();
        if (c < 0)
            throw new EOFException();
        return c;
    }

    public final boolean readBoolean() throws IOException {
        return next() != 0;
    }

    public final byte readByte() throws IOException {
        return (byte) next();
    }

    public final int readUnsignedByte() throws IOException {
        return next();
    }

    public final short readShort() throws IOException {
        return (short) readUnsignedShort();
    }

    public final int readUnsignedShort() throws IOException {
        int high = next();
        return (high << 8) | next();
    }

    public final char readChar() throws IOException {
        return (char) readUnsignedShort();
    }

    public final int readInt() throws IOException {
        int b0 = next();
        int b1 = next();
        int b2 = next();
        return (b0 << 24) | (b1 << 16) | (b2 << 8) | next();
    }

    public final long readLong() throws IOException {
        long high = readInt();
        return (high << 32) | (readInt() & 0xFFFFFFFFL);
    }

    public final float readFloat() throws IOException {
        return Float.intBitsToFloat(readInt());
    }

    public final double readDouble() throws IOException {
        return Double.longBitsToDouble(readLong());
    }

    // Latin-1 characters up to a line feed or carriage return. A line feed
    // right after a carriage return is taken too when the stream can mark.
    public final String readLine() throws IOException {
        StringBuilder b = null;
        for (;;) {
            int c = in.read();
            if (c == -1)
                return b == null ? null : b.toString();
            if (b == null)
                b = new StringBuilder();
            if (c == '\n')
                return b.toString();
            if (c == '\r') {
                if (in.markSupported()) {
                    in.mark(1);
                    if (in.read() != '\n')
                        in.reset();
                }
                return b.toString();
            }
            b.append((char) c);
        }
    }

    public final String readUTF() throws IOException {
        return readUTF(this);
    }

    // A 16-bit byte count, then that many bytes of modified UTF-8: one, two
    // or three byte forms only; anything else is malformed.
    public static final String readUTF(DataInput in) throws IOException {
        int length = in.readUnsignedShort();
        byte[] bytes = new byte[length];
        in.readFully(bytes, 0, length);
        char[] chars = new char[length];
        int n = 0;
        int i = 0;
        while (i < length) {
            int c = bytes[i] & 0xFF;
            if (c < 0x80) {
                chars[n++] = (char) c;
                i++;
            } else if ((c & 0xE0) == 0xC0) {
                if (i + 1 >= length)
                    throw new UTFDataFormatException();
                int c2 = bytes[i + 1];
                if ((c2 & 0xC0) != 0x80)
                    throw new UTFDataFormatException();
                chars[n++] = (char) (((c & 0x1F) << 6) | (c2 & 0x3F));
                i += 2;
            } else if ((c & 0xF0) == 0xE0) {
                if (i + 2 >= length)
                    throw new UTFDataFormatException();
                int c2 = bytes[i + 1];
                int c3 = bytes[i + 2];
                if ((c2 & 0xC0) != 0x80 || (c3 & 0xC0) != 0x80)
                    throw new UTFDataFormatException();
                chars[n++] = (char) (((c & 0x0F) << 12) | ((c2 & 0x3F) << 6) | (c3 & 0x3F));
                i += 3;
            } else {
                throw new UTFDataFormatException();
            }
        }
        return new String(chars, 0, n);
    }
}
