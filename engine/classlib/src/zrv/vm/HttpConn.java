package zrv.vm;

import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Vector;

import javax.microedition.io.HttpConnection;
import javax.microedition.io.SecurityInfo;
import javax.microedition.pki.Certificate;

// One HTTP/1.1 request per connection, sent when the game first asks for
// anything of the response: "Connection: close", no redirects, no cookies,
// no cache, no proxy. HTTPS checks the server's chain and host name before
// any request byte leaves.
public class HttpConn implements HttpConnection {
    boolean tls;
    final String url;
    final String host;
    final int port;
    final String file;
    final String query;
    final String ref;
    String method = "GET";
    final Vector reqKeys = new Vector();
    final Vector reqValues = new Vector();
    ByteArrayOutputStream body;
    boolean connected;
    int code = -1;
    String message;
    final Vector respKeys = new Vector();
    final Vector respValues = new Vector();
    RawIn raw;
    InputStream in;
    int handle = -1;
    byte[][] serverChain;
    // Why the request failed: every later response-side call throws it
    // again, so a game never reads a failed request as an empty success.
    private Throwable failure;

    public HttpConn(String url) {
        this(url, false);
    }

    HttpConn(String url, boolean tls) {
        refuseControls(url, "URL");
        this.tls = tls;
        this.url = url;
        int slashes = url.indexOf("//");
        String rest = slashes >= 0 ? url.substring(slashes + 2) : url.substring(1);
        int hash = rest.indexOf('#');
        ref = hash >= 0 ? rest.substring(hash + 1) : null;
        if (hash >= 0)
            rest = rest.substring(0, hash);
        int slash = rest.indexOf('/');
        String hostPart = slash >= 0 ? rest.substring(0, slash) : rest;
        file = slash >= 0 ? rest.substring(slash) : "/";
        int question = file.indexOf('?');
        query = question >= 0 ? file.substring(question + 1) : null;
        int colon = hostPart.lastIndexOf(':');
        if (colon >= 0) {
            host = hostPart.substring(0, colon);
            port = Integer.parseInt(hostPart.substring(colon + 1));
        } else {
            host = hostPart;
            port = defaultPort(tls);
        }
    }

    public static HttpConn secure(String url) {
        return new HttpsConn(url);
    }

    static int defaultPort(boolean tls) {
        return tls ? 443 : 80;
    }

