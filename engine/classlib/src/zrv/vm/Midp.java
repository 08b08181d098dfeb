package zrv.vm;

// The engine side of the MIDP device services.
public final class Midp {
    private Midp() {
    }

    // Hands a finished picture of width x height pixels to the engine's
    // screen buffer; a wrong size (pixels.length != width * height) is
    // dropped and the previous picture stays.
    public static native void flush(int[] pixels, int width, int height);
}
