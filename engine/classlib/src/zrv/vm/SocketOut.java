package zrv.vm;

import java.io.IOException;
import java.io.OutputStream;

// The output side of a socket connection: nothing is buffered in Java, so
// flush has nothing to do. Closing it closes the connection.
final class SocketOut extends OutputStream {
    private final SocketConn conn;

    SocketOut(SocketConn conn) {
        this.conn = conn;
    }

    public void write(int x) throws IOException {
        write(new byte[] { (byte) x }, 0, 1);
    }

    public void write(byte[] b, int off, int len) throws IOException {
        SocketConn.checkRange(b, off, len);
        while (len > 0) {
            if (conn.closed)
                throw new IOException("socket closed");
            int n = Net.write(conn.handle, b, off, len);
            off += n;
            len -= n;
        }
    }

    public void flush() {
    }

    public void close() {
        conn.close();
    }
}
