package com.nokia.mid.ui;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ZRVBridge;

// DirectGraphics over a MIDP Graphics, in plain Java: pixel arrays are
// converted to ARGB and drawn with drawRGB or drawRegion, manipulations map
// to the MIDP transforms. A method given its own colour draws in it (alpha
// included) and leaves the Graphics' colour as it was.
final class DirectGraphicsImpl implements DirectGraphics {
    private static final int BLACK = 0xFF000000;
    private static final int WHITE = 0xFFFFFFFF;

    private final Graphics g;

    DirectGraphicsImpl(Graphics g) {
        this.g = g;
    }

    // The MIDP transform of a manipulation: flips plus a counter-clockwise
    // rotation of 0, 90, 180 or 270 degrees.
    static int transform(int manipulation) {
        int flips = manipulation & (FLIP_HORIZONTAL | FLIP_VERTICAL);
        int rotation = manipulation & ~(FLIP_HORIZONTAL | FLIP_VERTICAL);
        int column = (flips & FLIP_HORIZONTAL) != 0 ? ((flips & FLIP_VERTICAL) != 0 ? 3 : 1)
                : (flips & FLIP_VERTICAL) != 0 ? 2 : 0;
        switch (rotation) {
        case 0:
            return ROTATE_0_TABLE[column];
        case ROTATE_90:
            return ROTATE_90_TABLE[column];
        case ROTATE_180:
            return ROTATE_180_TABLE[column];
        case ROTATE_270:
            return ROTATE_270_TABLE[column];
        default:
            throw new IllegalArgumentException();
        }
    }

    // Columns: no flip, FLIP_HORIZONTAL, FLIP_VERTICAL, both.
    private static final int[] ROTATE_0_TABLE = { 0, 2, 1, 3 };
    private static final int[] ROTATE_90_TABLE = { 6, 4, 7, 5 };
    private static final int[] ROTATE_180_TABLE = { 3, 1, 2, 0 };
    private static final int[] ROTATE_270_TABLE = { 5, 7, 4, 6 };

    public void setARGBColor(int argbColor) {
        ZRVBridge.setARGB(g, argbColor);
    }

    public int getAlphaComponent() {
        return ZRVBridge.argb(g) >>> 24;
    }

    public int getNativePixelFormat() {
        return TYPE_USHORT_4444_ARGB;
    }

    public void drawImage(Image img, int x, int y, int anchor, int manipulation) {
        if (img == null)
            throw new NullPointerException();
        g.drawRegion(img, 0, 0, img.getWidth(), img.getHeight(), transform(manipulation), x, y, anchor);
    }

