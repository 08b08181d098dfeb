package java.security;

public class KeyManagementException extends KeyException {
    public KeyManagementException() {
    }

    public KeyManagementException(String message) {
        super(message);
    }
}
