package javax.microedition.lcdui;

// The MIDP drawing surface over an int[] of ARGB pixels. The translation,
// clip, colour and font live in these fields; the engine's natives read the
// fields named pixels, width, tx, ty, cx, cy, cw, ch and color by name, so
// they keep their names and types. The clip (cx, cy, cw, ch) is in surface
// coordinates and always inside the surface. Argument checks and anchors
// are worked out here; the natives only rasterise.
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

    // The full colour with its alpha; only the Nokia extension makes it
    // translucent, the MIDP setters always store it opaque.
    void setARGB(int argb) {
        color = argb;
    }

    int argb() {
        return color;
    }

    int[] surface() {
        return pixels;
    }

    int surfaceWidth() {
        return width;
    }

    int surfaceHeight() {
        return height;
    }

    public void translate(int dx, int dy) {
        tx += dx;
        ty += dy;
    }

    public int getTranslateX() {
        return tx;
    }

    public int getTranslateY() {
        return ty;
    }

    public void setColor(int red, int green, int blue) {
        if ((red | green | blue) < 0 || red > 255 || green > 255 || blue > 255)
            throw new IllegalArgumentException();
        color = 0xFF000000 | (red << 16) | (green << 8) | blue;
    }

    public void setColor(int rgb) {
        color = 0xFF000000 | rgb;
    }

    public void setGrayScale(int value) {
        setColor(value, value, value);
    }

    public int getColor() {
        return color & 0xFFFFFF;
    }

    public int getRedComponent() {
        return (color >> 16) & 0xFF;
    }

    public int getGreenComponent() {
        return (color >> 8) & 0xFF;
    }

    public int getBlueComponent() {
        return color & 0xFF;
    }

    public int getGrayScale() {
        return (getRedComponent() + getGreenComponent() + getBlueComponent()) / 3;
    }

    public int getDisplayColor(int rgb) {
        return rgb & 0xFFFFFF;
    }

    public void setFont(Font f) {
        font = f == null ? Font.getDefaultFont() : f;
    }

    public Font getFont() {
        return font;
    }

    // Kept and reported; every line is drawn solid.
    public void setStrokeStyle(int style) {
        if (style != SOLID && style != DOTTED)
            throw new IllegalArgumentException();
        stroke = style;
    }

    public int getStrokeStyle() {
        return stroke;
    }

    public int getClipX() {
        return cx - tx;
    }

    public int getClipY() {
        return cy - ty;
    }

    public int getClipWidth() {
        return cw;
    }

    public int getClipHeight() {
        return ch;
    }

    // As MIDP has it, in int, except that x + w is taken in long so that a
    // huge width cannot wrap around into an empty or a whole clip.
    public void setClip(int x, int y, int w, int h) {
        x += tx;
        y += ty;
        cx = Math.max(x, 0);
        cy = Math.max(y, 0);
        cw = (int) Math.max(0, Math.min((long) x + w, (long) width) - cx);
        ch = (int) Math.max(0, Math.min((long) y + h, (long) height) - cy);
    }

    public void clipRect(int x, int y, int w, int h) {
        x += tx;
        y += ty;
        long right = (long) cx + cw;
        long bottom = (long) cy + ch;
        int newX = Math.max(x, cx);
        int newY = Math.max(y, cy);
        cw = (int) Math.max(0, Math.min((long) x + w, right) - newX);
        ch = (int) Math.max(0, Math.min((long) y + h, bottom) - newY);
        cx = newX;
        cy = newY;
    }

    public native void fillRect(int x, int y, int w, int h);

    public void drawRect(int x, int y, int w, int h) {
        if (w < 0 || h < 0)
            return;
        int left = x + tx;
        int top = y + ty;
        fill(pixels, width, cx, cy, cw, ch, left, top, w + 1, 1, color);
        if (h > 0)
            fill(pixels, width, cx, cy, cw, ch, left, top + h, w + 1, 1, color);
        if (h > 1) {
            fill(pixels, width, cx, cy, cw, ch, left, top + 1, 1, h - 1, color);
            if (w > 0)
                fill(pixels, width, cx, cy, cw, ch, left + w, top + 1, 1, h - 1, color);
        }
    }

    public void drawLine(int x1, int y1, int x2, int y2) {
        line(pixels, width, cx, cy, cw, ch, x1 + tx, y1 + ty, x2 + tx, y2 + ty, color);
    }

    public void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
        triangle(pixels, width, cx, cy, cw, ch, x1 + tx, y1 + ty, x2 + tx, y2 + ty, x3 + tx, y3 + ty, color);
    }

    public void drawArc(int x, int y, int w, int h, int startAngle, int arcAngle) {
        if (w < 0 || h < 0)
            return;
        arc(pixels, width, cx, cy, cw, ch, x + tx, y + ty, w, h, startAngle, arcAngle, false, color);
    }

    public void fillArc(int x, int y, int w, int h, int startAngle, int arcAngle) {
        if (w <= 0 || h <= 0)
            return;
        arc(pixels, width, cx, cy, cw, ch, x + tx, y + ty, w, h, startAngle, arcAngle, true, color);
    }

    public void drawRoundRect(int x, int y, int w, int h, int arcWidth, int arcHeight) {
        if (w < 0 || h < 0)
            return;
        roundRect(pixels, width, cx, cy, cw, ch, x + tx, y + ty, w, h, Math.abs(arcWidth), Math.abs(arcHeight),
                false, color);
    }

    public void fillRoundRect(int x, int y, int w, int h, int arcWidth, int arcHeight) {
        if (w <= 0 || h <= 0)
            return;
        roundRect(pixels, width, cx, cy, cw, ch, x + tx, y + ty, w, h, Math.abs(arcWidth), Math.abs(arcHeight),
                true, color);
    }

    public native void drawImage(Image image, int x, int y, int anchor);

    public native void drawRegion(Image image, int xSrc, int ySrc, int width, int height, int transform,
            int xDest, int yDest, int anchor);

    public void drawRGB(int[] rgbData, int offset, int scanlength, int x, int y, int w, int h,
            boolean processAlpha) {
        if (rgbData == null)
            throw new NullPointerException();
        if (w <= 0 || h <= 0)
            return;
        rgb(pixels, width, cx, cy, cw, ch, rgbData, offset, scanlength, x + tx, y + ty, w, h, processAlpha);
    }

    // The source rectangle is read into a temporary array first, so source
    // and destination may overlap; pixels outside the surface arrive as
    // opaque black. Only the part of the destination inside the clip is
    // copied, so a huge w x h costs no more than the clip.
    public void copyArea(int xSrc, int ySrc, int w, int h, int xDest, int yDest, int anchor) {
        if (w <= 0 || h <= 0)
            return;
        long x = xDest;
        if ((anchor & HCENTER) != 0)
            x -= w / 2;
        else if ((anchor & RIGHT) != 0)
            x -= w;
        long y = yDest;
        if ((anchor & VCENTER) != 0)
            y -= h / 2;
        else if ((anchor & BOTTOM) != 0)
            y -= h;
        x += tx;
        y += ty;
        long left = Math.max(x, cx);
        long top = Math.max(y, cy);
        long right = Math.min(x + w, (long) cx + cw);
        long bottom = Math.min(y + h, (long) cy + ch);
        if (left >= right || top >= bottom)
            return;
        int cols = (int) (right - left);
        int rows = (int) (bottom - top);
        // Surface position of the temporary array's first pixel.
        long sx = (long) xSrc + tx + (left - x);
        long sy = (long) ySrc + ty + (top - y);
        int[] copy = new int[cols * rows];
        int first = (int) Math.min(cols, Math.max(0, -sx));
        int last = (int) Math.max(first, Math.min(cols, width - sx));
        for (int row = 0; row < rows; row++) {
            long from = sy + row;
            if (from >= 0 && from < height && first < last)
                System.arraycopy(pixels, (int) (from * width + sx + first), copy, row * cols + first, last - first);
        }
        rgb(pixels, width, cx, cy, cw, ch, copy, 0, cols, (int) left, (int) top, cols, rows, false);
    }

    public void drawString(String s, int x, int y, int anchor) {
        if (s == null)
            throw new NullPointerException();
        if (s.length() == 0)
            return;
        Font f = font;
        int w = f.stringWidth(s);
        if ((anchor & HCENTER) != 0)
            x -= w / 2;
        else if ((anchor & RIGHT) != 0)
            x -= w;
        if ((anchor & BASELINE) != 0)
            y -= f.getBaselinePosition();
        else if ((anchor & BOTTOM) != 0)
            y -= f.height;
        else if ((anchor & VCENTER) != 0)
            y -= f.height / 2;
        x += tx;
        y += ty;
        text(pixels, width, cx, cy, cw, ch, s, x, y, f.height, f.style, color);
        if (f.isUnderlined())
            fill(pixels, width, cx, cy, cw, ch, x, y + f.getBaselinePosition() + 1, w, 1, color);
    }

    public void drawSubstring(String s, int offset, int len, int x, int y, int anchor) {
        if (s == null)
            throw new NullPointerException();
        if (offset < 0 || len < 0 || offset > s.length() - len)
            throw new StringIndexOutOfBoundsException();
        drawString(s.substring(offset, offset + len), x, y, anchor);
    }

    public void drawChar(char c, int x, int y, int anchor) {
        drawString(String.valueOf(c), x, y, anchor);
    }

    public void drawChars(char[] data, int offset, int len, int x, int y, int anchor) {
        if (data == null)
            throw new NullPointerException();
        if (offset < 0 || len < 0 || offset > data.length - len)
            throw new ArrayIndexOutOfBoundsException();
        drawString(new String(data, offset, len), x, y, anchor);
    }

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
