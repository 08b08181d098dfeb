package javax.microedition.lcdui;

import zrv.vm.Midp;

// Draws through the Graphics natives the way the class library's own code
// calls them (it sits in the library's package to reach the package-level
// constructor), then flushes the 8 x 6 picture to the engine.
public class DrawProbe {
    public static void main(String[] args) {
        int[] pixels = new int[8 * 6];
        Graphics g = new Graphics(pixels, 8, 6);
        g.color = 0xFFFFFFFF;
        g.fillRect(0, 0, 8, 6);

        // Translated and clipped: a red 3 x 3 square at (1, 1) cut to x < 3.
        g.color = 0xFFFF0000;
        g.tx = 1;
        g.ty = 1;
        g.cw = 3;
        g.fillRect(0, 0, 3, 3);
        g.tx = 0;
        g.ty = 0;
        g.cw = 8;

        // A 2 x 3 image turned clockwise, anchored at the bottom-right corner.
        Image image = Image.raw(2, 3, new int[] { 0xFF0000AA, 0xFF0000BB, 0xFF0000CC, 0xFF0000DD,
                0xFF0000EE, 0xFF0000FF }, false);
        g.drawRegion(image, 0, 0, 2, 3, 5, 8, 6, Graphics.RIGHT | Graphics.BOTTOM);
        // Centred on (4, 0) horizontally: columns 3 and 4, rows 0 to 2.
        g.drawImage(image, 4, 0, Graphics.HCENTER | Graphics.TOP);

        try {
            g.drawRegion(image, 0, 0, 2, 3, 8, 0, 0, 0);
        } catch (IllegalArgumentException e) {
            System.out.println("transform 8: " + e.getMessage());
        }
        try {
            g.drawRegion(image, 1, 1, 2, 2, 0, 0, 0, 0);
        } catch (IllegalArgumentException e) {
            System.out.println("region 1,1,2,2: " + e.getMessage());
        }
        try {
            g.drawImage(null, 0, 0, 0);
        } catch (NullPointerException e) {
            System.out.println("null image: " + e.getMessage());
        }
        Midp.flush(pixels, 8, 6);
        Midp.flush(pixels, 8, 5);  // wrong size: dropped
        System.out.println("flushed");
    }
}
