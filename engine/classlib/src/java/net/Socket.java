package java.net;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import zrv.vm.Net;

// A TCP client socket over a socket handle of the device services. Host
// names go to the socket layer as text; it resolves them as it connects.
public class Socket {
    private int handle;
    private String host;
    private int port;
    private boolean closed;
    private boolean inputShut;
    private boolean outputShut;
    private int timeout;
    private In in;
    private Out out;

    public Socket() {
    }

    public Socket(String host, int port) throws IOException {
        connect(new InetSocketAddress(host, port));
    }

    public Socket(InetAddress address, int port) throws IOException {
        connect(new InetSocketAddress(address, port));
    }

    public void connect(SocketAddress endpoint) throws IOException {
        connect(endpoint, 0);
    }

    public void connect(SocketAddress endpoint, int timeoutMs) throws IOException {
        if (endpoint == null)
            throw new IllegalArgumentException("connect: The address can not be null");
        if (!(endpoint instanceof InetSocketAddress))
            throw new IllegalArgumentException("Unsupported address type");
        if (closed)
            throw new SocketException("Socket is closed");
        if (handle > 0)
            throw new SocketException("already connected");
        InetSocketAddress address = (InetSocketAddress) endpoint;
        host = address.getHostString();
        port = address.getPort();
        handle = Net.connect(host, port);
        if (timeout > 0)
            Net.setTimeout(handle, timeout);
    }

    public boolean isConnected() {
        return handle > 0;
    }

    public boolean isClosed() {
        return closed;
    }

    public boolean isInputShutdown() {
        return inputShut;
    }

    public boolean isOutputShutdown() {
        return outputShut;
    }

    private void checkOpen() throws SocketException {
        if (closed)
            throw new SocketException("Socket is closed");
        if (handle <= 0)
            throw new SocketException("Socket is not connected");
    }

    public InputStream getInputStream() throws IOException {
        checkOpen();
        if (inputShut)
            throw new SocketException("Socket input is shutdown");
        if (in == null)
            in = new In();
        return in;
    }

    public OutputStream getOutputStream() throws IOException {
        checkOpen();
        if (outputShut)
            throw new SocketException("Socket output is shutdown");
        if (out == null)
            out = new Out();
        return out;
    }

    public synchronized void close() throws IOException {
        if (closed)
            return;
        closed = true;
        if (handle > 0)
            Net.close(handle);
    }

    public void shutdownInput() throws IOException {
        checkOpen();
        inputShut = true;
    }

    public void shutdownOutput() throws IOException {
        checkOpen();
        outputShut = true;
    }

    public void setSoTimeout(int t) throws SocketException {
        if (t < 0)
            throw new IllegalArgumentException("timeout can not be negative");
        timeout = t;
        if (handle > 0)
            Net.setTimeout(handle, t);
    }

    public int getSoTimeout() throws SocketException {
        return timeout;
    }

    public void setTcpNoDelay(boolean on) throws SocketException {
    }

    public boolean getTcpNoDelay() throws SocketException {
        return true;
    }

    public void setKeepAlive(boolean on) throws SocketException {
    }

    public boolean getKeepAlive() throws SocketException {
        return false;
    }

    public void setReceiveBufferSize(int size) throws SocketException {
    }

    public void setSendBufferSize(int size) throws SocketException {
    }

    public void setSoLinger(boolean on, int linger) throws SocketException {
    }

    public InetAddress getInetAddress() {
        if (host == null)
            return null;
        try {
            return InetAddress.getByName(host);
        } catch (UnknownHostException e) {
            return null;
        }
    }

    public int getPort() {
        return port;
    }

    public int getLocalPort() {
        return handle > 0 ? 49152 + handle : -1;
    }

    public SocketAddress getRemoteSocketAddress() {
        return host == null ? null : new InetSocketAddress(host, port);
    }

    public String toString() {
        return host == null ? "Socket[unconnected]" : "Socket[addr=" + host + ",port=" + port + "]";
    }

    private final class In extends InputStream {
        In() {
        }

        public int read() throws IOException {
            byte[] one = new byte[1];
            return read(one, 0, 1) == 1 ? one[0] & 0xFF : -1;
        }

        public int read(byte[] b, int off, int len) throws IOException {
            if (closed || inputShut)
                return -1;
            if (len == 0)
                return 0;
            return Net.read(handle, b, off, len);
        }

        public int available() throws IOException {
            return closed || inputShut ? 0 : Net.available(handle);
        }

        public void close() throws IOException {
            Socket.this.close();
        }
    }

    private final class Out extends OutputStream {
        Out() {
        }

        public void write(int b) throws IOException {
            write(new byte[] { (byte) b }, 0, 1);
        }

        public void write(byte[] b, int off, int len) throws IOException {
            if (closed || outputShut)
                throw new SocketException("Socket closed");
            while (len > 0) {
                int n = Net.write(handle, b, off, len);
                off += n;
                len -= n;
            }
        }

        public void close() throws IOException {
            Socket.this.close();
        }
    }
}
