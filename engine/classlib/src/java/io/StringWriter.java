package java.io;

// Collects text in a StringBuffer, which is also the lock.
public class StringWriter extends Writer {
    private final StringBuffer buf;

    public StringWriter() {
        buf = new StringBuffer();
        lock = buf;
    }

    public StringWriter(int size) {
        if (size < 0)
            throw new IllegalArgumentException("Negative buffer size");
        buf = new StringBuffer(size);
        lock = buf;
    }

    public void write(int c) {
        buf.append((char) c);
    }

    public void write(char[] b, int off, int len) {
        if (off < 0 || len < 0 || off > b.length - len)
            throw new IndexOutOfBoundsException();
        if (len > 0)
            buf.append(b, off, len);
    }

    public void write(String s) {
        buf.append(s);
    }

    public void write(String s, int off, int len) {
        buf.append(s.substring(off, off + len));
    }

    public StringWriter append(CharSequence s) {
        write(String.valueOf(s));
        return this;
    }

    // A null sequence appends the same part of "null".
    public StringWriter append(CharSequence s, int start, int end) {
        String text = s == null ? "null" : s.toString();
        write(text.substring(start, end));
        return this;
    }

    public StringWriter append(char c) {
        write(c);
        return this;
    }

    public String toString() {
        return buf.toString();
    }

    public StringBuffer getBuffer() {
        return buf;
    }

    public void flush() {
    }

    public void close() throws IOException {
    }
}
