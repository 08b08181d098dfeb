package zrv.vm;

import java.io.IOException;
import java.io.InputStream;

// The bytes of a socket through one 4096-byte buffer, with a line reader
// for HTTP heads. End of stream is the first read that gives no byte.
final class RawIn extends InputStream {
    private final int handle;
    private final byte[] buffer = new byte[4096];
    private int pos;
    private int len;

    RawIn(int handle) {
        this.handle = handle;
    }

    private boolean fill() throws IOException {
        if (pos < len)
            return true;
        pos = 0;
        len = Net.read(handle, buffer, 0, buffer.length);
        if (len <= 0) {
            len = 0;
            return false;
        }
        return true;
    }

    public int read() throws IOException {
        return fill() ? buffer[pos++] & 0xff : -1;
    }

    public int read(byte[] b, int off, int n) throws IOException {
        if (n == 0)
            return 0;
        if (!fill())
            return -1;
        int count = Math.min(n, len - pos);
        System.arraycopy(buffer, pos, b, off, count);
        pos += count;
        return count;
    }

    // The next line, each byte one character, CR bytes dropped; at the end
    // of the stream the partial line, or null when nothing was read.
    String readLine() throws IOException {
        StringBuffer line = new StringBuffer();
        boolean any = false;
        for (int c; (c = read()) >= 0;) {
            any = true;
            if (c == '\n')
                return line.toString();
            if (c != '\r')
                line.append((char) c);
        }
        return any ? line.toString() : null;
    }
}
