package java.net;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Vector;

import zrv.vm.HttpConn;

// The settings and request headers of one connection to a URL. Request
// headers are kept in the order they were added; names compare ignoring
// case.
public abstract class URLConnection {
    protected URL url;
    protected boolean doInput = true;
    protected boolean doOutput;
    protected boolean connected;
    protected boolean useCaches = true;
    protected boolean allowUserInteraction;
    private int connectTimeout;
    private int readTimeout;
    final Vector reqKeys = new Vector();
    final Vector reqValues = new Vector();

    protected URLConnection(URL url) {
        this.url = url;
    }

    public abstract void connect() throws IOException;

    public URL getURL() {
        return url;
    }

    public void setConnectTimeout(int timeout) {
        if (timeout < 0)
            throw new IllegalArgumentException("timeouts can't be negative");
        connectTimeout = timeout;
    }

    public int getConnectTimeout() {
        return connectTimeout;
    }

    public void setReadTimeout(int timeout) {
        if (timeout < 0)
            throw new IllegalArgumentException("timeouts can't be negative");
        readTimeout = timeout;
    }

    public int getReadTimeout() {
        return readTimeout;
    }

    private void checkNotConnected() {
        if (connected)
            throw new IllegalStateException("Already connected");
    }

    public void setDoInput(boolean doInput) {
        checkNotConnected();
        this.doInput = doInput;
    }

    public boolean getDoInput() {
        return doInput;
    }

    public void setDoOutput(boolean doOutput) {
        checkNotConnected();
        this.doOutput = doOutput;
    }

    public boolean getDoOutput() {
        return doOutput;
    }

    public void setUseCaches(boolean useCaches) {
        this.useCaches = useCaches;
    }

    public boolean getUseCaches() {
        return useCaches;
    }

    public void setAllowUserInteraction(boolean allow) {
        allowUserInteraction = allow;
    }

    // A CR or LF in a header name or value would end the header early and
    // let the rest become headers, or a request, of its own.
    private void checkHeader(String key, String value) {
        checkNotConnected();
        if (key == null)
            throw new NullPointerException("key is null");
        HttpConn.refuseControls(key, "header name");
        if (value != null)
            HttpConn.refuseControls(value, "header value");
    }

    public void setRequestProperty(String key, String value) {
        checkHeader(key, value);
        for (int i = 0; i < reqKeys.size(); i++) {
            if (((String) reqKeys.elementAt(i)).equalsIgnoreCase(key)) {
                reqValues.setElementAt(value, i);
                return;
            }
        }
        reqKeys.addElement(key);
        reqValues.addElement(value);
    }

    public void addRequestProperty(String key, String value) {
        checkHeader(key, value);
        reqKeys.addElement(key);
        reqValues.addElement(value);
    }

    public String getRequestProperty(String key) {
        checkNotConnected();
        for (int i = reqKeys.size() - 1; i >= 0; i--)
            if (((String) reqKeys.elementAt(i)).equalsIgnoreCase(key))
                return (String) reqValues.elementAt(i);
        return null;
    }

    public InputStream getInputStream() throws IOException {
        throw new UnknownServiceException("protocol doesn't support input");
    }

    public OutputStream getOutputStream() throws IOException {
        throw new UnknownServiceException("protocol doesn't support output");
    }

    public String getHeaderField(String name) {
        return null;
    }

    public String getHeaderField(int n) {
        return null;
    }

    public String getHeaderFieldKey(int n) {
        return null;
    }

    public int getHeaderFieldInt(String name, int def) {
        long value = getHeaderFieldLong(name, def);
        return value < Integer.MIN_VALUE || value > Integer.MAX_VALUE ? def : (int) value;
    }

    public long getHeaderFieldLong(String name, long def) {
        String value = getHeaderField(name);
        if (value == null)
            return def;
        try {
            return Long.parseLong(value.trim());
        } catch (NumberFormatException e) {
            return def;
        }
    }

    public String getContentType() {
        return getHeaderField("content-type");
    }

    public String getContentEncoding() {
        return getHeaderField("content-encoding");
    }

    public int getContentLength() {
        return getHeaderFieldInt("content-length", -1);
    }

    public long getContentLengthLong() {
        return getHeaderFieldLong("content-length", -1);
    }

    public String toString() {
        return getClass().getName() + ":" + url;
    }
}
