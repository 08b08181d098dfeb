package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ZRVBridge;

// A layer showing one frame of an image strip at a time, under one of the
// eight MIDP transforms, placed by a reference pixel and tested for
// collisions by rectangle or pixel by pixel (any alpha but 0 is opaque).
//
// Frame coordinates (px, py) are those of the untransformed frame; a
// transform maps them to (X, Y) relative to the sprite's top-left corner:
//   0 NONE (px, py)               4 MIRROR_ROT270 (py, px)
//   1 MIRROR_ROT180 (px, H-1-py)   5 ROT90 (H-1-py, px)
//   2 MIRROR (W-1-px, py)          6 ROT270 (py, W-1-px)
//   3 ROT180 (W-1-px, H-1-py)      7 MIRROR_ROT90 (H-1-py, W-1-px)
public class Sprite extends Layer {
    public static final int TRANS_NONE = 0;
    public static final int TRANS_ROT90 = 5;
    public static final int TRANS_ROT180 = 3;
    public static final int TRANS_ROT270 = 6;
    public static final int TRANS_MIRROR = 2;
    public static final int TRANS_MIRROR_ROT90 = 7;
    public static final int TRANS_MIRROR_ROT180 = 1;
    public static final int TRANS_MIRROR_ROT270 = 4;

    private Image image;
    private int frameW;
    private int frameH;
    private int rawFrames;
    private int framesPerRow;
    private int[] sequence;
    private boolean customSequence;
    private int seqIndex;
    private int refX;
    private int refY;
    private int collX;
    private int collY;
    private int collW;
    private int collH;
    private int transform;
    private int tCollX;
    private int tCollY;
    private int tCollW;
    private int tCollH;

    public Sprite(Image image) {
        this(image, image.getWidth(), image.getHeight());
    }

    public Sprite(Image image, int frameWidth, int frameHeight) {
        super(frameWidth < 1 ? -1 : frameWidth, frameHeight < 1 ? -1 : frameHeight);
        checkFrames(image, frameWidth, frameHeight);
        makeFrames(image, frameWidth, frameHeight, false);
        wholeFrameCollision();
    }

    public Sprite(Sprite s) {
        super(s.width, s.height);
        image = s.image;
        frameW = s.frameW;
        frameH = s.frameH;
        rawFrames = s.rawFrames;
        framesPerRow = s.framesPerRow;
        sequence = new int[s.sequence.length];
        System.arraycopy(s.sequence, 0, sequence, 0, sequence.length);
        customSequence = s.customSequence;
        seqIndex = s.seqIndex;
        refX = s.refX;
        refY = s.refY;
        collX = s.collX;
        collY = s.collY;
        collW = s.collW;
        collH = s.collH;
        transform = s.transform;
        tCollX = s.tCollX;
        tCollY = s.tCollY;
        tCollW = s.tCollW;
        tCollH = s.tCollH;
        x = s.x;
        y = s.y;
        visible = s.visible;
    }

    private static void checkFrames(Image image, int frameWidth, int frameHeight) {
        if (image == null)
            throw new NullPointerException();
        if (frameWidth < 1 || frameHeight < 1 || image.getWidth() % frameWidth != 0
                || image.getHeight() % frameHeight != 0)
            throw new IllegalArgumentException();
    }

    // The frames of an image; the default sequence replaces the current one
    // unless a custom sequence still fits the new image.
    private void makeFrames(Image img, int frameWidth, int frameHeight, boolean keepCustom) {
        int before = rawFrames;
        image = img;
        frameW = frameWidth;
        frameH = frameHeight;
        framesPerRow = img.getWidth() / frameWidth;
        rawFrames = framesPerRow * (img.getHeight() / frameHeight);
        if (keepCustom && customSequence && rawFrames >= before)
            return;
        sequence = new int[rawFrames];
        for (int i = 0; i < rawFrames; i++)
            sequence[i] = i;
        customSequence = false;
        seqIndex = 0;
    }

    private void wholeFrameCollision() {
        collX = 0;
        collY = 0;
        collW = frameW;
        collH = frameH;
        transformCollision();
    }

    public void setFrame(int sequenceIndex) {
        if (sequenceIndex < 0 || sequenceIndex >= sequence.length)
            throw new IndexOutOfBoundsException();
        seqIndex = sequenceIndex;
    }

    public final int getFrame() {
        return seqIndex;
    }

    public int getRawFrameCount() {
        return rawFrames;
    }

    public int getFrameSequenceLength() {
        return sequence.length;
    }

    public void nextFrame() {
        seqIndex = (seqIndex + 1) % sequence.length;
    }

    public void prevFrame() {
        seqIndex = (seqIndex + sequence.length - 1) % sequence.length;
    }

