package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ZRVBridge;

// A canvas with an off-screen buffer the game draws into at its own pace
// and flushes, and key states it polls instead of waiting for key events.
public abstract class GameCanvas extends Canvas {
    public static final int UP_PRESSED = 1 << Canvas.UP;
    public static final int DOWN_PRESSED = 1 << Canvas.DOWN;
    public static final int LEFT_PRESSED = 1 << Canvas.LEFT;
    public static final int RIGHT_PRESSED = 1 << Canvas.RIGHT;
    public static final int FIRE_PRESSED = 1 << Canvas.FIRE;
    public static final int GAME_A_PRESSED = 1 << Canvas.GAME_A;
    public static final int GAME_B_PRESSED = 1 << Canvas.GAME_B;
    public static final int GAME_C_PRESSED = 1 << Canvas.GAME_C;
    public static final int GAME_D_PRESSED = 1 << Canvas.GAME_D;

    private Image buffer;
    // The image of the last getGraphics, which paint shows.
    private Image drawn;

    protected GameCanvas(boolean suppressKeyEvents) {
        ZRVBridge.suppressGameKeys(this, suppressKeyEvents);
    }

    protected Graphics getGraphics() {
        fitBuffer();
        drawn = buffer;
        return buffer.getGraphics();
    }

    public int getKeyStates() {
        return ZRVBridge.keyStates(this);
    }

    public void paint(Graphics g) {
        fitBuffer();
        g.drawImage(drawn != null ? drawn : buffer, 0, 0, Graphics.TOP | Graphics.LEFT);
    }

    public void flushGraphics() {
        repaint();
        serviceRepaints();
    }

    // The region is not kept: the whole canvas is flushed.
    public void flushGraphics(int x, int y, int width, int height) {
        flushGraphics();
    }

    // The buffer follows the canvas size; what fits of the old picture stays.
    private void fitBuffer() {
        int w = Math.max(1, getWidth());
        int h = Math.max(1, getHeight());
        if (buffer != null && buffer.getWidth() == w && buffer.getHeight() == h)
            return;
        Image fresh = Image.createImage(w, h);
        if (buffer != null)
            fresh.getGraphics().drawImage(buffer, 0, 0, Graphics.TOP | Graphics.LEFT);
        buffer = fresh;
    }
}
