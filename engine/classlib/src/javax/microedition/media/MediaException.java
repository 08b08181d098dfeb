package javax.microedition.media;

// Declared by the media interface; this library never throws it.
public class MediaException extends Exception {
    public MediaException() {
    }

    public MediaException(String reason) {
        super(reason);
    }
}