    public void setFrameSequence(int[] seq) {
        if (seq == null) {
            makeFrames(image, frameW, frameH, false);
            return;
        }
        if (seq.length == 0)
            throw new IllegalArgumentException();
        for (int i = 0; i < seq.length; i++) {
            if (seq[i] < 0 || seq[i] >= rawFrames)
                throw new ArrayIndexOutOfBoundsException();
        }
        sequence = new int[seq.length];
        System.arraycopy(seq, 0, sequence, 0, seq.length);
        customSequence = true;
        seqIndex = 0;
    }

    public void setImage(Image img, int frameWidth, int frameHeight) {
        checkFrames(img, frameWidth, frameHeight);
        int refScreenX = getRefPixelX();
        int refScreenY = getRefPixelY();
        boolean resized = frameWidth != frameW || frameHeight != frameH;
        makeFrames(img, frameWidth, frameHeight, true);
        if (!resized)
            return;
        boolean swaps = transform >= 4;
        setWidthImpl(swaps ? frameH : frameW);
        setHeightImpl(swaps ? frameW : frameH);
        wholeFrameCollision();
        setRefPixelPosition(refScreenX, refScreenY);
    }

    public void defineReferencePixel(int x, int y) {
        refX = x;
        refY = y;
    }

    public int getRefPixelX() {
        return x + mapX(refX, refY, transform);
    }

    public int getRefPixelY() {
        return y + mapY(refX, refY, transform);
    }

    public void setRefPixelPosition(int x, int y) {
        this.x = x - mapX(refX, refY, transform);
        this.y = y - mapY(refX, refY, transform);
    }

    // The reference pixel keeps its place on the screen.
    public void setTransform(int t) {
        if (t < 0 || t > 7)
            throw new IllegalArgumentException();
        x += mapX(refX, refY, transform) - mapX(refX, refY, t);
        y += mapY(refX, refY, transform) - mapY(refX, refY, t);
        transform = t;
        boolean swaps = t >= 4;
        setWidthImpl(swaps ? frameH : frameW);
        setHeightImpl(swaps ? frameW : frameH);
        transformCollision();
    }

    public void defineCollisionRectangle(int x, int y, int width, int height) {
        if (width < 0 || height < 0)
            throw new IllegalArgumentException();
        collX = x;
        collY = y;
        collW = width;
        collH = height;
        transformCollision();
    }

    private int mapX(int px, int py, int t) {
        switch (t) {
        case TRANS_NONE:
        case TRANS_MIRROR_ROT180:
            return px;
        case TRANS_MIRROR:
        case TRANS_ROT180:
            return frameW - 1 - px;
        case TRANS_MIRROR_ROT270:
        case TRANS_ROT270:
            return py;
        default:
            return frameH - 1 - py;
        }
    }

    private int mapY(int px, int py, int t) {
        switch (t) {
        case TRANS_NONE:
        case TRANS_MIRROR:
            return py;
        case TRANS_MIRROR_ROT180:
        case TRANS_ROT180:
            return frameH - 1 - py;
        case TRANS_MIRROR_ROT270:
        case TRANS_ROT90:
            return px;
        default:
            return frameW - 1 - px;
        }
    }

    private void transformCollision() {
        int right = frameW - (collX + collW);
        int bottom = frameH - (collY + collH);
        switch (transform) {
        case TRANS_NONE:
            tCollX = collX;
            tCollY = collY;
            break;
        case TRANS_MIRROR_ROT180:
            tCollX = collX;
            tCollY = bottom;
            break;
        case TRANS_MIRROR:
            tCollX = right;
            tCollY = collY;
            break;
        case TRANS_ROT180:
            tCollX = right;
            tCollY = bottom;
            break;
        case TRANS_MIRROR_ROT270:
            tCollX = collY;
            tCollY = collX;
            break;
        case TRANS_ROT90:
            tCollX = bottom;
            tCollY = collX;
            break;
        case TRANS_ROT270:
            tCollX = collY;
            tCollY = right;
            break;
        default:
            tCollX = bottom;
            tCollY = right;
            break;
        }
        boolean swaps = transform >= 4;
        tCollW = swaps ? collH : collW;
        tCollH = swaps ? collW : collH;
    }

    public final void paint(Graphics g) {
        if (g == null)
            throw new NullPointerException();
        if (!visible)
            return;
        int f = sequence[seqIndex];
        g.drawRegion(image, (f % framesPerRow) * frameW, (f / framesPerRow) * frameH, frameW, frameH, transform, x, y,
                Graphics.TOP | Graphics.LEFT);
    }

    // --- collisions; areas are half-open, so touching areas do not collide ---

    public final boolean collidesWith(Sprite s, boolean pixelLevel) {
        if (s == null)
            throw new NullPointerException();
        if (!visible || !s.visible)
            return false;
        long left = Math.max(areaLeft(), s.areaLeft());
        long top = Math.max(areaTop(), s.areaTop());
        long right = Math.min(areaLeft() + tCollW, s.areaLeft() + s.tCollW);
        long bottom = Math.min(areaTop() + tCollH, s.areaTop() + s.tCollH);
        if (left >= right || top >= bottom)
            return false;
        if (!pixelLevel)
            return true;
        for (long py = top; py < bottom; py++)
            for (long px = left; px < right; px++)
                if (opaqueAt(px, py) && s.opaqueAt(px, py))
                    return true;
        return false;
    }

