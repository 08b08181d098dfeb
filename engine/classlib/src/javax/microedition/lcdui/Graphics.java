package javax.microedition.lcdui;

// The MIDP drawing surface over an int[] of ARGB pixels. The translation,
// clip, colour and font live in these fields; the engine's natives read the
// fields named pixels, width, tx, ty, cx, cy, cw, ch and color by name, so
// they keep their names and types. The clip (cx, cy, cw, ch) is in surface
// coordinates and always inside the surface.
public class Graphics {
    public static final int HCENTER = 1;
    public static final int VCENTER = 2;
    public static final int LEFT = 4;
    public static final int RIGHT = 8;
    public static final int TOP = 16;
    public static final int BOTTOM = 32;
    public static final int BASELINE = 64;
    public static final int SOLID = 0;
    public static final int DOTTED = 1;

    final int[] pixels;
    final int width;
    final int height;
    int tx;
    int ty;
    int cx;
    int cy;
    int cw;
    int ch;
    int color;
    int stroke;
    Font font;

    Graphics(int[] pixels, int width, int height) {
        this.pixels = pixels;
        this.width = width;
        this.height = height;
        reset();
    }

    void reset() {
        tx = 0;
        ty = 0;
        cx = 0;
        cy = 0;
        cw = width;
        ch = height;
        color = 0xFF000000;
        stroke = SOLID;
        font = Font.getDefaultFont();
    }

    public native void fillRect(int x, int y, int w, int h);

    public native void drawImage(Image image, int x, int y, int anchor);

    public native void drawRegion(Image image, int xSrc, int ySrc, int width, int height, int transform,
            int xDest, int yDest, int anchor);

    // The pixel natives: target, surface width, clip, then coordinates
    // already translated into the surface.
    private static native void fill(int[] target, int width, int cx, int cy, int cw, int ch,
            int x, int y, int w, int h, int argb);

    private static native void line(int[] target, int width, int cx, int cy, int cw, int ch,
            int x1, int y1, int x2, int y2, int argb);

    private static native void triangle(int[] target, int width, int cx, int cy, int cw, int ch,
            int x1, int y1, int x2, int y2, int x3, int y3, int argb);

    private static native void arc(int[] target, int width, int cx, int cy, int cw, int ch,
            int x, int y, int w, int h, int startAngle, int arcAngle, boolean fill, int argb);

    private static native void roundRect(int[] target, int width, int cx, int cy, int cw, int ch,
            int x, int y, int w, int h, int arcWidth, int arcHeight, boolean fill, int argb);

    private static native void blit(int[] target, int width, int cx, int cy, int cw, int ch,
            int[] source, int sourceWidth, int sx, int sy, int sw, int sh, int transform, int dx, int dy);

    private static native void rgb(int[] target, int width, int cx, int cy, int cw, int ch,
            int[] rgbData, int offset, int scanlength, int x, int y, int w, int h, boolean processAlpha);

    private static native void text(int[] target, int width, int cx, int cy, int cw, int ch,
            String s, int x, int y, int height, int style, int argb);
}
