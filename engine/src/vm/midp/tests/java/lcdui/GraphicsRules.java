import java.io.IOException;
import java.io.InputStream;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

// The rules of Graphics, Image, Font and Canvas that a game can see, each
// printed as one line: colours, clips, outlines, anchors, the image
// factories and their errors, font metrics, game actions and key names.
public class GraphicsRules {
    // A 2 x 2 RGBA PNG: red, half-transparent green / blue, transparent white.
    static final byte[] PNG = { -119, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 2, 0, 0, 0,
        2, 8, 6, 0, 0, 0, 114, -74, 13, 36, 0, 0, 0, 21, 73, 68, 65, 84, 120, -38, 99, -8, -49, -64, -16, 31, 8,
        27, 24, -128, 52, 8, 48, 0, 0, 67, -45, 8, 121, 120, -50, 33, -52, 0, 0, 0, 0, 73, 69, 78, 68, -82, 66,
        96, -126 };

    public static void main(String[] args) {
        colours();
        clips();
        outlines();
        strings();
        images();
        fonts();
        keys();
    }

    static String hex(int v) {
        return Integer.toHexString(v);
    }

    static int pixel(Image img, int x, int y) {
        int[] one = new int[1];
        img.getRGB(one, 0, 1, x, y, 1, 1);
        return one[0];
    }

    // Pixels that are not opaque white.
    static int inked(Image img) {
        int w = img.getWidth(), h = img.getHeight();
        int[] all = new int[w * h];
        img.getRGB(all, 0, w, 0, 0, w, h);
        int n = 0;
        for (int i = 0; i < all.length; i++)
            if (all[i] != 0xFFFFFFFF)
                n++;
        return n;
    }

