package java.io;

public class BufferedReader extends Reader {
    private Reader in;
    private char[] buf;
    private int pos;
    private int count;
    // A carriage return ended the last line; a line feed right after it
    // belongs to that line end, even when it comes with the next fill.
    private boolean skipLf;

    public BufferedReader(Reader in) {
        this(in, 8192);
    }

    public BufferedReader(Reader in, int size) {
        super(in);
        if (size <= 0)
            throw new IllegalArgumentException("Buffer size <= 0");
        this.in = in;
        buf = new char[size];
    }

    private void ensureOpen() throws IOException {
        if (in == null)
            throw new IOException("Stream closed");
    }

    // Refills an empty buffer and drops a line feed owed to a carriage
    // return; false at the end of input.
    private boolean available() throws IOException {
        for (;;) {
            if (pos >= count) {
                int n;
                do {
                    n = in.read(buf, 0, buf.length);
                } while (n == 0);
                if (n < 0)
                    return false;
                pos = 0;
                count = n;
            }
            if (!skipLf)
                return true;
            skipLf = false;
            if (buf[pos] == '\n')
                pos++;
        }
    }

    public int read() throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (!available())
                return -1;
            return buf[pos++];
        }
    }

    public int read(char[] b, int off, int len) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (off < 0 || len < 0 || off > b.length - len)
                throw new IndexOutOfBoundsException();
            if (len == 0)
                return 0;
            if (!available())
                return -1;
            int n = Math.min(len, count - pos);
            System.arraycopy(buf, pos, b, off, n);
            pos += n;
            return n;
        }
    }

    // The text up to a line feed, a carriage return, or both in that order,
    // without the terminator; at the end of input the unfinished line, or
    // null when nothing is left.
    public String readLine() throws IOException {
        synchronized (lock) {
            ensureOpen();
            StringBuilder line = null;
            for (;;) {
                if (!available())
                    return line == null ? null : line.toString();
                int start = pos;
                while (pos < count) {
                    char c = buf[pos];
                    if (c == '\n' || c == '\r') {
                        String text = new String(buf, start, pos - start);
                        pos++;
                        skipLf = c == '\r';
                        return line == null ? text : line.append(text).toString();
                    }
                    pos++;
                }
                if (line == null)
                    line = new StringBuilder();
                line.append(buf, start, pos - start);
            }
        }
    }

    public long skip(long n) throws IOException {
        if (n < 0)
            throw new IllegalArgumentException("skip value is negative");
        synchronized (lock) {
            ensureOpen();
            long skipped = 0;
            while (skipped < n && available()) {
                pos++;
                skipped++;
            }
            return skipped;
        }
    }

    public boolean ready() throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (skipLf && pos < count) {
                skipLf = false;
                if (buf[pos] == '\n')
                    pos++;
            }
            return pos < count || in.ready();
        }
    }

    public void close() throws IOException {
        synchronized (lock) {
            if (in == null)
                return;
            try {
                in.close();
            } finally {
                in = null;
                buf = null;
            }
        }
    }
}