    public void drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int argbColor) {
        int saved = swapColour(argbColor);
        g.drawLine(x1, y1, x2, y2);
        g.drawLine(x2, y2, x3, y3);
        g.drawLine(x3, y3, x1, y1);
        ZRVBridge.setARGB(g, saved);
    }

    public void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int argbColor) {
        int saved = swapColour(argbColor);
        g.fillTriangle(x1, y1, x2, y2, x3, y3);
        ZRVBridge.setARGB(g, saved);
    }

    public void drawPolygon(int[] xPoints, int xOffset, int[] yPoints, int yOffset, int nPoints, int argbColor) {
        if (nPoints < 1)
            return;
        int saved = swapColour(argbColor);
        for (int i = 0; i < nPoints; i++) {
            int j = (i + 1) % nPoints;
            g.drawLine(xPoints[xOffset + i], yPoints[yOffset + i], xPoints[xOffset + j], yPoints[yOffset + j]);
        }
        ZRVBridge.setARGB(g, saved);
    }

    // Scan lines between the lowest and highest point: each row fills
    // between pairs of edge crossings, an edge counting from its upper end
    // up to but not including its lower one.
    public void fillPolygon(int[] xPoints, int xOffset, int[] yPoints, int yOffset, int nPoints, int argbColor) {
        if (nPoints < 3)
            return;
        int top = Integer.MAX_VALUE;
        int bottom = Integer.MIN_VALUE;
        for (int i = 0; i < nPoints; i++) {
            top = Math.min(top, yPoints[yOffset + i]);
            bottom = Math.max(bottom, yPoints[yOffset + i]);
        }
        int saved = swapColour(argbColor);
        int[] crossings = new int[nPoints];
        for (long y = top; y <= bottom; y++) {
            int n = 0;
            for (int i = 0; i < nPoints; i++) {
                int j = (i + 1) % nPoints;
                long xi = xPoints[xOffset + i], yi = yPoints[yOffset + i];
                long xj = xPoints[xOffset + j], yj = yPoints[yOffset + j];
                if ((yi <= y && y < yj) || (yj <= y && y < yi))
                    crossings[n++] = (int) (xi + (y - yi) * (xj - xi) / (yj - yi));
            }
            sort(crossings, n);
            for (int k = 0; k + 1 < n; k += 2) {
                if (crossings[k + 1] > crossings[k])
                    g.fillRect(crossings[k], (int) y, crossings[k + 1] - crossings[k], 1);
            }
        }
        ZRVBridge.setARGB(g, saved);
    }

    private static void sort(int[] a, int n) {
        for (int i = 1; i < n; i++) {
            int v = a[i];
            int j = i - 1;
            while (j >= 0 && a[j] > v) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = v;
        }
    }

    private int swapColour(int argbColor) {
        int saved = ZRVBridge.argb(g);
        ZRVBridge.setARGB(g, argbColor);
        return saved;
    }

    // --- drawPixels: convert to ARGB, then draw ---

    public void drawPixels(int[] pixels, boolean transparency, int offset, int scanlength, int x, int y, int width,
            int height, int manipulation, int format) {
        if (pixels == null)
            throw new NullPointerException();
        if (format != TYPE_INT_888_RGB && format != TYPE_INT_8888_ARGB)
            throw new IllegalArgumentException();
        if (width <= 0 || height <= 0)
            return;
        boolean alpha = transparency && format == TYPE_INT_8888_ARGB;
        int[] argb = new int[width * height];
        for (int r = 0; r < height; r++) {
            for (int c = 0; c < width; c++) {
                int v = pixels[offset + r * scanlength + c];
                argb[r * width + c] = alpha ? v : v | BLACK;
            }
        }
        show(argb, alpha, x, y, width, height, manipulation);
    }

    public void drawPixels(short[] pixels, boolean transparency, int offset, int scanlength, int x, int y, int width,
            int height, int manipulation, int format) {
        if (pixels == null)
            throw new NullPointerException();
        if (width <= 0 || height <= 0)
            return;
        boolean alpha = transparency && (format == TYPE_USHORT_4444_ARGB || format == TYPE_USHORT_1555_ARGB);
        int[] argb = new int[width * height];
        for (int r = 0; r < height; r++) {
            for (int c = 0; c < width; c++)
                argb[r * width + c] = fromShort(pixels[offset + r * scanlength + c] & 0xFFFF, format, transparency);
        }
        show(argb, alpha, x, y, width, height, manipulation);
    }

    private static int fromShort(int v, int format, boolean transparency) {
        switch (format) {
        case TYPE_USHORT_4444_ARGB: {
            int a = transparency ? ((v >> 12) & 15) * 17 : 255;
            return a << 24 | ((v >> 8) & 15) * 17 << 16 | ((v >> 4) & 15) * 17 << 8 | (v & 15) * 17;
        }
        case TYPE_USHORT_444_RGB:
            return BLACK | ((v >> 8) & 15) * 17 << 16 | ((v >> 4) & 15) * 17 << 8 | (v & 15) * 17;
        case TYPE_USHORT_565_RGB:
            return BLACK | ((v >> 11) & 31) * 255 / 31 << 16 | ((v >> 5) & 63) * 255 / 63 << 8 | (v & 31) * 255 / 31;
        case TYPE_USHORT_555_RGB:
            return BLACK | rgb555(v);
        case TYPE_USHORT_1555_ARGB:
            return ((v & 0x8000) != 0 || !transparency ? BLACK : 0) | rgb555(v);
        default:
            throw new IllegalArgumentException();
        }
    }

    private static int rgb555(int v) {
        return ((v >> 10) & 31) * 255 / 31 << 16 | ((v >> 5) & 31) * 255 / 31 << 8 | (v & 31) * 255 / 31;
    }

    public void drawPixels(byte[] pixels, byte[] transparencyMask, int offset, int scanlength, int x, int y,
            int width, int height, int manipulation, int format) {
        if (pixels == null)
            throw new NullPointerException();
        if (width <= 0 || height <= 0)
            return;
        boolean masked = transparencyMask != null;
        int[] argb = new int[width * height];
        for (int r = 0; r < height; r++) {
            for (int c = 0; c < width; c++) {
                int v;
                boolean opaque;
                if (format == TYPE_BYTE_1_GRAY || format == TYPE_BYTE_1_GRAY_VERTICAL) {
                    long byteIndex;
                    int bit;
                    if (format == TYPE_BYTE_1_GRAY) {
                        long n = (long) offset + (long) r * scanlength + c;
                        byteIndex = n >> 3;
                        bit = 7 - (int) (n & 7);
                    } else {
                        byteIndex = (long) offset + (long) (r / 8) * scanlength + c;
                        bit = r % 8;
                    }
                    v = bitAt(pixels, byteIndex, bit) ? BLACK : WHITE;
                    opaque = !masked || bitAt(transparencyMask, byteIndex, bit);
                } else {
                    int index = offset + r * scanlength + c;
                    v = fromByte(pixels[index] & 0xFF, format);
                    opaque = !masked || transparencyMask[index] != 0;
                }
                argb[r * width + c] = opaque ? v : v & 0xFFFFFF;
            }
        }
        show(argb, masked, x, y, width, height, manipulation);
    }

    // A bit past either end of the array reads as 0.
    private static boolean bitAt(byte[] data, long byteIndex, int bit) {
        if (byteIndex < 0 || byteIndex >= data.length)
            return false;
        return ((data[(int) byteIndex] >> bit) & 1) != 0;
    }

    private static int fromByte(int v, int format) {
        switch (format) {
        case TYPE_BYTE_8_GRAY:
            return grey(v);
        case TYPE_BYTE_4_GRAY:
            return grey((v & 15) * 17);
        case TYPE_BYTE_2_GRAY:
            return grey((v & 3) * 85);
        case TYPE_BYTE_332_RGB:
            return BLACK | ((v >> 5) & 7) * 255 / 7 << 16 | ((v >> 2) & 7) * 255 / 7 << 8 | (v & 3) * 255 / 3;
        default:
            throw new IllegalArgumentException();
        }
    }

    private static int grey(int v) {
        return BLACK | v << 16 | v << 8 | v;
    }

    // Untransformed arrays go through drawRGB; any other manipulation wraps
    // the array as an image for drawRegion.
    private void show(int[] argb, boolean alpha, int x, int y, int width, int height, int manipulation) {
        int t = transform(manipulation);
        if (t == 0) {
            g.drawRGB(argb, 0, width, x, y, width, height, alpha);
            return;
        }
        if (!alpha) {
            for (int i = 0; i < argb.length; i++)
                argb[i] |= BLACK;
        }
        Image img = ZRVBridge.wrap(width, height, argb, false);
        g.drawRegion(img, 0, 0, width, height, t, x, y, Graphics.TOP | Graphics.LEFT);
    }

    // --- getPixels: the surface under the translation, without the clip ---

    private int surfacePixel(int x, int y) {
        long sx = (long) x + g.getTranslateX();
        long sy = (long) y + g.getTranslateY();
        int w = ZRVBridge.surfaceWidth(g);
        int h = ZRVBridge.surfaceHeight(g);
        if (sx < 0 || sy < 0 || sx >= w || sy >= h)
            return 0;
        return ZRVBridge.pixels(g)[(int) sy * w + (int) sx];
    }

    public void getPixels(int[] pixels, int offset, int scanlength, int x, int y, int width, int height, int format) {
        if (pixels == null)
            throw new NullPointerException();
        if (format != TYPE_INT_888_RGB && format != TYPE_INT_8888_ARGB)
            throw new IllegalArgumentException();
        for (int r = 0; r < height; r++) {
            for (int c = 0; c < width; c++) {
                int p = surfacePixel(x + c, y + r);
                pixels[offset + r * scanlength + c] = format == TYPE_INT_888_RGB ? p & 0xFFFFFF : p;
            }
        }
    }

    public void getPixels(short[] pixels, int offset, int scanlength, int x, int y, int width, int height, int format) {
        if (pixels == null)
            throw new NullPointerException();
        for (int r = 0; r < height; r++) {
            for (int c = 0; c < width; c++) {
                int p = surfacePixel(x + c, y + r);
                int a = p >>> 24, red = (p >> 16) & 255, green = (p >> 8) & 255, blue = p & 255;
                int v;
                switch (format) {
                case TYPE_USHORT_4444_ARGB:
                    v = (a >> 4) << 12 | (red >> 4) << 8 | (green >> 4) << 4 | blue >> 4;
                    break;
                case TYPE_USHORT_444_RGB:
                    v = (red >> 4) << 8 | (green >> 4) << 4 | blue >> 4;
                    break;
                case TYPE_USHORT_565_RGB:
                    v = (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
                    break;
                case TYPE_USHORT_555_RGB:
                    v = (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
                    break;
                case TYPE_USHORT_1555_ARGB:
                    v = (a >= 128 ? 0x8000 : 0) | (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
                    break;
                default:
                    throw new IllegalArgumentException();
                }
                pixels[offset + r * scanlength + c] = (short) v;
            }
        }
    }

    public void getPixels(byte[] pixels, byte[] transparencyMask, int offset, int scanlength, int x, int y, int width,
            int height, int format) {
        if (pixels == null)
            throw new NullPointerException();
        if (format != TYPE_BYTE_1_GRAY && format != TYPE_BYTE_8_GRAY && format != TYPE_BYTE_332_RGB)
            throw new IllegalArgumentException();
        for (int r = 0; r < height; r++) {
            for (int c = 0; c < width; c++) {
                int p = surfacePixel(x + c, y + r);
                int red = (p >> 16) & 255, green = (p >> 8) & 255, blue = p & 255;
                boolean opaque = (p >>> 24) != 0;
                int grey = (30 * red + 59 * green + 11 * blue) / 100;
                if (format == TYPE_BYTE_1_GRAY) {
                    int n = offset + r * scanlength + c;
                    setBit(pixels, n, grey < 128);
                    if (transparencyMask != null)
                        setBit(transparencyMask, n, opaque);
                    continue;
                }
                int index = offset + r * scanlength + c;
                pixels[index] = (byte) (format == TYPE_BYTE_8_GRAY ? grey
                        : (red >> 5) << 5 | (green >> 5) << 2 | blue >> 6);
                if (transparencyMask != null)
                    transparencyMask[index] = (byte) (opaque ? 255 : 0);
            }
        }
    }

    // The first pixel of a byte is its high bit.
    private static void setBit(byte[] data, int n, boolean on) {
        int mask = 0x80 >> (n & 7);
        if (on)
            data[n >> 3] |= mask;
        else
            data[n >> 3] &= ~mask;
    }
}
