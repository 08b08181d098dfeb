package java.io;

import java.nio.charset.Charset;

// Decodes UTF-8 or Latin-1 itself. Charset names that are not on the short
// Latin-1 list, unknown ones included, read as UTF-8.
public class InputStreamReader extends Reader {
    private final InputStream in;
    private final boolean latin1;
    private int pendingLow = -1;
    private boolean closed;

    public InputStreamReader(InputStream in) {
        super(in);
        this.in = in;
        latin1 = false;
    }

    public InputStreamReader(InputStream in, String charsetName) {
        super(in);
        if (charsetName == null)
            throw new NullPointerException();
        this.in = in;
        latin1 = isLatin1(charsetName);
    }

    public InputStreamReader(InputStream in, Charset cs) {
        super(in);
        if (cs == null)
            throw new NullPointerException();
        this.in = in;
        latin1 = isLatin1(cs.name());
    }

    // The names that select one byte per character; the ASCII names count
    // as Latin-1 too.
    private static boolean isLatin1(String charsetName) {
        String name = charsetName.toUpperCase();
        return name.equals("ISO-8859-1") || name.equals("ISO8859_1") || name.equals("ISO8859-1")
            || name.equals("LATIN1") || name.equals("US-ASCII") || name.equals("ASCII");
    }

    private void ensureOpen() throws IOException {
        if (closed)
            throw new IOException("Stream closed");
    }

    // One UTF-16 unit, -1 at the end of the stream. A supplementary
    // character comes out as its high surrogate, the low one waits.
    private int decode() throws IOException {
        if (pendingLow >= 0) {
            int low = pendingLow;
            pendingLow = -1;
            return low;
        }
        int b = in.read();
        if (b < 0 || b < 0x80 || latin1)
            return b;
        int more;
        int value;
        if ((b & 0xE0) == 0xC0) {
            more = 1;
            value = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            value = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            value = b & 0x07;
        } else {
            return 0xFFFD;
        }
        for (int i = 0; i < more; i++) {
            int c = in.read();
            if (c < 0 || (c & 0xC0) != 0x80)
                return 0xFFFD;
            value = (value << 6) | (c & 0x3F);
        }
        if (value < 0x10000)
            return value;
        if (value > 0x10FFFF)
            return 0xFFFD;
        value -= 0x10000;
        pendingLow = 0xDC00 | (value & 0x3FF);
        return 0xD800 | (value >> 10);
    }

    public int read() throws IOException {
        synchronized (lock) {
            ensureOpen();
            return decode();
        }
    }

    // Stops early, after at least one character, once no low surrogate is
    // waiting and the stream has nothing available, so that a reader over
    // a slow stream does not block on characters it was not asked for yet.
    public int read(char[] b, int off, int len) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (off < 0 || len < 0 || off > b.length - len)
                throw new IndexOutOfBoundsException();
            if (len == 0)
                return 0;
            int n = 0;
            while (n < len) {
                if (n > 0 && pendingLow < 0 && in.available() <= 0)
                    break;
                int c = decode();
                if (c < 0)
                    break;
                b[off + n++] = (char) c;
            }
            return n == 0 ? -1 : n;
        }
    }

    public boolean ready() throws IOException {
        synchronized (lock) {
            ensureOpen();
            return pendingLow >= 0 || in.available() > 0;
        }
    }

    public void close() throws IOException {
        synchronized (lock) {
            if (closed)
                return;
            closed = true;
            in.close();
        }
    }
}
