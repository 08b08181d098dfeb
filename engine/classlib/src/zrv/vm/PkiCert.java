package zrv.vm;

import javax.microedition.pki.Certificate;

// The fixed view of an HTTPS server's certificate that SecurityInfo gives:
// only the serial number depends on the certificate (the hash of its
// encoded bytes, as X509Certificate.hashCode computes it).
final class PkiCert implements Certificate {
    private final byte[] der;

    PkiCert(byte[] der) {
        this.der = der;
    }

    public String getSubject() {
        return "";
    }

    public String getIssuer() {
        return "";
    }

    public String getType() {
        return "X.509";
    }

    public String getVersion() {
        return "3";
    }

    public String getSigAlgName() {
        return "";
    }

    public long getNotBefore() {
        return 0;
    }

    public long getNotAfter() {
        return Long.MAX_VALUE;
    }

    public String getSerialNumber() {
        if (der == null)
            return "";
        int hash = 0;
        for (int i = 1; i < der.length; i++)
            hash += der[i] * i;
        return String.valueOf(hash);
    }
}
