import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

// A still picture that shows where the player's touches land: four coloured
// quarters inside a one-pixel white border, and a red pixel at every press
// and a yellow one at every drag and release.
public class TouchMarks extends MIDlet {
    private final Marks marks = new Marks();

    protected void startApp() {
        marks.setFullScreenMode(true);
        Display.getDisplay(this).setCurrent(marks);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    static class Marks extends Canvas {
        private final int[] xs = new int[64];
        private final int[] ys = new int[64];
        private final int[] colours = new int[64];
        private int count;

        protected void paint(Graphics g) {
            int w = getWidth();
            int h = getHeight();
            g.setColor(0xFFFFFF);
            g.fillRect(0, 0, w, h);
            g.setColor(0x2040A0);
            g.fillRect(1, 1, w / 2 - 1, h / 2 - 1);
            g.setColor(0x20A040);
            g.fillRect(w / 2, 1, w - 1 - w / 2, h / 2 - 1);
            g.setColor(0xA02040);
            g.fillRect(1, h / 2, w / 2 - 1, h - 1 - h / 2);
            g.setColor(0x404040);
            g.fillRect(w / 2, h / 2, w - 1 - w / 2, h - 1 - h / 2);
            for (int i = 0; i < count; i++) {
                g.setColor(colours[i]);
                g.fillRect(xs[i], ys[i], 1, 1);
            }
        }

        private void mark(int x, int y, int colour) {
            if (count < xs.length) {
                xs[count] = x;
                ys[count] = y;
                colours[count] = colour;
                count++;
            }
            repaint();
        }

        protected void pointerPressed(int x, int y) {
            mark(x, y, 0xFF0000);
        }

        protected void pointerDragged(int x, int y) {
            mark(x, y, 0xFFFF00);
        }

        protected void pointerReleased(int x, int y) {
            mark(x, y, 0xFFFF00);
        }
    }
}