    static void colours() {
        Image img = Image.createImage(4, 4);
        Graphics g = img.getGraphics();
        g.setColor(0x12345678);
        g.fillRect(0, 0, 1, 1);
        System.out.println("setColor(0x12345678): getColor " + hex(g.getColor()) + " pixel " + hex(pixel(img, 0, 0))
                + " red " + g.getRedComponent() + " gray " + g.getGrayScale());
        try {
            g.setColor(256, 0, 0);
            System.out.println("setColor(256, 0, 0) accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("setColor(256, 0, 0): IllegalArgumentException");
        }
        try {
            g.setStrokeStyle(5);
        } catch (IllegalArgumentException e) {
            System.out.println("setStrokeStyle(5): IllegalArgumentException, still " + g.getStrokeStyle());
        }
        g.setGrayScale(200);
        System.out.println("setGrayScale(200): " + hex(g.getColor()) + " display " + hex(g.getDisplayColor(0x7F123456)));
    }

    static void clips() {
        Image img = Image.createImage(10, 10);
        Graphics g = img.getGraphics();
        g.translate(10, 10);
        g.setClip(0, 0, 5, 5);
        System.out.println("translate(10, 10) setClip(0, 0, 5, 5): " + g.getClipX() + "," + g.getClipY() + " "
                + g.getClipWidth() + "x" + g.getClipHeight());
        g.translate(-10, -10);
        g.setClip(-5, -5, 20, 20);
        System.out.println("setClip(-5, -5, 20, 20) on 10x10: " + g.getClipX() + "," + g.getClipY() + " "
                + g.getClipWidth() + "x" + g.getClipHeight());
        g.setClip(2, 2, 4, 4);
        g.clipRect(7, 7, 3, 3);
        System.out.println("disjoint clipRect: " + g.getClipWidth() + "x" + g.getClipHeight());
        g.setColor(0);
        g.fillRect(0, 0, 10, 10);
        g.drawLine(0, 0, 9, 9);
        System.out.println("drawn through an empty clip: " + inked(img));
        g.setClip(0, 0, 10, 10);
        g.clipRect(3, 4, 100, 2);
        System.out.println("clipRect(3, 4, 100, 2): " + g.getClipX() + "," + g.getClipY() + " " + g.getClipWidth()
                + "x" + g.getClipHeight());
    }

    static void outlines() {
        int[][] rects = { { 0, 0 }, { 3, 0 }, { 3, 1 }, { 3, 2 }, { 0, 3 }, { -1, 2 } };
        for (int i = 0; i < rects.length; i++) {
            Image img = Image.createImage(8, 8);
            Graphics g = img.getGraphics();
            g.setColor(0);
            g.drawRect(1, 1, rects[i][0], rects[i][1]);
            System.out.println("drawRect(1, 1, " + rects[i][0] + ", " + rects[i][1] + "): " + inked(img) + " pixels");
        }
        Image img = Image.createImage(8, 8);
        Graphics g = img.getGraphics();
        g.setColor(0);
        g.fillArc(0, 0, 0, 5, 0, 360);
        g.fillRoundRect(0, 0, 5, -1, 2, 2);
        g.drawArc(0, 0, -1, 4, 0, 90);
        System.out.println("empty fills and negative outlines: " + inked(img));
        g.drawRoundRect(0, 0, 4, 4, -2, -2);
        System.out.println("drawRoundRect with negative arcs: " + inked(img));
    }

    static void strings() {
        Font f = Font.getDefaultFont();
        Image a = Image.createImage(80, 30);
        Graphics ga = a.getGraphics();
        ga.drawString("Ag", 40, 20, Graphics.BASELINE | Graphics.HCENTER);
        Image b = Image.createImage(80, 30);
        Graphics gb = b.getGraphics();
        gb.drawString("Ag", 40 - f.stringWidth("Ag") / 2, 20 - 13, Graphics.TOP | Graphics.LEFT);
        System.out.println("BASELINE|HCENTER is TOP|LEFT moved by half the width and 13: " + same(a, b));
        Image c = Image.createImage(80, 30);
        c.getGraphics().drawString("Ag", 80, 30, Graphics.BOTTOM | Graphics.RIGHT);
        Image d = Image.createImage(80, 30);
        d.getGraphics().drawString("Ag", 80 - f.stringWidth("Ag"), 30 - 16, 0);
        System.out.println("BOTTOM|RIGHT: " + same(c, d) + ", empty string draws " + drawnBy(""));
        Font u = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_UNDERLINED, Font.SIZE_MEDIUM);
        Image e = Image.createImage(80, 30);
        Graphics ge = e.getGraphics();
        ge.setFont(u);
        ge.drawString("Ag", 0, 0, Graphics.TOP | Graphics.LEFT);
        Image p = Image.createImage(80, 30);
        p.getGraphics().drawString("Ag", 0, 0, Graphics.TOP | Graphics.LEFT);
        System.out.println("underline adds " + (inked(e) - inked(p)) + " pixels in row 14: "
                + hex(pixel(e, 1, 14)) + ", width " + u.stringWidth("Ag") + " = " + f.stringWidth("Ag"));
        try {
            ga.drawSubstring("abc", 2, 2, 0, 0, 0);
        } catch (StringIndexOutOfBoundsException x) {
            System.out.println("drawSubstring past the end: StringIndexOutOfBoundsException");
        }
        try {
            ga.drawChars(new char[] { 'a' }, 0, 2, 0, 0, 0);
        } catch (ArrayIndexOutOfBoundsException x) {
            System.out.println("drawChars past the end: ArrayIndexOutOfBoundsException");
        }
        try {
            ga.drawString(null, 0, 0, 0);
        } catch (NullPointerException x) {
            System.out.println("drawString(null): NullPointerException");
        }
    }

    static int drawnBy(String s) {
        Image img = Image.createImage(20, 20);
        img.getGraphics().drawString(s, 0, 0, 0);
        return inked(img);
    }

    static boolean same(Image a, Image b) {
        int w = a.getWidth(), h = a.getHeight();
        int[] pa = new int[w * h], pb = new int[w * h];
        a.getRGB(pa, 0, w, 0, 0, w, h);
        b.getRGB(pb, 0, w, 0, 0, w, h);
        for (int i = 0; i < pa.length; i++)
            if (pa[i] != pb[i])
                return false;
        return inked(a) > 0;
    }

