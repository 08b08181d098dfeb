package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Graphics;

// An ordered set of layers drawn through a view window; index 0 is nearest
// the viewer and so is drawn last.
public class LayerManager {
    private Layer[] layers = new Layer[4];
    private int count;
    private int viewX;
    private int viewY;
    private int viewWidth = Integer.MAX_VALUE;
    private int viewHeight = Integer.MAX_VALUE;

    public LayerManager() {
    }

    public void append(Layer l) {
        remove(l);
        add(l, count);
    }

    public void insert(Layer l, int index) {
        remove(l);
        if (index < 0 || index > count)
            throw new IndexOutOfBoundsException();
        add(l, index);
    }

    private void add(Layer l, int index) {
        if (count == layers.length) {
            Layer[] more = new Layer[layers.length * 2];
            System.arraycopy(layers, 0, more, 0, count);
            layers = more;
        }
        System.arraycopy(layers, index, layers, index + 1, count - index);
        layers[index] = l;
        count++;
    }

    public void remove(Layer l) {
        if (l == null)
            throw new NullPointerException();
        for (int i = 0; i < count; i++) {
            if (layers[i] == l) {
                System.arraycopy(layers, i + 1, layers, i, count - i - 1);
                layers[--count] = null;
                return;
            }
        }
    }

    public Layer getLayerAt(int index) {
        if (index < 0 || index >= count)
            throw new IndexOutOfBoundsException();
        return layers[index];
    }

    public int getSize() {
        return count;
    }

    public void setViewWindow(int x, int y, int width, int height) {
        if (width < 0 || height < 0)
            throw new IllegalArgumentException();
        viewX = x;
        viewY = y;
        viewWidth = width;
        viewHeight = height;
    }

    public void paint(Graphics g, int x, int y) {
        if (g == null)
            throw new NullPointerException();
        int clipX = g.getClipX();
        int clipY = g.getClipY();
        int clipW = g.getClipWidth();
        int clipH = g.getClipHeight();
        int dx = x - viewX;
        int dy = y - viewY;
        g.translate(dx, dy);
        g.clipRect(viewX, viewY, viewWidth, viewHeight);
        for (int i = count - 1; i >= 0; i--) {
            if (layers[i].isVisible())
                layers[i].paint(g);
        }
        g.translate(-dx, -dy);
        g.setClip(clipX, clipY, clipW, clipH);
    }
}
