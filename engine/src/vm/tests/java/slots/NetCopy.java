// A copy of a game that keeps a connection open from a thread of its own,
// as an online game's network thread does. Compiled as the base copy and
// again under the package s2, like Copy.
import javax.microedition.io.Connector;
import javax.microedition.io.StreamConnection;

public class NetCopy {
    static String address;
    static volatile boolean connected;

    public NetCopy() {
        new Link().start();
    }

    public static void connectTo(String target) {
        address = target;
    }

    public static boolean connected() {
        return connected;
    }

    static class Link extends Thread {
        public void run() {
            try {
                StreamConnection c = (StreamConnection) Connector.open("socket://" + address);
                connected = true;
                c.openInputStream().read();
            } catch (Exception e) {
                System.out.println("link: " + e);
            }
        }
    }
}
