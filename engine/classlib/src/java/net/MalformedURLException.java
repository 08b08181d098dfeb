package java.net;

import java.io.IOException;

// A URL text that cannot be split into an http or https address.
public class MalformedURLException extends IOException {
    public MalformedURLException() {
    }

    public MalformedURLException(String message) {
        super(message);
    }
}
