package javax.net.ssl;

import java.security.cert.Certificate;

public interface SSLSession {
    String getPeerHost();

    int getPeerPort();

    String getProtocol();

    String getCipherSuite();

    Certificate[] getPeerCertificates() throws SSLPeerUnverifiedException;
}
