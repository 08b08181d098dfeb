package java.security.cert;

public class CertificateEncodingException extends CertificateException {
    public CertificateEncodingException() {
    }

    public CertificateEncodingException(String message) {
        super(message);
    }
}
