package java.net;

import java.io.InterruptedIOException;

// A read that waited longer than the socket's read timeout.
public class SocketTimeoutException extends InterruptedIOException {
    public SocketTimeoutException() {
    }

    public SocketTimeoutException(String message) {
        super(message);
    }
}
