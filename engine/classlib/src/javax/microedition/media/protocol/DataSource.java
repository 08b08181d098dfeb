package javax.microedition.media.protocol;

import java.io.IOException;

// A source of media data named by a locator; a player made from one has no
// sound of its own.
public abstract class DataSource {
    private final String locator;

    public DataSource(String locator) {
        this.locator = locator;
    }

    public String getLocator() {
        return locator;
    }

    public abstract String getContentType();

    public abstract void connect() throws IOException;

    public abstract void disconnect();

    public abstract void start() throws IOException;

    public abstract void stop() throws IOException;

    public abstract SourceStream[] getStreams();
}
