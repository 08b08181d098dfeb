import com.nokia.mid.ui.DeviceControl;
import com.nokia.mid.ui.DirectGraphics;
import com.nokia.mid.ui.DirectUtils;
import com.nokia.mid.ui.FullCanvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.midlet.MIDlet;

// A game written for Nokia phones: a FullCanvas drawn through DirectGraphics
// with raw pixel arrays in 565, 4444 and 1-bit formats, a translucent
// setARGBColor fill, manipulated images and polygons; lights and vibration
// are switched as such games do. The soft keys reach keyPressed.
public class NokiaUi extends MIDlet {
    protected void startApp() {
        Display display = Display.getDisplay(this);
        if (display.getCurrent() != null)
            return;
        Board board = new Board();
        try {
            board.addCommand(new Command("Menu", Command.SCREEN, 1));
        } catch (IllegalStateException e) {
            System.out.println("FullCanvas refuses commands");
        }
        DeviceControl.setLights(0, 100);
        DeviceControl.startVibra(50, 200);
        DeviceControl.stopVibra();
        try {
            DeviceControl.startVibra(101, 200);
        } catch (IllegalArgumentException e) {
            System.out.println("vibra frequency 101 refused");
        }
        display.setCurrent(board);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

class Board extends FullCanvas {
    private boolean painted;

    protected void paint(Graphics g) {
        DirectGraphics dg = DirectUtils.getDirectGraphics(g);
        g.setColor(0xFFFFFF);
        g.fillRect(0, 0, getWidth(), getHeight());
        for (int x = 0; x < getWidth(); x += 20) {
            g.setColor(x % 40 == 0 ? 0x263238 : 0xECEFF1);
            g.fillRect(x, 0, 20, 120);
        }

        // 565: a 32 x 16 ramp of red against green, blue in the last rows.
        short[] rgb565 = new short[32 * 16];
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 32; x++)
                rgb565[y * 32 + x] = (short) ((x << 11) | ((y * 4) << 5) | (y >= 12 ? 31 : 0));
        dg.drawPixels(rgb565, false, 0, 32, 8, 8, 32, 16, 0, DirectGraphics.TYPE_USHORT_565_RGB);
        dg.drawPixels(rgb565, false, 0, 32, 48, 8, 32, 16, DirectGraphics.ROTATE_90,
                DirectGraphics.TYPE_USHORT_565_RGB);

        // 4444 with transparency: alpha falls off to the right.
        short[] argb4444 = new short[32 * 16];
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 32; x++)
                argb4444[y * 32 + x] = (short) (((15 - x / 2) << 12) | (0xF << 8) | ((y & 15) << 4) | 0x2);
        dg.drawPixels(argb4444, true, 0, 32, 96, 8, 32, 16, 0, DirectGraphics.TYPE_USHORT_4444_ARGB);
        dg.drawPixels(argb4444, false, 0, 32, 136, 8, 32, 16, DirectGraphics.FLIP_HORIZONTAL,
                DirectGraphics.TYPE_USHORT_4444_ARGB);

        // 1-bit: an arrow, with a mask that leaves its background out.
        byte[] arrow = { 0x18, 0x3C, 0x7E, (byte) 0xFF, 0x18, 0x18, 0x18, 0x18 };
        byte[] mask = { 0x18, 0x3C, 0x7E, (byte) 0xFF, 0x3C, 0x3C, 0x3C, 0x3C };
        dg.drawPixels(arrow, null, 0, 8, 8, 40, 8, 8, 0, DirectGraphics.TYPE_BYTE_1_GRAY);
        dg.drawPixels(arrow, mask, 0, 8, 24, 40, 8, 8, 0, DirectGraphics.TYPE_BYTE_1_GRAY);
        dg.drawPixels(arrow, mask, 0, 8, 40, 40, 8, 8, DirectGraphics.ROTATE_270, DirectGraphics.TYPE_BYTE_1_GRAY);

        // A translucent fill over the stripes, and polygons.
        dg.setARGBColor(0x802196F3);
        g.fillRect(60, 40, 120, 60);
        g.setColor(0x000000);
        dg.fillPolygon(new int[] { 190, 230, 220, 200 }, 0, new int[] { 40, 50, 100, 90 }, 0, 4, 0xC0E53935);
        dg.drawPolygon(new int[] { 190, 230, 220, 200 }, 0, new int[] { 40, 50, 100, 90 }, 0, 4, 0xFF000000);
        dg.fillTriangle(10, 110, 50, 60, 60, 110, 0x6043A047);
        dg.drawTriangle(10, 110, 50, 60, 60, 110, 0xFF1B5E20);

        // An image under every manipulation.
        Image sprite = DirectUtils.createImage(12, 8, 0x00000000);
        Graphics sg = sprite.getGraphics();
        sg.setColor(0xFB8C00);
        sg.fillRect(0, 0, 8, 8);
        sg.setColor(0x6A1B9A);
        sg.fillRect(8, 0, 4, 4);
        int[] manipulations = { 0, DirectGraphics.FLIP_HORIZONTAL, DirectGraphics.FLIP_VERTICAL,
            DirectGraphics.ROTATE_90, DirectGraphics.ROTATE_180, DirectGraphics.ROTATE_270,
            DirectGraphics.ROTATE_90 | DirectGraphics.FLIP_HORIZONTAL,
            DirectGraphics.ROTATE_270 | DirectGraphics.FLIP_VERTICAL };
        for (int i = 0; i < manipulations.length; i++)
            dg.drawImage(sprite, 10 + i * 28, 130, Graphics.TOP | Graphics.LEFT, manipulations[i]);

        // What getPixels reads back, drawn again below as 8-bit grey.
        byte[] grey = new byte[64 * 16];
        dg.getPixels(grey, null, 0, 64, 8, 8, 64, 16, DirectGraphics.TYPE_BYTE_8_GRAY);
        dg.drawPixels(grey, null, 0, 64, 8, 160, 64, 16, 0, DirectGraphics.TYPE_BYTE_8_GRAY);
        g.setColor(0x000000);
        g.drawString("alpha " + dg.getAlphaComponent() + " format " + dg.getNativePixelFormat(), 8, 190,
                Graphics.TOP | Graphics.LEFT);
        if (!painted) {
            painted = true;
            System.out.println("painted " + getWidth() + "x" + getHeight() + " grey " + (grey[0] & 0xFF) + " "
                    + (grey[63] & 0xFF));
        }
    }

    protected void keyPressed(int keyCode) {
        System.out.println("key " + keyCode + (keyCode == KEY_SOFTKEY1 ? " soft 1" : keyCode == KEY_SOFTKEY2
                ? " soft 2" : ""));
    }
}
