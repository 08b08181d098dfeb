import java.util.Vector;
import javax.microedition.lcdui.Display;
import javax.microedition.midlet.MIDlet;

// startApp misbehaves as its Hostile-Mode property says: "throw", "hog"
// (allocates until the heap is full) or "spin" (never returns, never yields,
// after asking for a serial call).
public class Hostile extends MIDlet {
    protected void startApp() {
        String mode = getAppProperty("Hostile-Mode");
        if (mode.equals("throw"))
            throw new RuntimeException("boom");
        if (mode.equals("hog")) {
            Vector kept = new Vector();
            for (;;)
                kept.addElement(new byte[16 << 20]);
        }
        Display.getDisplay(this).callSerially(new Runnable() {
            public void run() {
                System.out.println("serial call ran");
            }
        });
        System.out.println("spinning");
        int n = 0;
        for (;;)
            n++;
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyed " + unconditional);
    }
}
