package javax.microedition.lcdui;

import java.util.Vector;

// Something the display can show: a title, a ticker, commands and their
// listener. Its own sizeChanged does nothing; a game's own one hears of
// every change of the screen size while it is shown.
public abstract class Displayable {
    String title;
    Ticker ticker;
    final Vector commands = new Vector();
    CommandListener listener;
    // The screen size this object last saw.
    int knownWidth;
    int knownHeight;

    Displayable() {
        Display.init();
        knownWidth = Display.width;
        knownHeight = Display.height;
    }

    public String getTitle() {
        return title;
    }

    public void setTitle(String s) {
        title = s;
        Display.changed(this);
    }

    public Ticker getTicker() {
        return ticker;
    }

    public void setTicker(Ticker t) {
        ticker = t;
        Display.changed(this);
    }

    public void addCommand(Command cmd) {
        if (cmd == null)
            throw new NullPointerException();
        if (!commands.contains(cmd))
            commands.addElement(cmd);
        Display.changed(this);
    }

    public void removeCommand(Command cmd) {
        commands.removeElement(cmd);
        Display.changed(this);
    }

    public void setCommandListener(CommandListener l) {
        listener = l;
    }

    public boolean isShown() {
        return Display.current == this;
    }

    public int getWidth() {
        Display.init();
        return shownWidth();
    }

    public int getHeight() {
        Display.init();
        return shownHeight();
    }

    // The part of the screen this object has; a Canvas shares it with the
    // soft keys of its commands.
    int shownWidth() {
        return Display.width;
    }

    int shownHeight() {
        return Display.height;
    }

    protected void sizeChanged(int w, int h) {
    }

    // Tells the object of a screen size it has not seen yet.
    void notifySize() {
        int w = shownWidth();
        int h = shownHeight();
        if (knownWidth == w && knownHeight == h)
            return;
        knownWidth = w;
        knownHeight = h;
        try {
            sizeChanged(knownWidth, knownHeight);
        } catch (Throwable t) {
            t.printStackTrace();
        }
    }
}
