package zrv.vm;

import java.io.IOException;
import java.io.InputStream;

// The input side of a socket connection; closing it closes the connection.
final class SocketIn extends InputStream {
    private final SocketConn conn;
    private final byte[] one = new byte[1];

    SocketIn(SocketConn conn) {
        this.conn = conn;
    }

    public int read() throws IOException {
        return read(one, 0, 1) <= 0 ? -1 : one[0] & 0xff;
    }

    public int read(byte[] b, int off, int len) throws IOException {
        SocketConn.checkRange(b, off, len);
        if (len == 0)
            return 0;
        if (conn.closed)
            throw new IOException("socket closed");
        return Net.read(conn.handle, b, off, len);
    }

    public int available() {
        return conn.closed ? 0 : Net.available(conn.handle);
    }

    public void close() {
        conn.close();
    }
}
