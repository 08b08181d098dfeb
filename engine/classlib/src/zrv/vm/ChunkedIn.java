package zrv.vm;

import java.io.IOException;
import java.io.InputStream;

// A body in the chunked transfer coding. The chunk of size 0 ends it
// complete; an end of stream before that ends it incomplete. Trailer lines
// are not read.
final class ChunkedIn extends InputStream {
    private final RawIn raw;
    private int left;
    private boolean done;
    private boolean complete;

    ChunkedIn(RawIn raw) {
        this.raw = raw;
    }

    private boolean next() throws IOException {
        if (done)
            return false;
        if (left > 0)
            return true;
        String line = raw.readLine();
        if (line != null && line.length() == 0)
            line = raw.readLine(); // the line end after the previous chunk's data
        if (line == null) {
            done = true;
            return false;
        }
        int size = chunkSize(line);
        if (size == 0) {
            done = true;
            complete = true;
            return false;
        }
        left = size;
        return true;
    }

    // The hexadecimal size before any ';'. A size that is malformed or does
    // not fit an int is an IOException: the body cannot be framed.
    static int chunkSize(String line) throws IOException {
        int semicolon = line.indexOf(';');
        String text = (semicolon >= 0 ? line.substring(0, semicolon) : line).trim();
        if (text.length() == 0 || text.length() > 8)
            throw new IOException("bad chunk size: " + text);
        long size = 0;
        for (int i = 0; i < text.length(); i++) {
            int digit = Character.digit(text.charAt(i), 16);
            if (digit < 0)
                throw new IOException("bad chunk size: " + text);
            size = size * 16 + digit;
        }
        if (size > Integer.MAX_VALUE)
            throw new IOException("bad chunk size: " + text);
        return (int) size;
    }

    public int read() throws IOException {
        if (!next())
            return -1;
        int c = raw.read();
        if (c >= 0)
            left--;
        return c;
    }

    public int read(byte[] b, int off, int len) throws IOException {
        if (!next())
            return -1;
        int n = raw.read(b, off, Math.min(len, left));
        if (n > 0)
            left -= n;
        return n;
    }

    boolean complete() {
        return complete;
    }
}
