package javax.net.ssl;

import java.security.KeyStore;
import java.security.KeyStoreException;
import java.security.NoSuchAlgorithmException;
import java.security.cert.Certificate;
import java.security.cert.CertificateException;
import java.util.Enumeration;
import java.util.Vector;

import zrv.vm.TrustManagerImpl;

// Makes the one trust manager: the built-in public roots, or exactly the
// certificates of a key store.
public class TrustManagerFactory {
    private static final String[] ALGORITHMS = { "PKIX", "X509", "X.509", "SUNX509" };

    private final String algorithm;
    private TrustManager[] managers;

    private TrustManagerFactory(String algorithm) {
        this.algorithm = algorithm;
    }

    public static final String getDefaultAlgorithm() {
        return "PKIX";
    }

    public static final TrustManagerFactory getInstance(String algorithm) throws NoSuchAlgorithmException {
        if (algorithm == null)
            throw new NullPointerException("null algorithm name");
        String upper = algorithm.toUpperCase();
        for (int i = 0; i < ALGORITHMS.length; i++)
            if (ALGORITHMS[i].equals(upper))
                return new TrustManagerFactory(algorithm);
        throw new NoSuchAlgorithmException(algorithm + " TrustManagerFactory not available");
    }

    public final String getAlgorithm() {
        return algorithm;
    }

    public final void init(KeyStore store) throws KeyStoreException {
        if (store == null) {
            managers = new TrustManager[] { new TrustManagerImpl(null) };
            return;
        }
        Vector encodings = new Vector();
        for (Enumeration e = store.aliases(); e.hasMoreElements();) {
            Certificate cert = store.getCertificate((String) e.nextElement());
            if (cert == null)
                continue;
            try {
                encodings.addElement(cert.getEncoded());
            } catch (CertificateException x) {
                throw new KeyStoreException(x.getMessage());
            }
        }
        byte[][] anchors = new byte[encodings.size()][];
        encodings.copyInto(anchors);
        managers = new TrustManager[] { new TrustManagerImpl(anchors) };
    }

    public final TrustManager[] getTrustManagers() {
        if (managers == null)
            throw new IllegalStateException("TrustManagerFactoryImpl is not initialized");
        TrustManager[] copy = new TrustManager[managers.length];
        System.arraycopy(managers, 0, copy, 0, managers.length);
        return copy;
    }
}
