package zrv.vm;

// The host event queue. One thread, the display loop, takes events with
// next(); it waits inside the machine while the queue is empty.
public final class Events {
    public static final int KEY_PRESSED = 1;
    public static final int KEY_RELEASED = 2;
    public static final int KEY_REPEATED = 3;
    public static final int POINTER_PRESSED = 4;
    public static final int POINTER_DRAGGED = 5;
    public static final int POINTER_RELEASED = 6;
    public static final int SHOW = 7;
    public static final int HIDE = 8;
    public static final int REPAINT = 9;
    public static final int SERIAL = 10;
    public static final int COMMAND = 11;
    public static final int SIZE_CHANGED = 12;
    public static final int THEME = 13;
    public static final int UI_ACTION = 14;
    public static final int AUDIO_END = 16;

    private Events() {
    }

    // Writes kind, a, b and c of the oldest event into out[0..3].
    public static native void next(int[] out);

    // Queues (kind, a, b, 0); a repaint while one is queued is dropped.
    public static native void post(int kind, int a, int b);
}
