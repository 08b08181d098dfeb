package java.security;

import java.io.IOException;
import java.io.InputStream;
import java.security.cert.Certificate;
import java.security.cert.CertificateException;
import java.util.Enumeration;
import java.util.Vector;

// A store of trusted certificates under aliases that compare ignoring case.
// It holds no keys and is never read from or written to a file.
public class KeyStore {
    private final String type;
    private boolean loaded;
    private final Vector aliases = new Vector();
    private final Vector certs = new Vector();

    private KeyStore(String type) {
        this.type = type;
    }

    public static KeyStore getInstance(String type) throws KeyStoreException {
        if (type == null)
            throw new NullPointerException("null type name");
        return new KeyStore(type);
    }

    public static final String getDefaultType() {
        return "pkcs12";
    }

    public final String getType() {
        return type;
    }

    public final void load(InputStream stream, char[] password)
            throws IOException, NoSuchAlgorithmException, CertificateException {
        if (stream != null)
            throw new IOException("KeyStore " + type + ": loading from a stream is not supported");
        aliases.removeAllElements();
        certs.removeAllElements();
        loaded = true;
    }

    private void checkLoaded() throws KeyStoreException {
        if (!loaded)
            throw new KeyStoreException("Uninitialized keystore");
    }

    private int indexOf(String alias) {
        for (int i = 0; i < aliases.size(); i++)
            if (((String) aliases.elementAt(i)).equalsIgnoreCase(alias))
                return i;
        return -1;
    }

    public final void setCertificateEntry(String alias, Certificate cert) throws KeyStoreException {
        checkLoaded();
        if (alias == null || cert == null)
            throw new NullPointerException();
        int i = indexOf(alias);
        if (i >= 0) {
            aliases.setElementAt(alias, i);
            certs.setElementAt(cert, i);
        } else {
            aliases.addElement(alias);
            certs.addElement(cert);
        }
    }

    public final Certificate getCertificate(String alias) throws KeyStoreException {
        checkLoaded();
        int i = indexOf(alias);
        return i >= 0 ? (Certificate) certs.elementAt(i) : null;
    }

    public final void deleteEntry(String alias) throws KeyStoreException {
        checkLoaded();
        int i = indexOf(alias);
        if (i >= 0) {
            aliases.removeElementAt(i);
            certs.removeElementAt(i);
        }
    }

    public final Enumeration aliases() throws KeyStoreException {
        checkLoaded();
        Vector snapshot = new Vector();
        for (int i = 0; i < aliases.size(); i++)
            snapshot.addElement(aliases.elementAt(i));
        return snapshot.elements();
    }

    public final boolean containsAlias(String alias) throws KeyStoreException {
        checkLoaded();
        return indexOf(alias) >= 0;
    }

    public final boolean isCertificateEntry(String alias) throws KeyStoreException {
        return containsAlias(alias);
    }

    public final boolean isKeyEntry(String alias) throws KeyStoreException {
        checkLoaded();
        return false;
    }

    public final int size() throws KeyStoreException {
        checkLoaded();
        return aliases.size();
    }
}
