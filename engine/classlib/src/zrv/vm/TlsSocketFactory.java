package zrv.vm;

import javax.net.ssl.SSLSocketFactory;
import javax.net.ssl.TrustManager;
import javax.net.ssl.X509TrustManager;

// The factory of an SSLContext: it opens no sockets, it only carries the
// context's trust managers to the connections that use it.
public final class TlsSocketFactory extends SSLSocketFactory {
    private static final String[] SUITES = { "TLS_AES_128_GCM_SHA256", "TLS_AES_256_GCM_SHA384",
        "TLS_CHACHA20_POLY1305_SHA256", "TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256",
        "TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256" };

    private final TrustManager[] trust;

    public TlsSocketFactory(TrustManager[] trust) {
        this.trust = trust;
    }

    // The trust manager that judges a connection made through the factory:
    // the context's first X509TrustManager, else the built-in roots.
    public static X509TrustManager trustOf(SSLSocketFactory factory) {
        if (factory instanceof TlsSocketFactory) {
            TrustManager[] managers = ((TlsSocketFactory) factory).trust;
            if (managers != null)
                for (int i = 0; i < managers.length; i++)
                    if (managers[i] instanceof X509TrustManager)
                        return (X509TrustManager) managers[i];
        }
        return new TrustManagerImpl(null);
    }

    public String[] getDefaultCipherSuites() {
        return (String[]) SUITES.clone();
    }

    public String[] getSupportedCipherSuites() {
        return (String[]) SUITES.clone();
    }
}
