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

    public static Image createRGBImage(int[] rgb, int width, int height, boolean processAlpha) {
        if (width <= 0 || height <= 0)
            throw new IllegalArgumentException();
        int n = width * height;
        if (rgb.length < n)
            throw new ArrayIndexOutOfBoundsException();
        int[] pixels = new int[n];
        for (int i = 0; i < n; i++)
            pixels[i] = processAlpha ? rgb[i] : rgb[i] | 0xFF000000;
        return new Image(width, height, pixels, false);
    }

    public int getWidth() {
        return width;
    }

    public int getHeight() {
        return height;
    }

    // Wraps the array without copying it.
    static Image raw(int width, int height, int[] pixels, boolean mutable) {
        return new Image(width, height, pixels, mutable);
    }
}
