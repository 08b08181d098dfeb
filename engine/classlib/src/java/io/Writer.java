package java.io;

public abstract class Writer {
    protected Object lock;

    protected Writer() {
        lock = this;
    }

    protected Writer(Object lock) {
        if (lock == null)
            throw new NullPointerException();
        this.lock = lock;
    }

    public void write(int c) throws IOException {
        synchronized (lock) {
            char[] one = { (char) c };
            write(one, 0, 1);
        }
    }

    public void write(char[] b) throws IOException {
        write(b, 0, b.length);
    }

    public abstract void write(char[] b, int off, int len) throws IOException;

    public void write(String s) throws IOException {
        write(s, 0, s.length());
    }

    public void write(String s, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > s.length() - len)
            throw new IndexOutOfBoundsException();
        synchronized (lock) {
            char[] chars = new char[len];
            s.getChars(off, off + len, chars, 0);
            write(chars, 0, len);
        }
    }

    public abstract void flush() throws IOException;

    public abstract void close() throws IOException;
}
