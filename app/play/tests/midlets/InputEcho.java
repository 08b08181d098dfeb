import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

// A full-screen canvas that draws everything the player sent it, in order,
// as one pixel per event from the top left corner, row after row, on a
// background of kind 0. A pixel's colour is kind << 20 | value (20 bits):
//   1 key pressed, 2 key released, 3 key repeated: the key code;
//   4 then 5, size changed: the new width, then the new height;
//   6 pointer pressed, 7 dragged, 8 released: x << 10 | y.
// The tests read the frames back, so whatever was lost, doubled or never
// followed on the way from the player to the game shows in them.
public class InputEcho extends MIDlet {
    private final Echo echo = new Echo();

    protected void startApp() {
        echo.setFullScreenMode(true);
        Display.getDisplay(this).setCurrent(echo);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    static class Echo extends Canvas {
        private static final int BACKGROUND = 0x081018;
        private final int[] events = new int[4096];
        private int count;

        protected void paint(Graphics g) {
            int w = getWidth();
            int h = getHeight();
            g.setColor(BACKGROUND);
            g.fillRect(0, 0, w, h);
            for (int i = 0; i < count && i / w < h; i++) {
                g.setColor(events[i]);
                g.fillRect(i % w, i / w, 1, 1);
            }
        }

        private synchronized void note(int kind, int value) {
            if (count < events.length) {
                events[count] = (kind << 20) | (value & 0xFFFFF);
                count++;
            }
            repaint();
        }

        protected void keyPressed(int code) {
            note(1, code);
        }

        protected void keyReleased(int code) {
            note(2, code);
        }

        protected void keyRepeated(int code) {
            note(3, code);
        }

        protected void sizeChanged(int w, int h) {
            note(4, w);
            note(5, h);
        }

        protected void pointerPressed(int x, int y) {
            note(6, (x << 10) | y);
        }

        protected void pointerDragged(int x, int y) {
            note(7, (x << 10) | y);
        }

        protected void pointerReleased(int x, int y) {
            note(8, (x << 10) | y);
        }
    }
}
