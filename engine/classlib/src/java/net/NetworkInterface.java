package java.net;

import java.security.MessageDigest;
import java.util.Enumeration;
import java.util.NoSuchElementException;

// At most one interface, "wlan0", whose hardware address is derived from
// the device id: games that key saves or licences to a MAC address see the
// same one on every run, and no real address of the machine leaks to them.
public final class NetworkInterface {
    private static final String NAME = "wlan0";
    private static NetworkInterface card;
    private static boolean made;

    private final String name;
    private final byte[] mac;

    private NetworkInterface(String name, byte[] mac) {
        this.name = name;
        this.mac = mac;
    }

    private static synchronized NetworkInterface card() {
        if (!made) {
            made = true;
            card = fromDeviceId();
        }
        return card;
    }

    private static NetworkInterface fromDeviceId() {
        try {
            String id = System.getProperty("zrv.device.id");
            if (id == null || id.length() == 0)
                return null;
            byte[] digest = MessageDigest.getInstance("SHA-256").digest(("qz-hst|" + id).getBytes("UTF-8"));
            byte[] mac = new byte[6];
            System.arraycopy(digest, 0, mac, 0, 6);
            mac[0] = (byte) ((mac[0] & 0xFC) | 0x02); // locally administered, unicast
            return new NetworkInterface(NAME, mac);
        } catch (Exception e) {
            return null;
        }
    }

    public static NetworkInterface getByInetAddress(InetAddress addr) throws SocketException {
        if (addr == null)
            throw new NullPointerException();
        return card();
    }

    public static NetworkInterface getByName(String name) throws SocketException {
        if (name == null)
            throw new NullPointerException();
        return name.equals(NAME) ? card() : null;
    }

    public static NetworkInterface getByIndex(int index) throws SocketException {
        if (index < 0)
            throw new IllegalArgumentException("Interface index can't be negative");
        return index == 1 ? card() : null;
    }

    public static Enumeration getNetworkInterfaces() throws SocketException {
        return new Listing(card());
    }

    // The interfaces, or the addresses of one: at most one element.
    private static final class Listing implements Enumeration {
        private Object next;

        Listing(Object only) {
            next = only;
        }

        public boolean hasMoreElements() {
            return next != null;
        }

        public Object nextElement() {
            if (next == null)
                throw new NoSuchElementException();
            Object o = next;
            next = null;
            return o;
        }
    }

    public byte[] getHardwareAddress() throws SocketException {
        return (byte[]) mac.clone();
    }

    public Enumeration getInetAddresses() {
        return new Listing(null);
    }

    public boolean isLoopback() throws SocketException {
        return false;
    }

    public boolean isUp() throws SocketException {
        return true;
    }

    public boolean isVirtual() {
        return false;
    }

    public boolean isPointToPoint() throws SocketException {
        return false;
    }

    public boolean supportsMulticast() throws SocketException {
        return true;
    }

    public int getMTU() throws SocketException {
        return 1500;
    }

    public int getIndex() {
        return 1;
    }

    public NetworkInterface getParent() {
        return null;
    }

    public String getName() {
        return name;
    }

    public String getDisplayName() {
        return name;
    }

    public boolean equals(Object other) {
        return other instanceof NetworkInterface && ((NetworkInterface) other).name.equals(name);
    }

    public int hashCode() {
        return name.hashCode();
    }

    public String toString() {
        return "name:" + name + " (" + name + ")";
    }
}
