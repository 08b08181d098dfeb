package javax.net.ssl;

import java.security.KeyManagementException;
import java.security.NoSuchAlgorithmException;
import java.security.SecureRandom;

import zrv.vm.TlsSocketFactory;

// Carries a game's trust managers to its connections. The protocol name is
// kept for getProtocol only: the TLS layer chooses the version itself.
public class SSLContext {
    private static final String[] PROTOCOLS = { "TLS", "TLSV1", "TLSV1.1", "TLSV1.2", "TLSV1.3", "SSL", "SSLV3",
        "DEFAULT" };
    private static SSLContext defaultContext;

    private final String protocol;
    private TrustManager[] trust;
    private boolean initialized;

    private SSLContext(String protocol) {
        this.protocol = protocol;
    }

    public static SSLContext getInstance(String protocol) throws NoSuchAlgorithmException {
        if (protocol == null)
            throw new NullPointerException("null protocol name");
        String upper = protocol.toUpperCase();
        for (int i = 0; i < PROTOCOLS.length; i++)
            if (PROTOCOLS[i].equals(upper))
                return new SSLContext(protocol);
        throw new NoSuchAlgorithmException(protocol + " SSLContext not available");
    }

    public static synchronized SSLContext getDefault() throws NoSuchAlgorithmException {
        if (defaultContext == null) {
            defaultContext = new SSLContext("Default");
            defaultContext.initialized = true;
        }
        return defaultContext;
    }

    public static synchronized void setDefault(SSLContext context) {
        if (context == null)
            throw new NullPointerException();
        defaultContext = context;
    }

    public final void init(KeyManager[] keyManagers, TrustManager[] trustManagers, SecureRandom random)
            throws KeyManagementException {
        trust = trustManagers;
        initialized = true;
    }

    public final SSLSocketFactory getSocketFactory() {
        if (!initialized)
            throw new IllegalStateException("SSLContext is not initialized");
        return new TlsSocketFactory(trust);
    }

    public final String getProtocol() {
        return protocol;
    }
}
