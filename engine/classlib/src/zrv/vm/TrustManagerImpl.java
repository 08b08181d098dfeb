package zrv.vm;

import java.security.cert.CertificateException;
import java.security.cert.X509Certificate;

import javax.net.ssl.X509TrustManager;

// Trusts chains that lead to one of its anchors, or to a built-in public
// root when it has none.
public final class TrustManagerImpl implements X509TrustManager {
    private final byte[][] anchors;

    public TrustManagerImpl(byte[][] anchors) {
        this.anchors = anchors;
    }

    public void checkClientTrusted(X509Certificate[] chain, String authType) throws CertificateException {
        check(chain);
    }

    public void checkServerTrusted(X509Certificate[] chain, String authType) throws CertificateException {
        check(chain);
    }

    private void check(X509Certificate[] chain) throws CertificateException {
        if (chain == null || chain.length == 0)
            throw new IllegalArgumentException("null or zero-length certificate chain");
        byte[][] ders = new byte[chain.length][];
        for (int i = 0; i < chain.length; i++)
            ders[i] = chain[i].getEncoded();
        String reason = Tls.verifyChain(ders, anchors);
        if (reason != null)
            throw new CertificateException(reason);
    }

    public X509Certificate[] getAcceptedIssuers() {
        if (anchors == null)
            return new X509Certificate[0];
        X509Certificate[] issuers = new X509Certificate[anchors.length];
        for (int i = 0; i < anchors.length; i++)
            issuers[i] = new X509Cert(anchors[i]);
        return issuers;
    }
}
