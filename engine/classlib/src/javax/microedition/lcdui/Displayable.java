package javax.microedition.lcdui;

// Something the display can show. Its own sizeChanged does nothing; a class
// that declares one follows the host's screen size.
public abstract class Displayable {
    Displayable() {
    }

    protected void sizeChanged(int w, int h) {
    }
}