    static void images() {
        Image white = Image.createImage(3, 2);
        Graphics g1 = white.getGraphics();
        Graphics g2 = white.getGraphics();
        g1.translate(5, 5);
        g1.setColor(0xFF0000);
        System.out.println("createImage(3, 2): " + hex(pixel(white, 2, 1)) + " mutable " + white.isMutable()
                + "; two Graphics: " + (g1 != g2) + " " + g2.getTranslateX() + " " + hex(g2.getColor()));
        Image copy = Image.createImage(white);
        System.out.println("copy of a mutable image: mutable " + copy.isMutable() + ", same object "
                + (copy == white) + "; of an immutable one: same object " + (Image.createImage(copy) == copy));
        try {
            copy.getGraphics();
        } catch (IllegalStateException e) {
            System.out.println("getGraphics of an immutable image: " + e.getMessage());
        }
        try {
            Image.createImage(0, 5);
        } catch (IllegalArgumentException e) {
            System.out.println("createImage(0, 5): IllegalArgumentException");
        }

        Image png = Image.createImage(PNG, 0, PNG.length);
        System.out.println("PNG " + png.getWidth() + "x" + png.getHeight() + ": " + hex(pixel(png, 0, 0)) + " "
                + hex(pixel(png, 1, 0)) + " " + hex(pixel(png, 0, 1)) + " " + hex(pixel(png, 1, 1)));
        try {
            Image.createImage(PNG, 1, PNG.length);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("createImage(bytes, 1, length): ArrayIndexOutOfBoundsException");
        }
        try {
            Image.createImage(PNG, 0, 40);
        } catch (IllegalArgumentException e) {
            System.out.println("cut PNG: " + e.getMessage());
        }
        try {
            Image.createImage("/nothing.png");
        } catch (IOException e) {
            System.out.println("missing resource: IOException " + e.getMessage());
        }
        final int[] asked = new int[1];
        InputStream blocks = new InputStream() {
            int at;

            public int read() {
                return at < PNG.length ? PNG[at++] & 0xFF : -1;
            }

            public int read(byte[] b, int off, int len) {
                asked[0] = len;
                int n = Math.min(len, Math.min(10, PNG.length - at));
                if (n <= 0)
                    return -1;
                System.arraycopy(PNG, at, b, off, n);
                at += n;
                return n;
            }
        };
        try {
            Image streamed = Image.createImage(blocks);
            System.out.println("stream: " + streamed.getWidth() + "x" + streamed.getHeight() + " read in blocks of "
                    + asked[0]);
        } catch (IOException e) {
            System.out.println("stream: " + e);
        }

        Image rgb = Image.createRGBImage(new int[] { 0x80FF0000, 0x00000000, 0x12345678, 7 }, 2, 2, true);
        Image opaque = Image.createRGBImage(new int[] { 0x80FF0000, 0x00000000, 0x12345678, 7 }, 2, 2, false);
        System.out.println("createRGBImage: " + hex(pixel(rgb, 0, 0)) + " " + hex(pixel(rgb, 1, 0)) + ", opaque "
                + hex(pixel(opaque, 0, 0)) + " " + hex(pixel(opaque, 1, 1)));
        try {
            Image.createRGBImage(new int[3], 2, 2, true);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("createRGBImage short: ArrayIndexOutOfBoundsException");
        }
        Image region = Image.createImage(rgb, 0, 0, 2, 1, 5);
        System.out.println("region ROT90 of 2x1: " + region.getWidth() + "x" + region.getHeight() + " "
                + hex(pixel(region, 0, 0)) + " " + hex(pixel(region, 0, 1)) + " mutable " + region.isMutable());
        try {
            Image.createImage(rgb, 0, 0, 2, 2, 9);
        } catch (IllegalArgumentException e) {
            System.out.println("createImage transform 9: " + e.getMessage());
        }
        try {
            Image.createImage(rgb, 1, 0, 2, 2, 0);
        } catch (IllegalArgumentException e) {
            System.out.println("createImage region outside: " + e.getMessage());
        }
        try {
            rgb.getRGB(new int[4], 0, 1, 0, 0, 2, 2);
        } catch (IllegalArgumentException e) {
            System.out.println("getRGB scanlength 1 < width 2: IllegalArgumentException");
        }
        try {
            rgb.getRGB(new int[3], 0, 2, 0, 0, 2, 2);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("getRGB into a short array: ArrayIndexOutOfBoundsException");
        }
        int[] back = new int[4];
        rgb.getRGB(back, 2, -2, 0, 0, 2, 2);
        System.out.println("getRGB upside down: " + hex(back[0]) + " " + hex(back[2]) + " " + hex(back[3]));

        Image canvas = Image.createImage(4, 1);
        Graphics g = canvas.getGraphics();
        g.setColor(0xFF0000);
        g.fillRect(0, 0, 1, 1);
        g.setColor(0x00FF00);
        g.fillRect(1, 0, 1, 1);
        g.copyArea(0, 0, 2, 1, 3, 0, Graphics.TOP | Graphics.RIGHT);
        System.out.println("copyArea past the edge: " + hex(pixel(canvas, 1, 0)) + " " + hex(pixel(canvas, 2, 0))
                + " " + hex(pixel(canvas, 3, 0)));
        g.copyArea(3, 0, 2, 1, 0, 0, 0);
        System.out.println("copyArea from outside the surface: " + hex(pixel(canvas, 0, 0)) + " "
                + hex(pixel(canvas, 1, 0)));
        try {
            g.drawRGB(null, 0, 1, 0, 0, 1, 1, false);
        } catch (NullPointerException e) {
            System.out.println("drawRGB(null): NullPointerException");
        }
        g.drawRGB(new int[1], 5, 1, 0, 0, 1, 1, false);
        System.out.println("drawRGB with an offset past the end draws nothing: " + hex(pixel(canvas, 0, 0)));
    }

