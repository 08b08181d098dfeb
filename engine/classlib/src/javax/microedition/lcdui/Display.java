package javax.microedition.lcdui;

import java.util.Vector;
import javax.microedition.media.AudioPlayer;
import javax.microedition.midlet.MIDlet;
import zrv.vm.Events;
import zrv.vm.Midp;

// The one display of the game: which Displayable is current, the serial
// calls, and the loop that takes host events on the thread "main".
public class Display {
    static final long SLEEP_SERIAL_MS = 15;

    private static Display instance;
    private static boolean initialised;
    static int width;
    static int height;
    static Displayable current;
    static final Vector serial = new Vector();

    private Display() {
    }

    public static Display getDisplay(MIDlet midlet) {
        if (instance == null) {
            init();
            instance = new Display();
        }
        return instance;
    }

    public Displayable getCurrent() {
        return current;
    }

    public void callSerially(Runnable r) {
        runLater(r);
    }

    static void init() {
        if (initialised)
            return;
        initialised = true;
        width = Midp.screenWidth();
        height = Midp.screenHeight();
    }

    static void runLater(Runnable r) {
        synchronized (serial) {
            serial.addElement(r);
        }
        Events.post(Events.SERIAL, 0, 0);
    }

    static void loop() {
        int[] event = new int[4];
        for (;;) {
            Events.next(event);
            try {
                dispatch(event);
            } catch (Throwable t) {
                t.printStackTrace();
            }
        }
    }

    static void dispatch(int[] event) {
        if (event[0] == Events.SERIAL)
            runSerial();
        else if (event[0] == Events.AUDIO_END)
            AudioPlayer.ended(event[1]);
    }

    // One call per SERIAL event; a hidden game is slowed down between them.
    static void runSerial() {
        Runnable call;
        synchronized (serial) {
            if (serial.isEmpty())
                return;
            call = (Runnable) serial.elementAt(0);
            serial.removeElementAt(0);
        }
        if (Midp.sleeping()) {
            try {
                Thread.sleep(SLEEP_SERIAL_MS);
            } catch (InterruptedException ignored) {
            }
        }
        call.run();
    }
}
