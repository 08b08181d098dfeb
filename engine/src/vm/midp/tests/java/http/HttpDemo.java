import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.Connector;
import javax.microedition.io.HttpConnection;
import javax.microedition.io.HttpsConnection;
import javax.microedition.io.SecurityInfo;
import javax.microedition.io.StreamConnection;
import javax.microedition.pki.Certificate;
import javax.wireless.messaging.MessageConnection;
import javax.wireless.messaging.TextMessage;

// A game's generic connections, printed as a transcript: HTTP responses of
// every framing against the test's loopback server, socket connections,
// HTTPS trust, SMS stubs and the failures with their texts. The first
// argument picks the scene, the second is the server's port.
public class HttpDemo {
    static String base;

    static void show(String what, Throwable t) {
        System.out.println(what + ": " + t.getClass().getName() + " " + t.getMessage());
    }

    static String body(InputStream in) throws IOException {
        StringBuffer out = new StringBuffer();
        byte[] chunk = new byte[3];
        for (int n; (n = in.read(chunk, 0, chunk.length)) >= 0;)
            out.append(new String(chunk, 0, n));
        return out.toString();
    }

    static void get(String path) throws IOException {
        HttpConnection c = (HttpConnection) Connector.open(base + path);
        System.out.println(path + ": " + c.getResponseCode() + " \"" + c.getResponseMessage() + "\" length "
                + c.getLength() + " type " + c.getType());
        try {
            System.out.println("  body [" + body(c.openInputStream()) + "]");
        } catch (IOException e) {
            show("  body", e);
        }
        c.close();
    }

    public static void main(String[] args) throws Exception {
        String scene = args[0];
        int port = Integer.parseInt(args[1]);
        base = "http://127.0.0.1:" + port;
        if (scene.equals("http"))
            http();
        else if (scene.equals("socket"))
            socket(port);
        else if (scene.equals("https"))
            https(port);
        else if (scene.equals("failures"))
            failures(Integer.parseInt(args[2]));
    }

    static void http() throws IOException {
        HttpConnection c = (HttpConnection) Connector.open(base + "/a?b=1#top");
        System.out.println("url " + c.getURL() + " protocol " + c.getProtocol() + " host " + c.getHost() + " port "
                + c.getPort() + " file " + c.getFile() + " query " + c.getQuery() + " ref " + c.getRef());
        c.setRequestProperty("User-Agent", "Demo/1.0");
        c.setRequestProperty("Connection", "keep-alive");
        c.setRequestProperty("content-length", "99");
        c.setRequestProperty("user-agent", "Demo/2.0");
        System.out.println("property " + c.getRequestProperty("USER-AGENT") + ", method " + c.getRequestMethod());
        System.out.println("code " + c.getResponseCode());
        try {
            c.setRequestProperty("X", "y");
        } catch (IOException e) {
            show("after the request", e);
        }
        c.close();

        get("/chunked");
        get("/length");
        get("/close");
        get("/noreason");
        get("/cut-chunked");
        get("/short");

        HttpConnection d = (HttpConnection) Connector.open(base + "/dup");
        System.out.println("/dup: " + d.getHeaderField("x-tag") + " / " + d.getHeaderField("X-TAG"));
        for (int i = 0; d.getHeaderFieldKey(i) != null; i++)
            System.out.println("  " + i + " " + d.getHeaderFieldKey(i) + " = " + d.getHeaderField(i));
        System.out.println("  int " + d.getHeaderFieldInt("x-count", -7) + " missing " + d.getHeaderFieldInt("x-none", -7));
        d.close();

        HttpConnection p = (HttpConnection) Connector.open(base + "/post");
        OutputStream out = p.openOutputStream();
        out.write("name=an".getBytes());
        System.out.println("/post as " + p.getRequestMethod() + ": " + p.getResponseCode() + " ["
                + body(p.openInputStream()) + "]");
        p.close();

        HttpConnection e = (HttpConnection) Connector.open(base + "/empty");
        e.setRequestMethod("PUT");
        e.openOutputStream();
        System.out.println("/empty as " + e.getRequestMethod() + ": " + e.getResponseCode());
        e.close();
    }

