package javax.microedition.media.protocol;

// The content type of a stream.
public class ContentDescriptor {
    private final String contentType;

    public ContentDescriptor(String contentType) {
        this.contentType = contentType;
    }

    public String getContentType() {
        return contentType;
    }
}
