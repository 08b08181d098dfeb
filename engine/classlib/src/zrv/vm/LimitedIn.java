package zrv.vm;

import java.io.IOException;
import java.io.InputStream;

// At most n bytes of the inner stream: a body of known length.
final class LimitedIn extends InputStream {
    private final InputStream in;
    private long left;

    LimitedIn(InputStream in, long n) {
        this.in = in;
        this.left = n;
    }

    public int read() throws IOException {
        if (left <= 0)
            return -1;
        int c = in.read();
        if (c >= 0)
            left--;
        return c;
    }

    public int read(byte[] b, int off, int len) throws IOException {
        if (left <= 0)
            return -1;
        int n = in.read(b, off, (int) Math.min(len, left));
        if (n > 0)
            left -= n;
        return n;
    }

    public int available() {
        return (int) Math.min(left, Integer.MAX_VALUE);
    }

    long left() {
        return left;
    }
}
