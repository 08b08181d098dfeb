package java.io;

import java.nio.charset.Charset;

// Encodes UTF-8 or Latin-1 itself and hands every byte to the stream at
// once; nothing is buffered here.
public class OutputStreamWriter extends Writer {
    private final OutputStream out;
    private final boolean latin1;
    private int pendingHigh = -1;
    private boolean closed;

    public OutputStreamWriter(OutputStream out) {
        super(out);
        this.out = out;
        latin1 = false;
    }

    public OutputStreamWriter(OutputStream out, String charsetName) {
        super(out);
        if (charsetName == null)
            throw new NullPointerException();
        this.out = out;
        latin1 = isLatin1(charsetName);
    }

    public OutputStreamWriter(OutputStream out, Charset cs) {
        super(out);
        if (cs == null)
            throw new NullPointerException();
        this.out = out;
        String name = cs.name();
        latin1 = name.equals("ISO-8859-1") || name.equals("US-ASCII");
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

    private void encode(char c) throws IOException {
        if (latin1) {
            out.write(c < 256 ? c : '?');
            return;
        }
        if (pendingHigh >= 0) {
            int high = pendingHigh;
            pendingHigh = -1;
            if (c >= 0xDC00 && c <= 0xDFFF) {
                int cp = 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00);
                out.write(0xF0 | (cp >> 18));
                out.write(0x80 | ((cp >> 12) & 0x3F));
                out.write(0x80 | ((cp >> 6) & 0x3F));
                out.write(0x80 | (cp & 0x3F));
                return;
            }
            out.write('?');
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            pendingHigh = c;
        } else if (c < 0x80) {
            out.write(c);
        } else if (c < 0x800) {
            out.write(0xC0 | (c >> 6));
            out.write(0x80 | (c & 0x3F));
        } else {
            out.write(0xE0 | (c >> 12));
            out.write(0x80 | ((c >> 6) & 0x3F));
            out.write(0x80 | (c & 0x3F));
        }
    }

    public void write(int c) throws IOException {
        synchronized (lock) {
            ensureOpen();
            encode((char) c);
        }
    }

    public void write(char[] b, int off, int len) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (off < 0 || len < 0 || off > b.length - len)
                throw new IndexOutOfBoundsException();
            for (int i = 0; i < len; i++)
                encode(b[off + i]);
        }
    }

    public void write(String s, int off, int len) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (off < 0 || len < 0 || off > s.length() - len)
                throw new IndexOutOfBoundsException();
            for (int i = 0; i < len; i++)
                encode(s.charAt(off + i));
        }
    }

    public void flush() throws IOException {
        synchronized (lock) {
            ensureOpen();
            out.flush();
        }
    }

    // A high surrogate still waiting for its partner goes out as "?".
    public void close() throws IOException {
        synchronized (lock) {
            if (closed)
                return;
            closed = true;
            try {
                if (pendingHigh >= 0) {
                    pendingHigh = -1;
                    out.write('?');
                }
                out.flush();
            } finally {
                out.close();
            }
        }
    }
}
