package javax.microedition.midlet;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.ZRVEventLoop;
import zrv.vm.Midp;

// Starts the game's MIDlet on the thread "main" and then runs the display
// loop there; ends it when the session ends.
public final class Launcher {
    static MIDlet current;

    // The display loop starts when startApp returns or after this long, so a
    // startApp that never returns cannot keep the game from taking events.
    static final long START_WAIT_MS = 5000;

    private Launcher() {
    }

    // A failure to load or create the MIDlet ends the thread "main", which
    // the session reports as the game's failure.
    public static void main(String[] args) throws Exception {
        final MIDlet midlet = (MIDlet) Class.forName(args[0]).newInstance();
        current = midlet;
        Thread start = new Thread() {
            public void run() {
                try {
                    midlet.startApp();
                } catch (Throwable t) {
                    t.printStackTrace();
                    // A game that showed something before failing still runs.
                    if (Display.getDisplay(midlet).getCurrent() == null)
                        Midp.startFailed(String.valueOf(t));
                }
            }
        };
        start.start();
        start.join(START_WAIT_MS);
        ZRVEventLoop.run();
    }

    static void destroyed(MIDlet midlet) {
        if (midlet == current)
            current = null;
    }

    // Run by the engine on a thread of its own when the session ends.
    static void shutdown() {
        MIDlet midlet = current;
        current = null;
        if (midlet != null) {
            try {
                midlet.destroyApp(true);
            } catch (Throwable t) {
                t.printStackTrace();
            }
        }
        Runtime.getRuntime().runShutdownHooks();
    }
}
