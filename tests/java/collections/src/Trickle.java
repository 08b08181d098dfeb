import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.Reader;

// Streams that move one byte or character per call and report nothing
// available, the way a slow connection or a game's own stream does. The
// sink records the bytes it was given and how often it was flushed.
final class Trickle {
    private Trickle() {
    }

    static final class Bytes extends InputStream {
        private final byte[] data;
        private int pos;

        Bytes(byte[] data) {
            this.data = data;
        }

        public int read() {
            return pos < data.length ? data[pos++] & 0xFF : -1;
        }

        public int read(byte[] b, int off, int len) {
            if (len == 0)
                return 0;
            int c = read();
            if (c < 0)
                return -1;
            b[off] = (byte) c;
            return 1;
        }
    }

    static final class Chars extends Reader {
        private final String text;
        private int pos;
        int calls;

        Chars(String text) {
            this.text = text;
        }

        public int read(char[] b, int off, int len) {
            calls++;
            if (pos >= text.length())
                return -1;
            if (len == 0)
                return 0;
            b[off] = text.charAt(pos++);
            return 1;
        }

        public void close() {
        }
    }

    static final class Sink extends OutputStream {
        final java.io.ByteArrayOutputStream bytes = new java.io.ByteArrayOutputStream();
        int flushes;
        boolean closed;

        public void write(int b) throws IOException {
            if (closed)
                throw new IOException("sink closed");
            bytes.write(b);
        }

        public void flush() {
            flushes++;
        }

        public void close() {
            closed = true;
        }
    }
}
