import javax.microedition.lcdui.Display;
import javax.microedition.midlet.MIDlet;

// A falling-blocks game written the way obfuscated games of the era ship:
// one-letter classes in the default package, one-letter members. a is the
// MIDlet, b the canvas with its game thread, c the board.
public class a extends MIDlet {
    b a;

    protected void startApp() {
        if (a == null) {
            a = new b(this);
            Display.getDisplay(this).setCurrent(a);
            new Thread(a).start();
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean u) {
        if (a != null)
            a.a = false;
    }
}
