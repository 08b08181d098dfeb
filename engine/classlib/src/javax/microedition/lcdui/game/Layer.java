package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Graphics;

// Something a LayerManager draws: a rectangle at a position, shown or not.
public abstract class Layer {
    int x;
    int y;
    int width;
    int height;
    boolean visible;

    Layer(int width, int height) {
        setWidthImpl(width);
        setHeightImpl(height);
        visible = true;
    }

    public void setPosition(int x, int y) {
        this.x = x;
        this.y = y;
    }

    public void move(int dx, int dy) {
        x += dx;
        y += dy;
    }

    public final int getX() {
        return x;
    }

    public final int getY() {
        return y;
    }

    public final int getWidth() {
        return width;
    }

    public final int getHeight() {
        return height;
    }

    public void setVisible(boolean visible) {
        this.visible = visible;
    }

    public final boolean isVisible() {
        return visible;
    }

    public abstract void paint(Graphics g);

    void setWidthImpl(int w) {
        if (w < 0)
            throw new IllegalArgumentException();
        width = w;
    }

    void setHeightImpl(int h) {
        if (h < 0)
            throw new IllegalArgumentException();
        height = h;
    }
}
