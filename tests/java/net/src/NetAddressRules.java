// URL, InetAddress and InetSocketAddress by the library's rules: only http
// and https, user information dropped, no name look-up, and control
// characters refused before they can reach a request.
import java.net.HttpURLConnection;
import java.net.InetAddress;
import java.net.NetworkInterface;
import java.net.Socket;
import java.net.InetSocketAddress;
import java.net.MalformedURLException;
import java.net.URI;
import java.net.URL;
import java.net.UnknownHostException;

public class NetAddressRules {
    static String show(URL u) {
        return u.getProtocol() + " host=" + u.getHost() + " port=" + u.getPort() + " default=" + u.getDefaultPort()
            + " file=" + u.getFile() + " path=" + u.getPath() + " query=" + u.getQuery() + " ref=" + u.getRef()
            + " authority=" + u.getAuthority() + " text=" + u;
    }

    // Control characters written as a backslash, u and four hex digits, so the table stays one line a case.
    static String visible(String s) {
        StringBuffer out = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x20) {
                String hex = Integer.toHexString(c);
                out.append("\\u00").append(hex.length() < 2 ? "0" + hex : hex);
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    public static void main(String[] args) throws Exception {
        String[] urls = { "http://user@host:8080?x=1#top", "HTTPS://Example.com/a/b?c=d", "  http://h/p  ",
            "http://h:/p", "http://[::1]:81/x", "http://[::1]/x", "http://h", "ftp://h/", "http:/x", "x/http://h",
            "noscheme", "http://h:99999/", "http://h:-1/", "http://h:port/", "http://a@b@c:1/", "http://h/a\r\nX: y",
            "http://h/\u0000x", null };
        for (int i = 0; i < urls.length; i++) {
            String label = urls[i] == null ? "null" : "'" + visible(urls[i]) + "'";
            try {
                System.out.println(label + ": " + show(new URL(urls[i])));
            } catch (MalformedURLException e) {
                System.out.println(label + ": MalformedURLException " + e.getMessage());
            } catch (IllegalArgumentException e) {
                System.out.println(label + ": IllegalArgumentException " + e.getMessage());
            }
        }
        URL built = new URL("HTTP", null, 8080, "/p#frag");
        System.out.println("built: " + show(built));
        System.out.println("three parts: " + new URL("https", "h", "/q?x"));
        System.out.println("equal: " + new URL("http://h/p").equals(new URL("http", "h", "/p")) + " hash "
            + (new URL("http://h/p").hashCode() == "http://h/p".hashCode()));
        System.out.println("URI to URL: " + URI.create("http://h:81/p?q#f").toURL());
        try {
            URI.create("relative/path").toURL();
        } catch (IllegalArgumentException e) {
            System.out.println("relative URI: " + e.getMessage());
        }

        String[] hosts = { "127.0.0.1", "10.0.0.255", "10.0.0.256", "1.2.3", "1.2.3.4.5", "1..2.3", "00010.0.0.1",
            "LOCALHOST", "", null, "example.com", "1.2.3.-4" };
        for (int i = 0; i < hosts.length; i++) {
            try {
                InetAddress a = InetAddress.getByName(hosts[i]);
                byte[] b = a.getAddress();
                System.out.println("'" + hosts[i] + "': " + a + " loopback=" + a.isLoopbackAddress() + " bytes="
                    + b.length + " name=" + a.getHostName());
            } catch (UnknownHostException e) {
                System.out.println("'" + hosts[i] + "': UnknownHostException " + e.getMessage());
            }
        }
        System.out.println("local: " + InetAddress.getLocalHost() + " loopback: " + InetAddress.getLoopbackAddress());

        InetSocketAddress s = new InetSocketAddress("game.example", 443);
        System.out.println("socket address: " + s + " unresolved=" + s.isUnresolved() + " host=" + s.getHostString()
            + " equal=" + s.equals(InetSocketAddress.createUnresolved("game.example", 443)) + " hash="
            + (s.hashCode() == "game.example".hashCode() * 31 + 443));
        InetSocketAddress any = new InetSocketAddress(80);
        System.out.println("any: " + any + " " + any.getAddress() + " from address: "
            + new InetSocketAddress(InetAddress.getByName("10.1.2.3"), 7));
        try {
            new InetSocketAddress((String) null, 70000);
        } catch (IllegalArgumentException e) {
            System.out.println("null host: " + e.getMessage());
        }
        try {
            new InetSocketAddress("h", 70000);
        } catch (IllegalArgumentException e) {
            System.out.println("port 70000: " + e.getMessage());
        }
        connectionSettings();
        unconnectedSocket();
    }

    static void connectionSettings() throws Exception {
        HttpURLConnection c = (HttpURLConnection) new URL("http://h/p").openConnection();
        System.out.println("connection: " + c.getClass().getName() + " " + c.getRequestMethod() + " in="
            + c.getDoInput() + " out=" + c.getDoOutput() + " caches=" + c.getUseCaches() + " follow="
            + c.getInstanceFollowRedirects() + " timeouts=" + c.getConnectTimeout() + "/" + c.getReadTimeout());
        c.setRequestProperty("X-A", "1");
        c.addRequestProperty("x-a", "2");
        c.setRequestProperty("X-a", "3");
        c.addRequestProperty("X-B", null);
        System.out.println("X-A: " + c.getRequestProperty("x-A") + ", X-B: " + c.getRequestProperty("X-B")
            + ", absent: " + c.getRequestProperty("X-C"));
        String[] refused = { "bad\r\nname", "value\nX-Evil: 1", "tab\tvalue" };
        for (int i = 0; i < refused.length; i++) {
            try {
                if (i == 0)
                    c.setRequestProperty(refused[i], "v");
                else
                    c.addRequestProperty("X-C", refused[i]);
                System.out.println("accepted " + visible(refused[i]));
            } catch (IllegalArgumentException e) {
                System.out.println("'" + visible(refused[i]) + "': IllegalArgumentException " + e.getMessage());
            }
        }
        try {
            c.setRequestProperty(null, "v");
        } catch (NullPointerException e) {
            System.out.println("null key: " + e.getMessage());
        }
        try {
            c.setConnectTimeout(-1);
        } catch (IllegalArgumentException e) {
            System.out.println("negative timeout: " + e.getMessage());
        }
        try {
            c.setRequestMethod("get");
        } catch (java.net.ProtocolException e) {
            System.out.println("lower-case method: " + e.getMessage());
        }
        try {
            c.getOutputStream();
        } catch (java.net.ProtocolException e) {
            System.out.println("no output: " + e.getMessage());
        }
        c.setDoOutput(true);
        c.getOutputStream();
        System.out.println("after getOutputStream: " + c.getRequestMethod());
        c.setRequestMethod("PUT");
        System.out.println("then: " + c.getRequestMethod() + " proxy=" + c.usingProxy() + " " + c);
        System.out.println("https: " + new URL("https://h/").openConnection().getClass().getName());
        try {
            new URL("http:///nohost").openConnection().getInputStream();
        } catch (java.net.UnknownHostException e) {
            System.out.println("empty host: UnknownHostException " + e.getMessage());
        }
    }

    static void unconnectedSocket() throws Exception {
        Socket s = new Socket();
        System.out.println(s + " connected=" + s.isConnected() + " local=" + s.getLocalPort() + " remote="
            + s.getRemoteSocketAddress() + " address=" + s.getInetAddress() + " nodelay=" + s.getTcpNoDelay()
            + " keepalive=" + s.getKeepAlive());
        try {
            s.getInputStream();
        } catch (java.net.SocketException e) {
            System.out.println("streams: " + e.getMessage());
        }
        try {
            s.connect(null);
        } catch (IllegalArgumentException e) {
            System.out.println("null address: " + e.getMessage());
        }
        try {
            s.setSoTimeout(-5);
        } catch (IllegalArgumentException e) {
            System.out.println("negative timeout: " + e.getMessage());
        }
        s.close();
        try {
            s.connect(new InetSocketAddress("localhost", 1));
        } catch (java.net.SocketException e) {
            System.out.println("after close: " + e.getMessage() + " closed=" + s.isClosed());
        }
        try {
            NetworkInterface.getByIndex(-1);
        } catch (IllegalArgumentException e) {
            System.out.println("index -1: " + e.getMessage());
        }
        System.out.println("by name wlan1: " + NetworkInterface.getByName("wlan1"));
    }
}
