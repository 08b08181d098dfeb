// URL, URI.toURL and IPv4 literals where the library follows Java SE:
// well-formed http and https URLs, their parts and external forms.
import java.net.InetAddress;
import java.net.MalformedURLException;
import java.net.URI;
import java.net.URL;

public class UrlTable {
    public static void main(String[] args) throws Exception {
        String[] urls = { "http://example.com/a/b?c=d#frag", "https://Example.com:8443/x", "http://h",
            "HTTP://h/p", "http://[::1]:81/x", "https://h:443/q?", "http://h/p#", "  http://h/t  ",
            "noscheme", ":80", "http://h/a?b?c#d#e" };
        for (int i = 0; i < urls.length; i++) {
            try {
                URL u = new URL(urls[i]);
                System.out.println("'" + urls[i] + "': " + u.getProtocol() + " host=" + u.getHost() + " port="
                    + u.getPort() + " default=" + u.getDefaultPort() + " file=" + u.getFile() + " path="
                    + u.getPath() + " query=" + u.getQuery() + " ref=" + u.getRef() + " text=" + u.toExternalForm());
            } catch (MalformedURLException e) {
                System.out.println("'" + urls[i] + "': MalformedURLException " + e.getMessage());
            }
        }
        System.out.println(new URL("https", "h", 8443, "/x?y#z") + " " + new URL("http", "h", "/p").getPort());
        System.out.println(URI.create("http://h:81/p?q#f").toURL() + " " + URI.create("https://h/").toURL());
        try {
            URI.create("relative/path").toURL();
        } catch (IllegalArgumentException e) {
            System.out.println("relative: " + e.getMessage());
        }
        String[] hosts = { "127.0.0.1", "10.0.0.255", "192.168.1.20", "0.0.0.0", "255.255.255.255" };
        for (int i = 0; i < hosts.length; i++) {
            InetAddress a = InetAddress.getByName(hosts[i]);
            byte[] b = a.getAddress();
            System.out.println(hosts[i] + ": " + a.getHostAddress() + " loopback=" + a.isLoopbackAddress() + " bytes="
                + b.length + " last=" + (b[3] & 0xFF));
        }
        InetAddress local = InetAddress.getLoopbackAddress();
        System.out.println("loopback: " + local + " " + local.getHostName());
    }
}
