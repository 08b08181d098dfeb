package javax.microedition.lcdui;

// A picture of width x height ARGB pixels. The engine's natives read the
// fields named pixels, width and height by name.
public class Image {
    int[] pixels;
    // Image id of the high-level screen publisher; 0 until published.
    int uiId;
    int width;
    int height;
    final boolean mutable;

    private Image(int width, int height, int[] pixels, boolean mutable) {
        this.width = width;
        this.height = height;
        this.pixels = pixels;
        this.mutable = mutable;
    }

    // Wraps the array without copying it.
    static Image raw(int width, int height, int[] pixels, boolean mutable) {
        return new Image(width, height, pixels, mutable);
    }
}
