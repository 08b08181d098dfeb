package javax.microedition.media;

// A clock in microseconds.
public interface TimeBase {
    long getTime();
}
