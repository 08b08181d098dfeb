// The one network interface a game sees, derived from the device id.
import java.net.InetAddress;
import java.net.NetworkInterface;
import java.util.Enumeration;

public class InterfaceDemo {
    public static void main(String[] args) throws Exception {
        int count = 0;
        for (Enumeration e = NetworkInterface.getNetworkInterfaces(); e.hasMoreElements(); e.nextElement())
            count++;
        NetworkInterface card = NetworkInterface.getByIndex(1);
        if (card == null) {
            System.out.println("interfaces " + count + ", none by index 1");
            return;
        }
        StringBuffer mac = new StringBuffer();
        byte[] bytes = card.getHardwareAddress();
        for (int i = 0; i < bytes.length; i++) {
            String hex = Integer.toHexString(bytes[i] & 0xFF);
            mac.append(i > 0 ? ":" : "").append(hex.length() < 2 ? "0" + hex : hex);
        }
        bytes[0] = 0;
        System.out.println("interfaces " + count + ", " + card + " mac " + mac + " copy "
            + (card.getHardwareAddress()[0] != 0));
        System.out.println("same everywhere " + (card == NetworkInterface.getByName("wlan0")) + " "
            + (card == NetworkInterface.getByInetAddress(InetAddress.getLoopbackAddress())) + " index 2 "
            + NetworkInterface.getByIndex(2) + " addresses " + card.getInetAddresses().hasMoreElements() + " mtu "
            + card.getMTU() + " up " + card.isUp() + " loopback " + card.isLoopback());
    }
}
