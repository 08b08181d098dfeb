package zrv.vm;

import java.security.cert.Certificate;
import java.security.cert.X509Certificate;

import javax.net.ssl.SSLSession;

// What a host name verifier learns of a connection: the peer and its
// chain, its own certificate first.
public final class TlsSession implements SSLSession {
    private final String host;
    private final int port;
    private final X509Certificate[] chain;

    public TlsSession(String host, int port, X509Certificate[] chain) {
        this.host = host;
        this.port = port;
        this.chain = chain;
    }

    public String getPeerHost() {
        return host;
    }

    public int getPeerPort() {
        return port;
    }

    public String getProtocol() {
        return "TLS";
    }

    public String getCipherSuite() {
        return "TLS";
    }

    public Certificate[] getPeerCertificates() {
        Certificate[] copy = new Certificate[chain.length];
        System.arraycopy(chain, 0, copy, 0, chain.length);
        return copy;
    }

    X509Certificate leaf() {
        return chain[0];
    }
}
