package javax.net.ssl;

public class SSLHandshakeException extends SSLException {
    public SSLHandshakeException() {
    }

    public SSLHandshakeException(String message) {
        super(message);
    }
}
