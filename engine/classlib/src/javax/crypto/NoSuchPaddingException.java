package javax.crypto;

public class NoSuchPaddingException extends java.security.GeneralSecurityException {
    public NoSuchPaddingException() {
    }

    public NoSuchPaddingException(String message) {
        super(message);
    }
}
