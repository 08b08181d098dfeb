import javax.microedition.midlet.MIDlet;
import zrv.vm.Events;
import zrv.vm.Midp;

// Takes the host events itself and reports, step by step, what reached it:
// the suite's properties, coalesced repaints and resizes, a published screen
// and the texts of host-screen actions. A key press ends it.
public class Probe extends MIDlet {
    private final int[] event = new int[4];

    protected void startApp() {
        System.out.println("name " + getAppProperty("midlet-name") + " / " + getAppProperty("MIDLET-VENDOR")
                + " / " + getAppProperty("No-Such-Key") + " / " + platformRequest("tel:123"));

        Events.post(Events.REPAINT, 0, 0);
        Events.post(Events.REPAINT, 0, 0);
        Events.post(Events.REPAINT, 0, 0);
        System.out.println("repaints" + drain());

        System.out.println("ready " + Midp.screenWidth() + "x" + Midp.screenHeight());
        while (Midp.screenWidth() != 120)
            pause(10);
        System.out.println("resized" + drain());

        Midp.uiPublish("{\"kind\":\"list\",\"title\":\"Chọn\"}");
        Midp.uiPublish("{\"kind\":\"list\",\"title\":\"Chọn\"}");
        System.out.println("published");

        for (;;) {
            Events.next(event);
            if (event[0] == Events.KEY_PRESSED) {
                System.out.println("bye");
                notifyDestroyed();
                System.out.println("after notifyDestroyed");
            }
            if (event[0] != Events.UI_ACTION)
                continue;
            if (event[1] == 4) {
                System.out.println("text " + Midp.uiTakeText());
            } else if (event[1] == 7) {
                // Time for the host to queue an action at the old screen.
                pause(500);
                Midp.screenChanged(2, "Next");
                System.out.println("changed");
            } else {
                System.out.println("action " + event[1]);
            }
        }
    }

    // Posts a marker and takes every event up to it: " kind" or " kind:a,b".
    private String drain() {
        Events.post(99, 0, 0);
        StringBuffer seen = new StringBuffer();
        do {
            Events.next(event);
            seen.append(' ').append(event[0]);
            if (event[0] == Events.SIZE_CHANGED)
                seen.append(':').append(event[1]).append(',').append(event[2]);
        } while (event[0] != 99);
        return seen.toString();
    }

    private static void pause(long ms) {
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp must not run after notifyDestroyed");
    }
}