    static void failures(int closedPort) throws IOException {
        HttpConnection c = (HttpConnection) Connector.open(base + "/bigchunk");
        System.out.println("/bigchunk: " + c.getResponseCode());
        try {
            body(c.openInputStream());
        } catch (IOException e) {
            show("  body", e);
        }
        c.close();

        HttpConnection refused = (HttpConnection) Connector.open("http://127.0.0.1:" + closedPort + "/x");
        for (int i = 1; i <= 2; i++) {
            try {
                System.out.println("code " + refused.getResponseCode());
            } catch (IOException e) {
                show("refused " + i, e);
            }
        }
        try {
            refused.openInputStream();
        } catch (IOException e) {
            show("refused stream", e);
        }
        try {
            refused.getHeaderField("x");
        } catch (IOException e) {
            show("refused header", e);
        }
        System.out.println("refused length " + refused.getLength() + " type " + refused.getType());

        String[] bad = { base + "/a\r\nX-Evil: 1", base + "/a\nb", base + "/\u0000" };
        for (int i = 0; i < bad.length; i++) {
            try {
                Connector.open(bad[i]);
                System.out.println("bad url " + i + " opened");
            } catch (IllegalArgumentException e) {
                show("bad url " + i, e);
            }
        }
        HttpConnection h = (HttpConnection) Connector.open(base + "/x");
        try {
            h.setRequestProperty("X-Name", "v\r\nX-Evil: 1");
        } catch (IllegalArgumentException e) {
            show("bad value", e);
        }
        try {
            h.setRequestProperty("X\nY", "v");
        } catch (IllegalArgumentException e) {
            show("bad name", e);
        }
        try {
            Connector.open("http://127.0.0.1:abc/");
        } catch (NumberFormatException e) {
            System.out.println("bad port: NumberFormatException");
        }
        try {
            Connector.open("ftp://127.0.0.1/");
        } catch (IOException e) {
            show("ftp", e);
        }

        MessageConnection sms = (MessageConnection) Connector.open("sms://+84901234567");
        TextMessage m = (TextMessage) sms.newMessage(MessageConnection.BINARY_MESSAGE);
        m.setPayloadText("hi");
        System.out.println("sms to " + m.getAddress() + " text " + m.getPayloadText() + " segments "
                + sms.numberOfSegments(m) + " time " + m.getTimestamp());
        try {
            sms.send(m);
        } catch (IOException e) {
            show("send", e);
        }
        try {
            sms.receive();
        } catch (IOException e) {
            show("receive", e);
        }
        sms.close();
    }

    static void socket(int port) throws IOException {
        StreamConnection s = (StreamConnection) Connector.open("SOCKET://127.0.0.1:" + port + ";timeout=5");
        InputStream in = s.openInputStream();
        System.out.println("same stream: " + (in == s.openInputStream()));
        OutputStream out = s.openOutputStream();
        out.write("hello\n".getBytes());
        byte[] b = new byte[6];
        int n = 0;
        while (n < 6) {
            int k = in.read(b, n, 6 - n);
            if (k < 0)
                break;
            n += k;
        }
        System.out.println("echo: " + new String(b, 0, n).trim() + ", then " + in.read());
        in.close();
        try {
            out.write(1);
        } catch (IOException e) {
            show("write after close", e);
        }
        String[] urls = { "socket://:5000", "socket://127.0.0.1:abc", "socket://127.0.0.1" };
        for (int i = 0; i < urls.length; i++) {
            try {
                Connector.open(urls[i]);
            } catch (Exception e) {
                show(urls[i], e);
            }
        }
    }

    static void https(int port) throws IOException {
        HttpsConnection c = (HttpsConnection) Connector.open("https://localhost:" + port + "/secure");
        try {
            System.out.println("https: " + c.getResponseCode() + " [" + body(c.openInputStream()) + "]");
            SecurityInfo info = c.getSecurityInfo();
            Certificate cert = info.getServerCertificate();
            System.out.println("  " + info.getProtocolName() + " " + info.getProtocolVersion() + " " + cert.getType()
                    + " " + cert.getVersion() + " subject \"" + cert.getSubject() + "\" serial set "
                    + (cert.getSerialNumber().length() > 0));
        } catch (IOException e) {
            show("https", e);
        }
        c.close();
        try {
            ((HttpConnection) Connector.open(base + "/")).getClass();
            ((HttpsConnection) Connector.open("https://localhost:" + port + "/")).getClass();
            HttpConnection plain = (HttpConnection) Connector.open(base + "/");
            if (plain instanceof HttpsConnection)
                ((HttpsConnection) plain).getSecurityInfo();
            else
                System.out.println("plain http is no https connection");
        } catch (IOException e) {
            show("security info", e);
        }
    }
}
