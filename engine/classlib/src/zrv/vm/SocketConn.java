package zrv.vm;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.SocketConnection;

// A connected TCP socket of a "socket://host:port" URL. It exists only
// connected; after close its streams fail with "socket closed".
public final class SocketConn implements SocketConnection {
    final String host;
    final int port;
    final int handle;
    boolean closed;
    private SocketIn in;
    private SocketOut out;

    private SocketConn(String host, int port, int handle) {
        this.host = host;
        this.port = port;
        this.handle = handle;
    }

    public static SocketConn open(String url) throws IOException {
        int slashes = url.indexOf("//");
        String address = slashes >= 0 ? url.substring(slashes + 2) : url.substring(1);
        int parameters = address.indexOf(';');
        if (parameters >= 0)
            address = address.substring(0, parameters);
        // The last ':' splits, so a bracketed IPv6 literal keeps its own.
        int colon = address.lastIndexOf(':');
        if (colon < 0)
            throw new IllegalArgumentException(url);
        int port;
        try {
            port = Integer.parseInt(address.substring(colon + 1));
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException(url);
        }
        String host = address.substring(0, colon);
        if (host.length() == 0)
            throw new IOException("server socket not supported");
        return new SocketConn(host, port, Net.connect(host, port));
    }

    static void checkRange(byte[] b, int off, int len) {
        if (off < 0 || len < 0 || off > b.length - len)
            throw new IndexOutOfBoundsException();
    }

    public InputStream openInputStream() {
        if (in == null)
            in = new SocketIn(this);
        return in;
    }

    public DataInputStream openDataInputStream() {
        return new DataInputStream(openInputStream());
    }

    public OutputStream openOutputStream() {
        if (out == null)
            out = new SocketOut(this);
        return out;
    }

    public DataOutputStream openDataOutputStream() {
        return new DataOutputStream(openOutputStream());
    }

    public void close() {
        if (closed)
            return;
        closed = true;
        Net.close(handle);
    }

    public void setSocketOption(byte option, int value) {
    }

    public int getSocketOption(byte option) {
        return 0;
    }

    public String getLocalAddress() {
        return "127.0.0.1";
    }

    public int getLocalPort() {
        return 0;
    }

    public String getAddress() {
        return host;
    }

    public int getPort() {
        return port;
    }
}
