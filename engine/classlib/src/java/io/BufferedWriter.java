package java.io;

public class BufferedWriter extends Writer {
    private Writer out;
    private char[] buf;
    private int count;

    public BufferedWriter(Writer out) {
        this(out, 8192);
    }

    public BufferedWriter(Writer out, int size) {
        super(out);
        if (size <= 0)
            throw new IllegalArgumentException("Buffer size <= 0");
        this.out = out;
        buf = new char[size];
    }

    private void ensureOpen() throws IOException {
        if (out == null)
            throw new IOException("Stream closed");
    }

    private void writeOut() throws IOException {
        if (count > 0) {
            int n = count;
            count = 0;
            out.write(buf, 0, n);
        }
    }

    // A full buffer is written out when the next character needs room, as
    // in Java SE.
    public void write(int c) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (count == buf.length)
                writeOut();
            buf[count++] = (char) c;
        }
    }

    // An array at least as long as the buffer goes straight through.
    public void write(char[] b, int off, int len) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (off < 0 || len < 0 || off > b.length - len)
                throw new IndexOutOfBoundsException();
            if (len >= buf.length) {
                writeOut();
                out.write(b, off, len);
                return;
            }
            while (len > 0) {
                int n = Math.min(buf.length - count, len);
                System.arraycopy(b, off, buf, count, n);
                count += n;
                off += n;
                len -= n;
                if (count == buf.length)
                    writeOut();
            }
        }
    }

    public void write(String s, int off, int len) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (off < 0 || len < 0 || off > s.length() - len)
                throw new IndexOutOfBoundsException();
            while (len > 0) {
                int n = Math.min(buf.length - count, len);
                s.getChars(off, off + n, buf, count);
                count += n;
                off += n;
                len -= n;
                if (count == buf.length)
                    writeOut();
            }
        }
    }

    public void newLine() throws IOException {
        write('\n');
    }

    public void flush() throws IOException {
        synchronized (lock) {
            ensureOpen();
            writeOut();
            out.flush();
        }
    }

    // The writer is closed also when writing out the buffer fails.
    public void close() throws IOException {
        synchronized (lock) {
            if (out == null)
                return;
            try {
                writeOut();
            } finally {
                Writer target = out;
                out = null;
                buf = null;
                target.close();
            }
        }
    }
}
