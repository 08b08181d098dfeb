package java.net;

// A host text and a port; never resolved here.
public class InetSocketAddress extends SocketAddress {
    private final String host;
    private final int port;
    private final InetAddress addr;

    public InetSocketAddress(String host, int port) {
        if (host == null)
            throw new IllegalArgumentException("hostname can not be null");
        this.host = host;
        this.port = checkPort(port);
        this.addr = null;
    }

    public InetSocketAddress(InetAddress addr, int port) {
        this.port = checkPort(port);
        this.addr = addr;
        this.host = addr == null ? "0.0.0.0" : addr.getHostAddress();
    }

    public InetSocketAddress(int port) {
        this((InetAddress) null, port);
    }

    public static InetSocketAddress createUnresolved(String host, int port) {
        return new InetSocketAddress(host, port);
    }

    private static int checkPort(int port) {
        if (port < 0 || port > 65535)
            throw new IllegalArgumentException("port out of range:" + port);
        return port;
    }

    public final int getPort() {
        return port;
    }

    public final String getHostName() {
        return host;
    }

    public final String getHostString() {
        return host;
    }

    public final InetAddress getAddress() {
        return addr;
    }

    public final boolean isUnresolved() {
        return addr == null;
    }

    public String toString() {
        return host + ":" + port;
    }

    public final boolean equals(Object other) {
        if (!(other instanceof InetSocketAddress))
            return false;
        InetSocketAddress a = (InetSocketAddress) other;
        return a.host.equals(host) && a.port == port;
    }

    public final int hashCode() {
        return host.hashCode() * 31 + port;
    }
}
