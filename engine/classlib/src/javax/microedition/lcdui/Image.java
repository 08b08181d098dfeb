package javax.microedition.lcdui;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import zrv.vm.Midp;

// A picture of width x height ARGB pixels. The engine's natives read the
// fields named pixels, width and height by name. Only createImage(w, h)
// makes a mutable image; every other image is fixed once made.
public class Image {
    int[] pixels;
    // Image id of the high-level screen publisher; 0 until published.
    int uiId;
    int width;
    int height;
    final boolean mutable;

    // Streams are read in blocks of this many bytes.
    private static final int READ_BLOCK = 4096;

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

    public static Image createImage(int width, int height) {
        if (width <= 0 || height <= 0)
            throw new IllegalArgumentException();
        int[] px = new int[checkedArea(width, height)];
        for (int i = 0; i < px.length; i++)
            px[i] = 0xFFFFFFFF;
        return new Image(width, height, px, true);
    }

    public static Image createImage(Image source) {
        if (!source.mutable)
            return source;
        int[] px = new int[source.pixels.length];
        System.arraycopy(source.pixels, 0, px, 0, px.length);
        return new Image(source.width, source.height, px, false);
    }

    public static Image createImage(String name) throws IOException {
        if (name == null)
            throw new NullPointerException();
        byte[] bytes = Midp.resource(name);
        if (bytes == null)
            throw new IOException(name);
        Image image = decodeImage(bytes, 0, bytes.length);
        if (image == null)
            throw new IOException("bad image " + name);
        return image;
    }

    public static Image createImage(byte[] data, int offset, int length) {
        if (offset < 0 || length < 0 || offset > data.length - length)
            throw new ArrayIndexOutOfBoundsException();
        Image image = decodeImage(data, offset, length);
        if (image == null)
            throw new IllegalArgumentException("bad image data");
        return image;
    }

    public static Image createImage(InputStream stream) throws IOException {
        if (stream == null)
            throw new NullPointerException();
        ByteArrayOutputStream all = new ByteArrayOutputStream();
        byte[] block = new byte[READ_BLOCK];
        int n;
        while ((n = stream.read(block)) > 0)
            all.write(block, 0, n);
        byte[] bytes = all.toByteArray();
        Image image = decodeImage(bytes, 0, bytes.length);
        if (image == null)
            throw new IOException("bad image data");
        return image;
    }

    // The region is drawn onto transparent black, so translucent source
    // pixels come out with their colour weighed by their alpha.
    public static Image createImage(Image image, int x, int y, int width, int height, int transform) {
        if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > image.width - width || y > image.height - height)
            throw new IllegalArgumentException();
        if (transform < 0 || transform > 7)
            throw new IllegalArgumentException("transform");
        boolean swaps = transform >= 4;
        int w = swaps ? height : width;
        int h = swaps ? width : height;
        Image out = new Image(w, h, new int[checkedArea(w, h)], false);
        Graphics g = new Graphics(out.pixels, w, h);
        g.drawRegion(image, x, y, width, height, transform, 0, 0, Graphics.TOP | Graphics.LEFT);
        return out;
    }

    public static Image createRGBImage(int[] rgb, int width, int height, boolean processAlpha) {
        if (width <= 0 || height <= 0)
            throw new IllegalArgumentException();
        int n = checkedArea(width, height);
        if (rgb.length < n)
            throw new ArrayIndexOutOfBoundsException();
        int[] px = new int[n];
        System.arraycopy(rgb, 0, px, 0, n);
        if (!processAlpha) {
            for (int i = 0; i < n; i++)
                px[i] |= 0xFF000000;
        }
        return new Image(width, height, px, false);
    }

    public Graphics getGraphics() {
        if (!mutable)
            throw new IllegalStateException("immutable image");
        return new Graphics(pixels, width, height);
    }

    public int getWidth() {
        return width;
    }

    public int getHeight() {
        return height;
    }

    public boolean isMutable() {
        return mutable;
    }

    // Row by row with an array copy, whose own checks report a data array
    // too short for offset and scanlength.
    public void getRGB(int[] data, int offset, int scanlength, int x, int y, int w, int h) {
        if (x < 0 || y < 0 || x > width - w || y > height - h || Math.abs((long) scanlength) < w)
            throw new IllegalArgumentException();
        for (int i = 0; i < h; i++)
            System.arraycopy(pixels, (y + i) * width + x, data, offset + i * scanlength, w);
    }

    // A width x height picture too large for one Java array is refused the
    // way an allocation beyond the heap is.
    private static int checkedArea(int width, int height) {
        long n = (long) width * height;
        if (n > Integer.MAX_VALUE)
            throw new OutOfMemoryError();
        return (int) n;
    }

    private static Image decodeImage(byte[] data, int offset, int length) {
        int[] size = new int[2];
        int[] px = decode(data, offset, length, size);
        if (px == null)
            return null;
        return new Image(size[0], size[1], px, false);
    }

    // The pixels of a PNG, JPEG or GIF in data[offset, offset + length), its
    // width and height in size[0] and size[1]; null when it does not decode.
    private static native int[] decode(byte[] data, int offset, int length, int[] size);
}
