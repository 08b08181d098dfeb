package javax.microedition.lcdui;

// What other packages of the library (the game canvas, sprites, the Nokia
// extension) need of the package-private state of Canvas, Graphics and
// Image.
public final class ZRVBridge {
    private ZRVBridge() {
    }

    // The actions held now or pressed since the last call; clears the latch.
    public static int keyStates(Canvas canvas) {
        int states = canvas.keyStates | canvas.keyLatch;
        canvas.keyLatch = 0;
        return states;
    }

    public static void suppressGameKeys(Canvas canvas, boolean suppress) {
        canvas.suppressGameKeys = suppress;
    }

    public static int[] pixels(Graphics g) {
        return g.surface();
    }

    public static int surfaceWidth(Graphics g) {
        return g.surfaceWidth();
    }

    public static int surfaceHeight(Graphics g) {
        return g.surfaceHeight();
    }

    public static int argb(Graphics g) {
        return g.argb();
    }

    public static void setARGB(Graphics g, int argb) {
        g.setARGB(argb);
    }

    public static int[] pixels(Image image) {
        return image.pixels;
    }

    public static Image wrap(int width, int height, int[] pixels, boolean mutable) {
        return Image.raw(width, height, pixels, mutable);
    }
}
