package javax.microedition.lcdui;

// A line of text shown above a screen. It does not scroll: the screens show
// it as one line.
public class Ticker {
    String text;

    public Ticker(String str) {
        setText(str);
    }

    public String getString() {
        return text;
    }

    public void setString(String str) {
        setText(str);
        // Whether or not this ticker is shown, the current screen is redrawn.
        Display.requestRepaint();
    }

    private void setText(String str) {
        if (str == null)
            throw new NullPointerException();
        text = str;
    }
}
