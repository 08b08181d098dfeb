package java.net;

import java.io.IOException;
import java.io.InputStream;

import zrv.vm.HttpConn;
import zrv.vm.HttpConnImpl;
import zrv.vm.HttpsConnImpl;

// An http or https address split into protocol, host, port, file and
// reference. Control characters are refused outright: a CR or LF carried
// into a request line or Host header would let the text add headers or a
// second request of its own.
public final class URL {
    private final String protocol;
    private final String host;
    private final int port;
    private final String file;
    private final String ref;

    public URL(String spec) throws MalformedURLException {
        if (spec == null)
            throw new MalformedURLException("null");
        String text = spec.trim();
        checkControl(text);
        int colon = text.indexOf(':');
        int slash = text.indexOf('/');
        if (colon <= 0 || (slash >= 0 && slash < colon))
            throw new MalformedURLException("no protocol: " + spec);
        protocol = checkedProtocol(text.substring(0, colon));
        String rest = text.substring(colon + 1);
        int hash = rest.indexOf('#');
        if (hash >= 0) {
            ref = rest.substring(hash + 1);
            rest = rest.substring(0, hash);
        } else {
            ref = null;
        }
        if (!rest.startsWith("//"))
            throw new MalformedURLException("no host: " + spec);
        rest = rest.substring(2);
        int end = rest.length();
        for (int i = 0; i < rest.length(); i++) {
            char c = rest.charAt(i);
            if (c == '/' || c == '?') {
                end = i;
                break;
            }
        }
        String authority = rest.substring(0, end);
        String f = rest.substring(end);
        file = f.startsWith("?") ? "/" + f : f;
        int at = authority.lastIndexOf('@');
        if (at >= 0)
            authority = authority.substring(at + 1);
        int portColon = authority.lastIndexOf(':');
        if (portColon >= 0 && authority.indexOf(']', portColon) < 0) {
            port = parsePort(authority.substring(portColon + 1));
            host = authority.substring(0, portColon);
        } else {
            port = -1;
            host = authority;
        }
    }

    public URL(String protocol, String host, int port, String file) throws MalformedURLException {
        this.protocol = checkedProtocol(protocol == null ? "" : protocol);
        this.host = host == null ? "" : host;
        this.port = port;
        checkControl(this.host);
        String f = file == null ? "" : file;
        checkControl(f);
        int hash = f.indexOf('#');
        this.file = hash >= 0 ? f.substring(0, hash) : f;
        this.ref = hash >= 0 ? f.substring(hash + 1) : null;
    }

    public URL(String protocol, String host, String file) throws MalformedURLException {
        this(protocol, host, -1, file);
    }

    private static void checkControl(String text) {
        HttpConn.refuseControls(text, "URL");
    }

    private static String checkedProtocol(String name) throws MalformedURLException {
        String lower = name.toLowerCase();
        if (!lower.equals("http") && !lower.equals("https"))
            throw new MalformedURLException("unknown protocol: " + lower);
        return lower;
    }

    private static int parsePort(String text) throws MalformedURLException {
        if (text.length() == 0)
            return -1;
        int value;
        try {
            value = Integer.parseInt(text);
        } catch (NumberFormatException e) {
            throw new MalformedURLException("For input string: \"" + text + "\"");
        }
        if (value < 0 || value > 65535)
            throw new MalformedURLException("Invalid port number :" + value);
        return value;
    }

    public String getProtocol() {
        return protocol;
    }

    public String getHost() {
        return host;
    }

    public int getPort() {
        return port;
    }

    public int getDefaultPort() {
        return protocol.equals("https") ? 443 : 80;
    }

    public String getFile() {
        return file;
    }

    public String getRef() {
        return ref;
    }

    public String getPath() {
        int q = file.indexOf('?');
        return q >= 0 ? file.substring(0, q) : file;
    }

    public String getQuery() {
        int q = file.indexOf('?');
        return q >= 0 ? file.substring(q + 1) : null;
    }

    public String getAuthority() {
        return port == -1 ? host : host + ":" + port;
    }

    // Nothing is sent until the connection is used.
    public URLConnection openConnection() throws IOException {
        if (protocol.equals("https"))
            return new HttpsConnImpl(this);
        return new HttpConnImpl(this);
    }

    public final InputStream openStream() throws IOException {
        return openConnection().getInputStream();
    }

    public String toExternalForm() {
        StringBuilder sb = new StringBuilder();
        sb.append(protocol).append("://").append(host);
        if (port != -1)
            sb.append(':').append(port);
        sb.append(file);
        if (ref != null)
            sb.append('#').append(ref);
        return sb.toString();
    }

    public String toString() {
        return toExternalForm();
    }

    public boolean equals(Object other) {
        return other instanceof URL && ((URL) other).toExternalForm().equals(toExternalForm());
    }

    public int hashCode() {
        return toExternalForm().hashCode();
    }
}
