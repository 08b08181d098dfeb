package javax.net.ssl;

import java.io.IOException;
import java.net.HttpURLConnection;
import java.net.URL;
import java.security.cert.Certificate;
import java.security.cert.CertificateException;
import java.security.cert.X509Certificate;

import zrv.vm.DefaultHostnameVerifier;
import zrv.vm.Net;
import zrv.vm.TlsSession;
import zrv.vm.TlsSocketFactory;
import zrv.vm.X509Cert;

// The HTTP client over TLS. The handshake accepts any certificate; the
// server is judged here, by the connection's trust manager and host name
// verifier, before a single byte of the request is sent.
public abstract class HttpsURLConnection extends HttpURLConnection {
    private static SSLSocketFactory defaultFactory;
    private static HostnameVerifier defaultVerifier;

    protected SSLSocketFactory sslSocketFactory;
    protected HostnameVerifier hostnameVerifier;
    private X509Certificate[] serverChain;

    protected HttpsURLConnection(URL url) {
        super(url);
        sslSocketFactory = getDefaultSSLSocketFactory();
        hostnameVerifier = getDefaultHostnameVerifier();
    }

    public static synchronized SSLSocketFactory getDefaultSSLSocketFactory() {
        if (defaultFactory == null)
            defaultFactory = new TlsSocketFactory(null);
        return defaultFactory;
    }

    public static synchronized void setDefaultSSLSocketFactory(SSLSocketFactory factory) {
        if (factory == null)
            throw new IllegalArgumentException("no default SSLSocketFactory specified");
        defaultFactory = factory;
    }

    public static synchronized HostnameVerifier getDefaultHostnameVerifier() {
        if (defaultVerifier == null)
            defaultVerifier = new DefaultHostnameVerifier();
        return defaultVerifier;
    }

    public static synchronized void setDefaultHostnameVerifier(HostnameVerifier verifier) {
        if (verifier == null)
            throw new IllegalArgumentException("no default HostnameVerifier specified");
        defaultVerifier = verifier;
    }

    public void setSSLSocketFactory(SSLSocketFactory factory) {
        if (factory == null)
            throw new IllegalArgumentException("no SSLSocketFactory specified");
        sslSocketFactory = factory;
    }

    public SSLSocketFactory getSSLSocketFactory() {
        return sslSocketFactory;
    }

    public void setHostnameVerifier(HostnameVerifier verifier) {
        if (verifier == null)
            throw new IllegalArgumentException("no HostnameVerifier specified");
        hostnameVerifier = verifier;
    }

    public HostnameVerifier getHostnameVerifier() {
        return hostnameVerifier;
    }

    protected int openHandle(String host, int port, int connectTimeoutMs) throws IOException {
        int h = Net.connectTls(host, port, connectTimeoutMs);
        try {
            X509Certificate[] chain = checkedChain(h, host, port);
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

    private X509Certificate[] checkedChain(int h, String host, int port) throws IOException {
        byte[][] ders = Net.peerCertificates(h);
        if (ders.length == 0)
            throw new SSLHandshakeException("server sent no certificate");
        X509Certificate[] chain = new X509Certificate[ders.length];
        for (int i = 0; i < ders.length; i++)
            chain[i] = new X509Cert(ders[i]);
        try {
            TlsSocketFactory.trustOf(sslSocketFactory).checkServerTrusted(chain, "GENERIC");
        } catch (CertificateException e) {
            throw new SSLHandshakeException("PKIX path validation failed: " + e.getMessage());
        }
        if (!hostnameVerifier.verify(host, new TlsSession(host, port, chain)))
            throw new SSLPeerUnverifiedException("Hostname " + host + " not verified");
        return chain;
    }

    public String getCipherSuite() {
        if (serverChain == null)
            throw new IllegalStateException("connection not yet open");
        return "TLS";
    }

    public Certificate[] getServerCertificates() throws SSLPeerUnverifiedException {
        if (serverChain == null)
            throw new SSLPeerUnverifiedException("connection not yet open");
        Certificate[] copy = new Certificate[serverChain.length];
        System.arraycopy(serverChain, 0, copy, 0, serverChain.length);
        return copy;
    }

    public Certificate[] getLocalCertificates() {
        return null;
    }
}