    public final boolean collidesWith(TiledLayer t, boolean pixelLevel) {
        if (t == null)
            throw new NullPointerException();
        if (!visible || !t.isVisible())
            return false;
        long left = Math.max(areaLeft(), t.getX());
        long top = Math.max(areaTop(), t.getY());
        long right = Math.min(areaLeft() + tCollW, (long) t.getX() + t.getWidth());
        long bottom = Math.min(areaTop() + tCollH, (long) t.getY() + t.getHeight());
        if (left >= right || top >= bottom)
            return false;
        int cw = t.getCellWidth();
        int ch = t.getCellHeight();
        int firstCol = (int) ((left - t.getX()) / cw);
        int lastCol = (int) ((right - 1 - t.getX()) / cw);
        int firstRow = (int) ((top - t.getY()) / ch);
        int lastRow = (int) ((bottom - 1 - t.getY()) / ch);
        int[] tiles = pixelLevel ? ZRVBridge.pixels(t.tileImage()) : null;
        int tilesWidth = t.tileImage().getWidth();
        for (int row = firstRow; row <= lastRow; row++) {
            for (int col = firstCol; col <= lastCol; col++) {
                int tile = t.staticTileAt(col, row);
                if (tile == 0)
                    continue;
                if (!pixelLevel)
                    return true;
                long cellLeft = (long) t.getX() + (long) col * cw;
                long cellTop = (long) t.getY() + (long) row * ch;
                long x0 = Math.max(left, cellLeft), x1 = Math.min(right, cellLeft + cw);
                long y0 = Math.max(top, cellTop), y1 = Math.min(bottom, cellTop + ch);
                for (long py = y0; py < y1; py++) {
                    for (long px = x0; px < x1; px++) {
                        int ix = t.tileX(tile) + (int) (px - cellLeft);
                        int iy = t.tileY(tile) + (int) (py - cellTop);
                        if ((tiles[iy * tilesWidth + ix] >>> 24) != 0 && opaqueAt(px, py))
                            return true;
                    }
                }
            }
        }
        return false;
    }

    public final boolean collidesWith(Image img, int ix, int iy, boolean pixelLevel) {
        if (img == null)
            throw new NullPointerException();
        if (!visible)
            return false;
        long left = Math.max(areaLeft(), ix);
        long top = Math.max(areaTop(), iy);
        long right = Math.min(areaLeft() + tCollW, (long) ix + img.getWidth());
        long bottom = Math.min(areaTop() + tCollH, (long) iy + img.getHeight());
        if (left >= right || top >= bottom)
            return false;
        if (!pixelLevel)
            return true;
        int[] px = ZRVBridge.pixels(img);
        int w = img.getWidth();
        for (long py = top; py < bottom; py++)
            for (long qx = left; qx < right; qx++)
                if ((px[(int) (py - iy) * w + (int) (qx - ix)] >>> 24) != 0 && opaqueAt(qx, py))
                    return true;
        return false;
    }

    private long areaLeft() {
        return (long) x + tCollX;
    }

    private long areaTop() {
        return (long) y + tCollY;
    }

    // Whether the drawn sprite covers the screen point with a pixel whose
    // alpha is not 0; the inverse of the transform finds the frame pixel.
    private boolean opaqueAt(long sx, long sy) {
        if (sx < x || sy < y || sx >= (long) x + width || sy >= (long) y + height)
            return false;
        int X = (int) (sx - x);
        int Y = (int) (sy - y);
        int px, py;
        switch (transform) {
        case TRANS_NONE:
            px = X;
            py = Y;
            break;
        case TRANS_MIRROR_ROT180:
            px = X;
            py = frameH - 1 - Y;
            break;
        case TRANS_MIRROR:
            px = frameW - 1 - X;
            py = Y;
            break;
        case TRANS_ROT180:
            px = frameW - 1 - X;
            py = frameH - 1 - Y;
            break;
        case TRANS_MIRROR_ROT270:
            px = Y;
            py = X;
            break;
        case TRANS_ROT90:
            px = Y;
            py = frameH - 1 - X;
            break;
        case TRANS_ROT270:
            px = frameW - 1 - Y;
            py = X;
            break;
        default:
            px = frameW - 1 - Y;
            py = frameH - 1 - X;
            break;
        }
        int f = sequence[seqIndex];
        int fx = (f % framesPerRow) * frameW + px;
        int fy = (f / framesPerRow) * frameH + py;
        return (ZRVBridge.pixels(image)[fy * image.getWidth() + fx] >>> 24) != 0;
    }
}
