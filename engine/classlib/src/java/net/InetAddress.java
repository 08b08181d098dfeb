package java.net;

// An IPv4 address given as a literal, or the loopback address. There is no
// name look-up here: host names travel as text to the socket layer, which
// resolves them when it connects.
public class InetAddress {
    private final String hostName;
    private final byte[] address;

    InetAddress(String hostName, byte[] address) {
        this.hostName = hostName;
        this.address = address;
    }

    private static InetAddress loopback() {
        return new InetAddress("localhost", new byte[] { 127, 0, 0, 1 });
    }

    public static InetAddress getByName(String host) throws UnknownHostException {
        if (host == null || host.length() == 0 || host.equalsIgnoreCase("localhost"))
            return loopback();
        byte[] bytes = parseIpv4(host);
        if (bytes == null)
            throw new UnknownHostException(host);
        return new InetAddress(host, bytes);
    }

    // Four dot-separated parts of digits, each 0 to 255.
    private static byte[] parseIpv4(String text) {
        byte[] out = new byte[4];
        int part = 0, value = 0, digits = 0;
        for (int i = 0; i <= text.length(); i++) {
            char c = i < text.length() ? text.charAt(i) : '.';
            if (c == '.') {
                if (digits == 0 || part == 4)
                    return null;
                out[part++] = (byte) value;
                value = 0;
                digits = 0;
            } else if (c >= '0' && c <= '9') {
                value = value * 10 + (c - '0');
                digits++;
                if (value > 255)
                    return null;
            } else {
                return null;
            }
        }
        return part == 4 ? out : null;
    }

    public static InetAddress getLocalHost() throws UnknownHostException {
        return loopback();
    }

    public static InetAddress getLoopbackAddress() {
        return loopback();
    }

    public String getHostName() {
        return hostName;
    }

    public String getHostAddress() {
        return (address[0] & 0xFF) + "." + (address[1] & 0xFF) + "." + (address[2] & 0xFF) + "." + (address[3] & 0xFF);
    }

    public byte[] getAddress() {
        return (byte[]) address.clone();
    }

    public boolean isLoopbackAddress() {
        return address[0] == 127;
    }

    public String toString() {
        return hostName + "/" + getHostAddress();
    }
}
