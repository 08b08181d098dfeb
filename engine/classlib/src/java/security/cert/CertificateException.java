package java.security.cert;

public class CertificateException extends java.security.GeneralSecurityException {
    public CertificateException() {
    }

    public CertificateException(String message) {
        super(message);
    }
}
