package java.net;

import java.io.ByteArrayOutputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import zrv.vm.HttpExchange;
import zrv.vm.Net;

// The HTTP client: one request per connection, sent at the first call that
// needs the response, with the whole body buffered and "Connection: close".
// Redirects are reported, never followed.
public abstract class HttpURLConnection extends URLConnection {
    public static final int HTTP_OK = 200;
    public static final int HTTP_CREATED = 201;
    public static final int HTTP_ACCEPTED = 202;
    public static final int HTTP_NO_CONTENT = 204;
    public static final int HTTP_MOVED_PERM = 301;
    public static final int HTTP_MOVED_TEMP = 302;
    public static final int HTTP_SEE_OTHER = 303;
    public static final int HTTP_NOT_MODIFIED = 304;
    public static final int HTTP_BAD_REQUEST = 400;
    public static final int HTTP_UNAUTHORIZED = 401;
    public static final int HTTP_FORBIDDEN = 403;
    public static final int HTTP_NOT_FOUND = 404;
    public static final int HTTP_CONFLICT = 409;
    public static final int HTTP_GONE = 410;
    public static final int HTTP_INTERNAL_ERROR = 500;
    public static final int HTTP_BAD_GATEWAY = 502;
    public static final int HTTP_UNAVAILABLE = 503;
    public static final int HTTP_GATEWAY_TIMEOUT = 504;

    private static final String[] METHODS = { "GET", "POST", "HEAD", "OPTIONS", "PUT", "DELETE", "TRACE" };

    protected String method = "GET";
    protected int responseCode = -1;
    protected String responseMessage;
    protected boolean instanceFollowRedirects = true;
    private ByteArrayOutputStream body;
    private HttpExchange exchange;
    // Why the one exchange failed. Every later call that needs the response
    // throws it again, so a failed request never reads as an empty answer.
    private IOException failure;

    protected HttpURLConnection(URL url) {
        super(url);
    }

    public void setRequestMethod(String name) throws ProtocolException {
        if (connected)
            throw new ProtocolException("Can't reset method: already connected");
        for (int i = 0; i < METHODS.length; i++) {
            if (METHODS[i].equals(name)) {
                method = name;
                return;
            }
        }
        throw new ProtocolException("Invalid HTTP method: " + name);
    }

    public String getRequestMethod() {
        return method;
    }

    public void setInstanceFollowRedirects(boolean follow) {
        instanceFollowRedirects = follow;
    }

    public boolean getInstanceFollowRedirects() {
        return instanceFollowRedirects;
    }

    public void setChunkedStreamingMode(int chunkLength) {
    }

    public void setFixedLengthStreamingMode(int contentLength) {
    }

    public boolean usingProxy() {
        return false;
    }

    // The socket for the request; the https connection opens a TLS socket
    // and checks the server here.
    protected int openHandle(String host, int port, int connectTimeoutMs) throws IOException {
        return Net.connect(host, port, connectTimeoutMs);
    }

    public void connect() throws IOException {
        if (connected) {
            if (failure != null)
                throw failure;
            return;
        }
        String host = url.getHost();
        if (host == null || host.length() == 0)
            throw new UnknownHostException("no host");
        int port = url.getPort() >= 0 ? url.getPort() : url.getDefaultPort();
        int handle = openHandle(host, port, 0);
        connected = true;
        try {
            String hostHeader = port == url.getDefaultPort() ? host : host + ":" + port;
            String file = url.getFile();
            String target = file == null || file.length() == 0 ? "/" : file;
            byte[] bytes = body == null ? null : body.toByteArray();
            exchange = HttpExchange.send(handle, method, hostHeader, target, reqKeys, reqValues, bytes,
                getReadTimeout());
            responseCode = exchange.code();
            responseMessage = exchange.message();
        } catch (IOException e) {
            Net.close(handle);
            failure = e;
            throw e;
        }
    }

    public int getResponseCode() throws IOException {
        connect();
        return responseCode;
    }

    public String getResponseMessage() throws IOException {
        connect();
        return responseMessage;
    }

    public OutputStream getOutputStream() throws IOException {
        if (!doOutput)
            throw new ProtocolException("cannot write to a URLConnection if doOutput=false - call setDoOutput(true)");
        if (connected)
            throw new ProtocolException("Cannot write output after reading input.");
        if (method.equals("GET"))
            method = "POST";
        if (body == null)
            body = new ByteArrayOutputStream();
        return body;
    }

    public InputStream getInputStream() throws IOException {
        if (!doInput)
            throw new ProtocolException("Cannot read from URLConnection if doInput=false (call setDoInput(true))");
        connect();
        if (responseCode == HTTP_NOT_FOUND || responseCode == HTTP_GONE)
            throw new FileNotFoundException(url.toString());
        if (responseCode >= 400)
            throw new IOException("Server returned HTTP response code: " + responseCode + " for URL: " + url);
        return exchange.body();
    }

    public InputStream getErrorStream() {
        if (!connected || exchange == null || responseCode < 400)
            return null;
        return exchange.body();
    }

    public void disconnect() {
        if (exchange != null)
            exchange.close();
    }

    // The exchange once the request went through, else null.
    private HttpExchange answered() {
        try {
            connect();
        } catch (IOException e) {
            return null;
        }
        return exchange;
    }

    public String getHeaderField(String name) {
        HttpExchange x = answered();
        return x == null ? null : x.header(name);
    }

    public String getHeaderField(int n) {
        HttpExchange x = answered();
        return x == null ? null : x.headerValue(n);
    }

    public String getHeaderFieldKey(int n) {
        HttpExchange x = answered();
        return x == null ? null : x.headerKey(n);
    }
}
