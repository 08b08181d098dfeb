// The java.net HTTP client and Socket against the test's loopback servers.
// Usage: HttpClientDemo <scene> <port> [more ports]. Each line it prints is
// one observation; the server keeps the exact bytes of every request.
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.net.URL;

public class HttpClientDemo {
    static String base;

    public static void main(String[] args) throws Exception {
        base = "http://127.0.0.1:" + args[1];
        if (args[0].equals("http"))
            http();
        else if (args[0].equals("failures"))
            failures(args[2]);
        else if (args[0].equals("socket"))
            socket(Integer.parseInt(args[1]));
    }

    static HttpURLConnection open(String path) throws IOException {
        return (HttpURLConnection) new URL(base + path).openConnection();
    }

    static String read(InputStream in) throws IOException {
        if (in == null)
            return "null";
        ByteArrayOutputStream all = new ByteArrayOutputStream();
        byte[] chunk = new byte[3];
        for (int n; (n = in.read(chunk, 0, chunk.length)) > 0;)
            all.write(chunk, 0, n);
        return "'" + new String(all.toByteArray(), "UTF-8") + "'";
    }

    static String headers(HttpURLConnection c) {
        StringBuffer out = new StringBuffer("[" + c.getHeaderField(0) + "]");
        for (int i = 1; c.getHeaderField(i) != null; i++)
            out.append(" ").append(c.getHeaderFieldKey(i)).append("=").append(c.getHeaderField(i));
        return out.toString();
    }

    static void show(String what, HttpURLConnection c) throws IOException {
        System.out.println(what + ": " + c.getResponseCode() + " '" + c.getResponseMessage() + "' " + headers(c));
        String body;
        try {
            body = read(c.getInputStream());
        } catch (IOException e) {
            body = e.getClass().getName() + " " + e.getMessage() + ", error stream " + read(c.getErrorStream());
        }
        System.out.println("  body " + body);
    }

    static void http() throws IOException {
        show("chunked", open("/chunked"));
        HttpURLConnection length = open("/length");
        show("length", length);
        System.out.println("  length " + length.getContentLength() + " type " + length.getContentType()
            + " int " + length.getHeaderFieldInt("X-Count", -7) + " missing " + length.getHeaderFieldInt("nope", -7));
        show("close", open("/close"));
        show("no reason", open("/noreason"));
        show("no content", open("/nocontent"));
        show("continue", open("/continue"));
        show("redirect", open("/redirect"));
        show("missing", open("/missing"));
        show("gone", open("/gone"));
        show("error", open("/error"));

        HttpURLConnection head = open("/length");
        head.setRequestMethod("HEAD");
        show("head", head);

        HttpURLConnection post = (HttpURLConnection) new URL("http://localhost:" + base.substring(17) + "/post")
            .openConnection();
        post.setDoOutput(true);
        post.setRequestProperty("Host", "evil.example");
        post.setRequestProperty("Connection", "keep-alive");
        post.setRequestProperty("Content-Length", "999");
        post.setRequestProperty("user-agent", "Game/1.0");
        post.addRequestProperty("X-Tag", "a");
        post.addRequestProperty("X-Tag", "b");
        post.setRequestProperty("X-Empty", null);
        OutputStream out = post.getOutputStream();
        out.write("name=v".getBytes("UTF-8"));
        System.out.println("post method " + post.getRequestMethod());
        show("post", post);
        try {
            post.setRequestProperty("X-Late", "1");
        } catch (IllegalStateException e) {
            System.out.println("late header: " + e.getMessage());
        }
        try {
            post.getOutputStream();
        } catch (IOException e) {
            System.out.println("late body: " + e.getMessage());
        }

        HttpURLConnection put = open("/put");
        put.setRequestMethod("PUT");
        show("put", put);
        HttpURLConnection empty = open("/post");
        empty.setDoOutput(true);
        empty.getOutputStream();
        show("empty post", empty);

        HttpURLConnection half = open("/length");
        InputStream in = half.getInputStream();
        System.out.println("first byte " + (char) in.read());
        half.disconnect();
        System.out.println("after disconnect " + in.read() + " available " + in.available());
        System.out.println("stream " + read(new URL(base + "/length").openStream()));
    }

    static void failures(String closedPort) throws IOException {
        HttpURLConnection big = open("/bigchunk");
        show("big chunk", big);
        show("cut chunked", open("/cut-chunked"));
        show("short", open("/short"));
        HttpURLConnection garbage = open("/garbage");
        for (int i = 0; i < 2; i++) {
            try {
                garbage.getResponseCode();
            } catch (IOException e) {
                System.out.println("garbage: " + e.getClass().getName() + " " + e.getMessage());
            }
        }
        System.out.println("garbage header " + garbage.getHeaderField(0));
        HttpURLConnection slow = open("/silent");
        slow.setReadTimeout(300);
        try {
            slow.getResponseCode();
        } catch (IOException e) {
            System.out.println("silent: " + e.getClass().getName() + " " + e.getMessage());
        }
        try {
            new URL("http://127.0.0.1:" + closedPort + "/").openConnection().getInputStream();
        } catch (IOException e) {
            System.out.println("closed port: " + e.getClass().getName());
        }
        String[] bad = { "http://127.0.0.1:" + base.substring(17) + "/a\r\nEvil: 1", "http://127.0.0.1\n:80/" };
        for (int i = 0; i < bad.length; i++) {
            try {
                new URL(bad[i]).openConnection().getInputStream();
            } catch (IllegalArgumentException e) {
                System.out.println("control in URL: " + e.getMessage());
            }
        }
        try {
            open("/x").setRequestProperty("X-A", "1\r\nEvil: 2");
        } catch (IllegalArgumentException e) {
            System.out.println("control in header: " + e.getMessage());
        }
    }

    static void socket(int port) throws IOException {
        Socket s = new Socket("127.0.0.1", port);
        System.out.println(s + " connected=" + s.isConnected() + " local above 49152=" + (s.getLocalPort() > 49152)
            + " remote=" + s.getRemoteSocketAddress() + " address=" + s.getInetAddress());
        s.setSoTimeout(2000);
        OutputStream out = s.getOutputStream();
        out.write("hel".getBytes("UTF-8"));
        out.write('l');
        out.write("o!".getBytes("UTF-8"), 0, 1);
        InputStream in = s.getInputStream();
        System.out.println("same streams " + (in == s.getInputStream()) + " " + (out == s.getOutputStream()));
        System.out.println("echo " + read(in) + " timeout " + s.getSoTimeout());
        s.shutdownOutput();
        try {
            out.write(1);
        } catch (IOException e) {
            System.out.println("write after shutdown: " + e.getMessage());
        }
        try {
            s.getOutputStream();
        } catch (IOException e) {
            System.out.println("stream after shutdown: " + e.getMessage());
        }
        in.close();
        System.out.println("closed=" + s.isClosed() + " read " + in.read());
        try {
            s.getInputStream();
        } catch (IOException e) {
            System.out.println("after close: " + e.getMessage());
        }
        Socket late = new Socket();
        late.connect(new InetSocketAddress("localhost", port), 1000);
        System.out.println(late + " connected=" + late.isConnected() + " address=" + late.getInetAddress());
        try {
            late.connect(new InetSocketAddress("localhost", port));
        } catch (IOException e) {
            System.out.println("again: " + e.getMessage());
        }
        late.close();
    }
}