    // CR, LF and the other control characters would let a URL or a header
    // value add lines of its own to the request.
    public static void refuseControls(String text, String what) {
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c < 0x20 || c == 0x7f)
                throw new IllegalArgumentException("control character in " + what);
        }
    }

    public String getURL() {
        return url;
    }

    public String getProtocol() {
        return tls ? "https" : "http";
    }

    public String getHost() {
        return host;
    }

    public int getPort() {
        return port;
    }

    public String getFile() {
        int question = file.indexOf('?');
        return question >= 0 ? file.substring(0, question) : file;
    }

    public String getRef() {
        return ref;
    }

    public String getQuery() {
        return query;
    }

    public String getRequestMethod() {
        return method;
    }

    public void setRequestMethod(String m) throws IOException {
        if (connected)
            throw new IOException("already connected");
        refuseControls(m, "request method");
        method = m;
    }

    static int indexIgnoringCase(Vector keys, String key) {
        for (int i = 0; i < keys.size(); i++)
            if (((String) keys.elementAt(i)).equalsIgnoreCase(key))
                return i;
        return -1;
    }

    public String getRequestProperty(String key) {
        int i = indexIgnoringCase(reqKeys, key);
        return i >= 0 ? (String) reqValues.elementAt(i) : null;
    }

    public void setRequestProperty(String key, String value) throws IOException {
        if (connected)
            throw new IOException("already connected");
        refuseControls(key, "header name");
        refuseControls(value, "header value");
        int i = indexIgnoringCase(reqKeys, key);
        if (i >= 0) {
            reqValues.setElementAt(value, i);
        } else {
            reqKeys.addElement(key);
            reqValues.addElement(value);
        }
    }

    public int getResponseCode() throws IOException {
        connect();
        return code;
    }

    public String getResponseMessage() throws IOException {
        connect();
        return message;
    }

    public String getHeaderField(String name) throws IOException {
        connect();
        int i = indexIgnoringCase(respKeys, name);
        return i >= 0 ? (String) respValues.elementAt(i) : null;
    }

    public int getHeaderFieldInt(String name, int def) throws IOException {
        String value = getHeaderField(name);
        if (value == null)
            return def;
        try {
            return Integer.parseInt(value);
        } catch (NumberFormatException e) {
            return def;
        }
    }

    public String getHeaderField(int n) throws IOException {
        connect();
        return n >= 0 && n < respValues.size() ? (String) respValues.elementAt(n) : null;
    }

    public String getHeaderFieldKey(int n) throws IOException {
        connect();
        return n >= 0 && n < respKeys.size() ? (String) respKeys.elementAt(n) : null;
    }

    public long getHeaderFieldDate(String name, long def) {
        return def;
    }

    public long getExpiration() {
        return 0;
    }

    public long getDate() {
        return 0;
    }

    public long getLastModified() {
        return 0;
    }

    private String headerQuietly(String name) {
        try {
            return getHeaderField(name);
        } catch (IOException e) {
            return null;
        }
    }

    public String getType() {
        return headerQuietly("content-type");
    }

    public String getEncoding() {
        return headerQuietly("content-encoding");
    }

    public long getLength() {
        try {
            connect();
        } catch (IOException e) {
            return -1;
        }
        return contentLength();
    }

    private long contentLength() {
        int i = indexIgnoringCase(respKeys, "content-length");
        if (i < 0)
            return -1;
        try {
            return Long.parseLong(((String) respValues.elementAt(i)).trim());
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    public InputStream openInputStream() throws IOException {
        connect();
        return in;
    }

    public DataInputStream openDataInputStream() throws IOException {
        return new DataInputStream(openInputStream());
    }

    public OutputStream openOutputStream() throws IOException {
        if (connected)
            throw new IOException("already connected");
        if (body == null)
            body = new ByteArrayOutputStream();
        if (method.equals("GET"))
            method = "POST";
        return body;
    }

    public DataOutputStream openDataOutputStream() throws IOException {
        return new DataOutputStream(openOutputStream());
    }

    public SecurityInfo getSecurityInfo() throws IOException {
        if (!tls)
            throw new IOException("not a secure connection");
        connect();
        final byte[][] chain = serverChain;
        return new SecurityInfo() {
            public Certificate getServerCertificate() {
                return new PkiCert(chain != null && chain.length > 0 ? chain[0] : null);
            }

            public String getProtocolVersion() {
                return "3.3";
            }

            public String getProtocolName() {
                return "TLS";
            }

            public String getCipherSuite() {
                return "TLS";
            }
        };
    }

    public void close() {
        if (handle >= 0) {
            Net.close(handle);
            handle = -1;
        }
    }

    // Makes the request once. A failure closes the socket and is kept.
    private void connect() throws IOException {
        if (failure instanceof IOException)
            throw (IOException) failure;
        if (failure instanceof RuntimeException)
            throw (RuntimeException) failure;
        if (connected)
            return;
        connected = true;
        try {
            request();
        } catch (IOException e) {
            fail(e);
            throw e;
        } catch (RuntimeException e) {
            fail(e);
            throw e;
        }
    }

    private void fail(Throwable why) {
        failure = why;
        close();
        in = null;
        code = -1;
        message = null;
    }

    private void request() throws IOException {
        handle = tls ? secureOpen() : Net.connect(host, port);
        byte[] head = requestHead().getBytes("UTF-8");
        writeAll(head, head.length);
        if (body != null)
            writeAll(body.toByteArray(), body.size());
        raw = new RawIn(handle);
        readStatusLine();
        readHeaders();
        int te = indexIgnoringCase(respKeys, "transfer-encoding");
        long length = contentLength();
        if (te >= 0 && ((String) respValues.elementAt(te)).toLowerCase().indexOf("chunked") >= 0)
            in = new ChunkedIn(raw);
        else if (length >= 0)
            in = new LimitedIn(raw, length);
        else
            in = raw;
    }

    private String requestHead() {
        StringBuffer head = new StringBuffer();
        head.append(method).append(' ').append(file).append(" HTTP/1.1\r\n");
        head.append("Host: ").append(host);
        if (port != defaultPort(tls))
            head.append(':').append(port);
        head.append("\r\n");
        for (int i = 0; i < reqKeys.size(); i++) {
            String key = (String) reqKeys.elementAt(i);
            if (key.equalsIgnoreCase("host") || key.equalsIgnoreCase("connection")
                    || key.equalsIgnoreCase("content-length"))
                continue;
            head.append(key).append(": ").append((String) reqValues.elementAt(i)).append("\r\n");
        }
        head.append("Connection: close\r\n");
        if (body != null)
            head.append("Content-Length: ").append(body.size()).append("\r\n");
        head.append("\r\n");
        return head.toString();
    }

    private void writeAll(byte[] bytes, int length) throws IOException {
        for (int off = 0; off < length;)
            off += Net.write(handle, bytes, off, length - off);
    }

    private void readStatusLine() throws IOException {
        String line = raw.readLine();
        if (line == null || !line.startsWith("HTTP/"))
            throw new IOException("bad HTTP response");
        int first = line.indexOf(' ');
        int second = first >= 0 ? line.indexOf(' ', first + 1) : -1;
        String number = first < 0 ? "" : second >= 0 ? line.substring(first + 1, second) : line.substring(first + 1);
        code = Integer.parseInt(number);
        message = second >= 0 ? line.substring(second + 1) : "";
    }

    private void readHeaders() throws IOException {
        for (String line; (line = raw.readLine()) != null && line.length() > 0;) {
            int colon = line.indexOf(':');
            if (colon < 1)
                continue;
            respKeys.addElement(line.substring(0, colon).trim());
            respValues.addElement(line.substring(colon + 1).trim());
        }
    }

    // The TLS socket, once its chain is trusted and names the host; the
    // socket is closed when either check fails.
    private int secureOpen() throws IOException {
        int h = Net.connectTls(host, port);
        try {
            byte[][] chain = Net.peerCertificates(h);
            if (chain.length == 0)
                throw new IOException("server sent no certificate");
            String reason = Tls.verifyChain(chain, null);
            if (reason != null)
                throw new IOException("certificate not trusted: " + reason);
            if (!Tls.verifyHost(chain[0], host))
                throw new IOException("hostname " + host + " not verified");
            serverChain = chain;
            return h;
        } catch (IOException e) {
            Net.close(h);
            throw e;
        } catch (RuntimeException e) {
            Net.close(h);
            throw e;
        }
    }
}
