package java.io;

public abstract class Reader {
    protected Object lock;

    protected Reader() {
        lock = this;
    }

    protected Reader(Object lock) {
        if (lock == null)
            throw new NullPointerException();
        this.lock = lock;
    }

    public int read() throws IOException {
        char[] one = new char[1];
        return read(one, 0, 1) == -1 ? -1 : one[0];
    }

    public int read(char[] b) throws IOException {
        return read(b, 0, b.length);
    }

    public abstract int read(char[] b, int off, int len) throws IOException;

    public long skip(long n) throws IOException {
        if (n < 0)
            throw new IllegalArgumentException("skip value is negative");
        char[] buffer = new char[(int) Math.min(512, Math.max(1, n))];
        synchronized (lock) {
            long left = n;
            while (left > 0) {
                int got = read(buffer, 0, (int) Math.min(left, buffer.length));
                if (got <= 0)
                    break;
                left -= got;
            }
            return n - left;
        }
    }

    public boolean ready() throws IOException {
        return false;
    }

    public boolean markSupported() {
        return false;
    }

    public void mark(int readLimit) throws IOException {
        throw new IOException("mark() not supported");
    }

    public void reset() throws IOException {
        throw new IOException("reset() not supported");
    }

    public abstract void close() throws IOException;
}
