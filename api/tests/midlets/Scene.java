import java.io.InputStream;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.midlet.MIDlet;

// A canvas that draws one fixed scene with every kind of drawing call: shapes,
// strings at the three sizes with anchors, the sprite from its jar under the
// eight transforms, a mutable image, drawRGB and copyArea. FIRE shifts the
// scene and changes its colours, 1 shows an alert over it, 3 switches to a
// canvas without a sizeChanged of its own, and back.
public class Scene extends MIDlet {
    Display display;
    SceneCanvas scene;
    FixedCanvas fixed;

    protected void startApp() {
        display = Display.getDisplay(this);
        scene = new SceneCanvas(this);
        fixed = new FixedCanvas(this);
        display.setCurrent(scene);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    void showAlert() {
        Alert alert = new Alert("Chú ý", "Hết giờ", null, AlertType.INFO);
        System.out.println("alert timeout " + alert.getTimeout());
        display.setCurrent(alert);
    }
}

class SceneCanvas extends Canvas {
    private final Scene midlet;
    private int variant;
    private int paintedVariant = -1;
    private Image sprite;
    private Image streamed;
    private Image badge;

    SceneCanvas(Scene midlet) {
        this.midlet = midlet;
        try {
            sprite = Image.createImage("/sprite.png");
            // Named without the leading slash, as many games do.
            Image same = Image.createImage("sprite.png");
            InputStream in = getClass().getResourceAsStream("sprite.png");
            streamed = Image.createImage(in);
            System.out.println("sprite " + sprite.getWidth() + "x" + sprite.getHeight() + " " + same.getWidth()
                    + "x" + same.getHeight() + " mutable " + sprite.isMutable());
        } catch (Exception e) {
            System.out.println("no sprite: " + e);
        }
        badge = Image.createImage(40, 30);
        Graphics g = badge.getGraphics();
        g.setColor(0x8E24AA);
        g.fillRoundRect(0, 0, 40, 30, 12, 12);
        g.setColor(0xFFFFFF);
        g.setFont(Font.getFont(Font.FACE_SYSTEM, Font.STYLE_BOLD, Font.SIZE_SMALL));
        g.drawString("MIDP", 20, 15, Graphics.BASELINE | Graphics.HCENTER);
        System.out.println("size " + getWidth() + "x" + getHeight());
    }

    protected void paint(Graphics g) {
        int w = getWidth();
        int h = getHeight();
        int shift = variant * 6;
        int accent = variant == 0 ? 0x1E88E5 : 0xE53935;
        g.setColor(0xF5F5F5);
        g.fillRect(0, 0, w, h);
        for (int y = 0; y < 40; y += 4) {
            g.setColor(0x303030 + y * 0x030303);
            g.fillRect(0, y, w, 4);
        }
        g.translate(shift, shift);

        // Shapes.
        g.setColor(accent);
        g.fillRect(8, 48, 40, 28);
        g.setColor(0);
        g.drawRect(8, 48, 40, 28);
        g.setColor(0x43A047);
        g.fillRoundRect(56, 48, 44, 28, 14, 14);
        g.setColor(0xFDD835);
        g.fillArc(108, 44, 36, 36, 30, 300);
        g.setColor(0);
        g.drawArc(108, 44, 36, 36, 0, 360);
        g.setColor(accent);
        g.fillTriangle(152, 76, 172, 44, 192, 76);
        g.setColor(0x6D4C41);
        g.drawLine(200, 44, 232, 76);
        g.drawLine(200, 76, 232, 44);
        g.drawRoundRect(198, 42, 36, 36, 10, 10);

        // Text at the three sizes, with anchors, bold and underlined.
        Font small = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL);
        Font medium = Font.getFont(Font.FACE_PROPORTIONAL, Font.STYLE_BOLD | Font.STYLE_UNDERLINED, Font.SIZE_MEDIUM);
        Font large = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_BOLD, Font.SIZE_LARGE);
        g.setColor(0x212121);
        g.setFont(small);
        g.drawString("Trái trên", 8, 84, Graphics.TOP | Graphics.LEFT);
        g.setFont(medium);
        g.drawString("Giữa", 120, 112, Graphics.BASELINE | Graphics.HCENTER);
        g.setColor(0xFF0000);
        g.drawLine(100, 112, 140, 112);
        g.setColor(0x212121);
        g.setFont(large);
        g.drawString("Phải dưới", 232, 136, Graphics.BOTTOM | Graphics.RIGHT);
        g.setFont(small);
        g.drawString("w " + small.stringWidth("Trái trên") + " b " + large.getBaselinePosition(), 8, 120,
                Graphics.TOP | Graphics.LEFT);

