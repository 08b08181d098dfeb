package javax.net.ssl;

public class SSLPeerUnverifiedException extends SSLException {
    public SSLPeerUnverifiedException() {
    }

    public SSLPeerUnverifiedException(String message) {
        super(message);
    }
}
