package javax.microedition.lcdui;

// The launcher's way into the display loop, which is package-private.
public final class ZRVEventLoop {
    private ZRVEventLoop() {
    }

    public static void run() {
        Display.loop();
    }
}