        // The sprite under every transform, then anchored whole.
        if (sprite != null) {
            for (int t = 0; t < 8; t++)
                g.drawRegion(sprite, 0, 4, 16, 20, t, 8 + t * 28, 144, Graphics.TOP | Graphics.LEFT);
            g.drawImage(streamed, 120, 196, Graphics.HCENTER | Graphics.VCENTER);
            g.drawImage(Image.createImage(sprite, 0, 0, 16, 12, 5), 232, 196, Graphics.RIGHT | Graphics.BOTTOM);
        }
        g.drawImage(badge, 8, 176, Graphics.TOP | Graphics.LEFT);

        // drawRGB with and without alpha.
        int[] ramp = new int[32 * 8];
        for (int i = 0; i < ramp.length; i++)
            ramp[i] = ((i % 32) * 8 << 24) | accent;
        g.drawRGB(ramp, 0, 32, 56, 176, 32, 8, true);
        g.drawRGB(ramp, 0, 32, 56, 188, 32, 8, false);

        // A clipped, translated circle and a copy of the shapes row.
        g.setClip(8, 212, 60, 20);
        g.setColor(0x00897B);
        g.fillArc(8, 204, 60, 60, 0, 360);
        g.setClip(0, 0, w, h);
        g.copyArea(8, 44, 100, 36, 8, 240, Graphics.TOP | Graphics.LEFT);
        g.copyArea(8, 44, 100, 36, 232, 316, Graphics.BOTTOM | Graphics.RIGHT);
        g.translate(-shift, -shift);

        if (paintedVariant != variant) {
            paintedVariant = variant;
            System.out.println("painted " + variant + " " + w + "x" + h);
        }
    }

    protected void keyPressed(int keyCode) {
        int action = getGameAction(keyCode);
        System.out.println("key " + keyCode + " " + getKeyName(keyCode) + " action " + action);
        if (action == FIRE) {
            variant = 1 - variant;
            repaint();
        } else if (keyCode == KEY_NUM1) {
            midlet.showAlert();
        } else if (keyCode == KEY_NUM3) {
            midlet.display.setCurrent(midlet.fixed);
        }
    }

    protected void sizeChanged(int w, int h) {
        System.out.println("scene sizeChanged " + w + "x" + h);
    }

    protected void showNotify() {
        System.out.println("scene shown");
    }

    protected void hideNotify() {
        System.out.println("scene hidden");
    }
}

// Has no sizeChanged of its own: it reads its size only while painting.
class FixedCanvas extends Canvas {
    private final Scene midlet;

    FixedCanvas(Scene midlet) {
        this.midlet = midlet;
    }

    protected void paint(Graphics g) {
        g.setColor(0x263238);
        g.fillRect(0, 0, getWidth(), getHeight());
        g.setColor(0xFFFFFF);
        g.drawString("fixed " + getWidth() + "x" + getHeight(), 4, 4, Graphics.TOP | Graphics.LEFT);
    }

    protected void keyPressed(int keyCode) {
        if (keyCode == KEY_NUM3)
            midlet.display.setCurrent(midlet.scene);
    }

    protected void showNotify() {
        System.out.println("fixed shown " + getWidth() + "x" + getHeight());
    }
}
