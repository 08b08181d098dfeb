package zrv.vm;

import java.security.cert.X509Certificate;

// A certificate as its DER bytes; the Java side decodes nothing, the TLS
// layer reads the bytes when a check needs them.
public final class X509Cert extends X509Certificate {
    private final byte[] der;

    public X509Cert(byte[] der) {
        this.der = der;
    }

    public byte[] getEncoded() {
        return (byte[]) der.clone();
    }

    byte[] der() {
        return der;
    }

    public String toString() {
        return "X.509 certificate (" + der.length + " bytes)";
    }
}
