import javax.microedition.midlet.MIDlet;
import zrv.vm.Events;
import zrv.vm.Midp;

// Fills its 64 x 64 screen with 0xFF000000 | the key code of every key press.
// Its startApp never returns: it takes the host events itself.
public class KeyEcho extends MIDlet {
    private static int presses;

    protected void startApp() {
        System.out.println("name " + getAppProperty("MIDlet-Name"));
        int[] event = new int[4];
        int[] screen = new int[64 * 64];
        for (;;) {
            Events.next(event);
            if (event[0] != Events.KEY_PRESSED)
                continue;
            presses++;
            for (int i = 0; i < screen.length; i++)
                screen[i] = 0xFF000000 | event[1];
            Midp.flush(screen, 64, 64);
            System.out.println("key " + event[1] + " press " + presses);
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyed " + unconditional);
    }
}