    static void fonts() {
        Font def = Font.getDefaultFont();
        Font small = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL);
        Font large = Font.getFont(Font.FACE_MONOSPACE, Font.STYLE_BOLD | Font.STYLE_ITALIC, Font.SIZE_LARGE);
        System.out.println("getFont(0, 0, 0) is the default: " + (Font.getFont(0, 0, 0) == def)
                + "; static text: " + (Font.getFont(Font.FONT_STATIC_TEXT) == def));
        System.out.println("heights " + small.getHeight() + " " + def.getHeight() + " " + large.getHeight()
                + ", baselines " + small.getBaselinePosition() + " " + def.getBaselinePosition() + " "
                + large.getBaselinePosition());
        System.out.println("large: bold " + large.isBold() + " italic " + large.isItalic() + " plain "
                + large.isPlain() + " face " + large.getFace() + " size " + large.getSize());
        String s = "Quicksand";
        System.out.println("widths: \"\" " + def.stringWidth("") + ", whole " + def.stringWidth(s) + ", substring "
                + def.substringWidth("xQuicksandx", 1, 9) + ", chars " + def.charsWidth(s.toCharArray(), 0, 9)
                + ", char Q " + def.charWidth('Q') + ", bold " + large.stringWidth(s));
        try {
            Font.getFont(7);
        } catch (IllegalArgumentException e) {
            System.out.println("getFont(7): IllegalArgumentException");
        }
        try {
            def.charsWidth(new char[2], 1, 2);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("charsWidth past the end: ArrayIndexOutOfBoundsException");
        }
    }

    static void keys() {
        Canvas c = new Canvas() {
            protected void paint(Graphics g) {
            }
        };
        int[] codes = { -1, -2, -3, -4, -5, 50, 56, 52, 54, 53, 49, 51, 55, 57, 48, 42, -6 };
        StringBuffer actions = new StringBuffer();
        for (int i = 0; i < codes.length; i++)
            actions.append(' ').append(c.getGameAction(codes[i]));
        System.out.println("game actions:" + actions);
        System.out.println("key codes: " + c.getKeyCode(Canvas.UP) + " " + c.getKeyCode(Canvas.FIRE) + " "
                + c.getKeyCode(Canvas.GAME_B) + " " + c.getKeyCode(Canvas.GAME_D));
        try {
            c.getKeyCode(0);
        } catch (IllegalArgumentException e) {
            System.out.println("getKeyCode(0): IllegalArgumentException");
        }
        System.out.println("key names: " + c.getKeyName(-6) + " " + c.getKeyName(-5) + " " + c.getKeyName(-8) + " "
                + c.getKeyName(42) + " " + c.getKeyName(0) + " " + c.getKeyName(-9) + " " + c.getKeyName(233));
        System.out.println("pointer " + c.hasPointerEvents() + " repeat " + c.hasRepeatEvents() + " double buffered "
                + c.isDoubleBuffered() + " shown " + c.isShown());
    }
}
