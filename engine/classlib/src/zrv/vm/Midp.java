package zrv.vm;

// The engine's device services for the MIDP classes: the screen, the host
// screen description, the game's properties and resources, sound. Every
// method is answered by the engine on the session thread.
public final class Midp {
    private Midp() {
    }

    public static native int screenWidth();

    public static native int screenHeight();

    // Hands a finished picture of width x height pixels to the engine's
    // screen buffer; a wrong size (pixels.length != width * height) is
    // dropped and the previous picture stays.
    public static native void flush(int[] pixels, int width, int height);

    // The session is hidden.
    public static native boolean sleeping();

    // Ends the calling thread and the game.
    public static native void notifyDestroyed();

    // Reports why the MIDlet could not start; the first report is kept.
    public static native void startFailed(String reason);

    public static native boolean darkUi();

    public static native void uiPublish(String json);

    public static native void uiImage(int id, int[] pixels, int width, int height);

    public static native String uiTakeText();

    public static native void slotCheck();

    public static native void slotStop(Object midlet);

    public static native String getAppProperty(String name);

    public static native boolean platformRequest(String url);

    public static native byte[] resource(String name);

    public static native int audioOpen(byte[] data, String type);

    public static native void audioCmd(int player, int command, int value);

    public static native void audioTone(int note, int duration, int volume);

    public static native void screenChanged(int kind, String title);
}
