package zrv.vm;

import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;

// One request and its response on one socket, for java.net's HTTP client.
// The socket closes once the body has been read to its end, when the body
// is closed, or by close().
public final class HttpExchange {
    private final int handle;
    private int code;
    private String message;
    private final Vector keys = new Vector();
    private final Vector values = new Vector();
    private InputStream body;
    private boolean closed;

    private HttpExchange(int handle) {
        this.handle = handle;
    }

    public static HttpExchange send(int handle, String method, String hostHeader, String target, Vector headerNames,
            Vector headerValues, byte[] body, int readTimeoutMs) throws IOException {
        // Names and values were checked when they were set; the host and the
        // target come from a URL, which refuses control characters too.
        HttpConn.refuseControls(hostHeader, "Host header");
        HttpConn.refuseControls(target, "request target");
        Net.setTimeout(handle, readTimeoutMs);
        byte[] head = head(method, hostHeader, target, headerNames, headerValues, body).getBytes("UTF-8");
        writeAll(handle, head);
        if (body != null && body.length > 0)
            writeAll(handle, body);
        HttpExchange x = new HttpExchange(handle);
        RawIn raw = new RawIn(handle);
        do {
            x.readHead(raw);
        } while (x.code == 100);
        x.frame(raw, method);
        return x;
    }

    private static String head(String method, String hostHeader, String target, Vector names, Vector values,
            byte[] body) {
        StringBuffer head = new StringBuffer();
        head.append(method).append(' ').append(target).append(" HTTP/1.1\r\n");
        head.append("Host: ").append(hostHeader).append("\r\n");
        boolean agent = false;
        for (int i = 0; i < names.size(); i++) {
            String name = (String) names.elementAt(i);
            String lower = name.toLowerCase();
            if (lower.equals("host") || lower.equals("connection") || lower.equals("content-length"))
                continue;
            agent |= lower.equals("user-agent");
            String value = (String) values.elementAt(i);
            head.append(name).append(": ").append(value == null ? "" : value).append("\r\n");
        }
        if (!agent)
            head.append("User-Agent: ").append(System.getProperty("http.agent", "Java/1.8.0")).append("\r\n");
        head.append("Connection: close\r\n");
        if (body != null || method.equals("POST") || method.equals("PUT"))
            head.append("Content-Length: ").append(body == null ? 0 : body.length).append("\r\n");
        head.append("\r\n");
        return head.toString();
    }

    private static void writeAll(int handle, byte[] bytes) throws IOException {
        for (int off = 0; off < bytes.length;)
            off += Net.write(handle, bytes, off, bytes.length - off);
    }

    private void readHead(RawIn raw) throws IOException {
        String line = raw.readLine();
        if (line == null || !line.startsWith("HTTP/"))
            throw new IOException("Invalid Http response");
        int first = line.indexOf(' ');
        int second = first >= 0 ? line.indexOf(' ', first + 1) : -1;
        String number = first < 0 ? "" : second >= 0 ? line.substring(first + 1, second) : line.substring(first + 1).trim();
        try {
            code = Integer.parseInt(number);
        } catch (NumberFormatException e) {
            throw new IOException("Invalid Http response");
        }
        message = second >= 0 ? line.substring(second + 1) : "";
        keys.removeAllElements();
        values.removeAllElements();
        for (String h; (h = raw.readLine()) != null && h.length() > 0;) {
            int colon = h.indexOf(':');
            if (colon < 1)
                continue;
            keys.addElement(h.substring(0, colon).trim());
            values.addElement(h.substring(colon + 1).trim());
        }
    }

    private void frame(RawIn raw, String method) {
        String te = header("transfer-encoding");
        long length = -1;
        String cl = header("content-length");
        if (cl != null) {
            try {
                length = Long.parseLong(cl.trim());
            } catch (NumberFormatException e) {
                length = -1;
            }
        }
        if (method.equals("HEAD") || code == 204 || code == 304)
            body = new LimitedIn(raw, 0);
        else if (te != null && te.toLowerCase().indexOf("chunked") >= 0)
            body = new ChunkedIn(raw);
        else if (length >= 0)
            body = new LimitedIn(raw, length);
        else
            body = raw;
    }

    public int code() {
        return code;
    }

    public String message() {
        return message;
    }

    public String header(String name) {
        for (int i = keys.size() - 1; i >= 0; i--)
            if (((String) keys.elementAt(i)).equalsIgnoreCase(name))
                return (String) values.elementAt(i);
        return null;
    }

    public String headerKey(int n) {
        return n < 1 || n > keys.size() ? null : (String) keys.elementAt(n - 1);
    }

    public String headerValue(int n) {
        if (n == 0)
            return message.length() == 0 ? "HTTP/1.1 " + code : "HTTP/1.1 " + code + " " + message;
        return n < 0 || n > values.size() ? null : (String) values.elementAt(n - 1);
    }

    // A body that stops before its announced length or before the last
    // chunk was cut off: the caller learns so instead of taking the part
    // for the whole.
    private int checkedEnd() throws IOException {
        boolean cut = (body instanceof ChunkedIn && !((ChunkedIn) body).complete())
            || (body instanceof LimitedIn && ((LimitedIn) body).left() > 0);
        close();
        if (cut)
            throw new IOException("Premature EOF");
        return -1;
    }

    public InputStream body() {
        return new InputStream() {
            public int read() throws IOException {
                if (closed)
                    return -1;
                int c = body.read();
                return c < 0 ? checkedEnd() : c;
            }

            public int read(byte[] b, int off, int len) throws IOException {
                if (len == 0)
                    return 0;
                if (closed)
                    return -1;
                int n = body.read(b, off, len);
                return n < 0 ? checkedEnd() : n;
            }

            public int available() throws IOException {
                return closed ? 0 : body.available();
            }

            public void close() {
                HttpExchange.this.close();
            }
        };
    }

    public void close() {
        if (closed)
            return;
        closed = true;
        Net.close(handle);
    }
}
