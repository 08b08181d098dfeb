package javax.net.ssl;

public class SSLException extends java.io.IOException {
    public SSLException() {
    }

    public SSLException(String message) {
        super(message);
    }
}
