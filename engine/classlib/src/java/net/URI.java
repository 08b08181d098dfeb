package java.net;

// A URI split into its parts as they stand in the text. Nothing is decoded,
// normalised or resolved, and only blanks are refused, so every raw getter
// answers the same text as its plain one.
public final class URI implements Comparable {
    private final String string;
    private String scheme;
    private String host;
    private int port = -1;
    private String path;
    private String query;
    private String fragment;
    private String schemeSpecific;
    private String authority;
    private String userInfo;

    public URI(String str) throws URISyntaxException {
        if (str == null)
            throw new NullPointerException();
        string = str;
        int blank = str.indexOf(' ');
        if (blank >= 0)
            throw new URISyntaxException(str, "Illegal character in URI", blank);
        parse(str);
    }

    public static URI create(String str) {
        try {
            return new URI(str);
        } catch (URISyntaxException e) {
            throw new IllegalArgumentException(e.getMessage());
        }
    }

    private void parse(String rest) {
        int hash = rest.indexOf('#');
        if (hash >= 0) {
            fragment = rest.substring(hash + 1);
            rest = rest.substring(0, hash);
        }
        int colon = rest.indexOf(':');
        int slash = rest.indexOf('/');
        if (colon > 0 && (slash < 0 || colon < slash)) {
            scheme = rest.substring(0, colon);
            rest = rest.substring(colon + 1);
            if (!rest.startsWith("/")) {
                schemeSpecific = rest;
                return;
            }
        }
        int question = rest.indexOf('?');
        if (question >= 0) {
            query = rest.substring(question + 1);
            rest = rest.substring(0, question);
        }
        if (rest.startsWith("//")) {
            int end = rest.indexOf('/', 2);
            if (end < 0)
                end = rest.length();
            String auth = rest.substring(2, end);
            if (auth.length() > 0)
                parseAuthority(auth);
            rest = rest.substring(end);
        }
        path = rest;
    }

    private void parseAuthority(String auth) {
        authority = auth;
        String hostPort = auth;
        int at = auth.lastIndexOf('@');
        if (at >= 0) {
            userInfo = auth.substring(0, at);
            hostPort = auth.substring(at + 1);
        }
        int colon = hostPort.lastIndexOf(':');
        int bracket = hostPort.indexOf(']');
        if (colon >= 0 && (bracket < 0 || bracket < colon)) {
            port = parsePort(hostPort.substring(colon + 1));
            hostPort = hostPort.substring(0, colon);
        }
        if (hostPort.length() > 0)
            host = hostPort;
    }

    private static int parsePort(String text) {
        if (text.length() == 0)
            return -1;
        try {
            return Integer.parseInt(text);
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    public String getScheme() {
        return scheme;
    }

    public String getHost() {
        return host;
    }

    public int getPort() {
        return port;
    }

    public String getPath() {
        return path;
    }

    public String getRawPath() {
        return path;
    }

    public String getQuery() {
        return query;
    }

    public String getRawQuery() {
        return query;
    }

    public String getFragment() {
        return fragment;
    }

    public String getRawFragment() {
        return fragment;
    }

    public String getAuthority() {
        return authority;
    }

    public String getRawAuthority() {
        return authority;
    }

    public String getUserInfo() {
        return userInfo;
    }

    public String getRawUserInfo() {
        return userInfo;
    }

    public boolean isAbsolute() {
        return scheme != null;
    }

    public boolean isOpaque() {
        return schemeSpecific != null;
    }

    public String getSchemeSpecificPart() {
        if (schemeSpecific != null)
            return schemeSpecific;
        String text = string;
        int hash = text.indexOf('#');
        if (hash >= 0)
            text = text.substring(0, hash);
        if (scheme != null)
            text = text.substring(scheme.length() + 1);
        return text;
    }

    public String getRawSchemeSpecificPart() {
        return getSchemeSpecificPart();
    }

    // The same text parsed as a URL; only absolute http and https URIs
    // make one.
    public URL toURL() throws MalformedURLException {
        if (!isAbsolute())
            throw new IllegalArgumentException("URI is not absolute");
        return new URL(string);
    }

    public String toString() {
        return string;
    }

    public String toASCIIString() {
        return string;
    }

    public int compareTo(URI other) {
        return string.compareTo(other.string);
    }

    public int compareTo(Object other) {
        return compareTo((URI) other);
    }

    public boolean equals(Object other) {
        return other instanceof URI && ((URI) other).string.equals(string);
    }

    public int hashCode() {
        return string.hashCode();
    }
}
