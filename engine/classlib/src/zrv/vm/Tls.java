package zrv.vm;

// The certificate checks of the TLS layer. A TLS handshake records the
// server's chain without judging it; these decide trust afterwards.
public final class Tls {
    private Tls() {
    }

    // Null when the chain (the server's certificate first, nulls skipped)
    // leads to one of the anchors, or to a built-in root when anchors is
    // null; else why not.
    public static native String verifyChain(byte[][] chain, byte[][] anchors);

    // Whether the certificate is valid for the host name or IP address.
    public static native boolean verifyHost(byte[] cert, String host);

    // Null when the bytes are a certificate usable as a trust anchor, else
    // why not.
    public static native String checkCertificate(byte[] der);
}
