package javax.microedition.lcdui;

// A message shown over the screen it returns to. It times out only when it
// offers the user at most one command of its own.
public class Alert extends Screen {
    public static final int FOREVER = -2;
    public static final Command DISMISS_COMMAND = new Command("OK", Command.OK, 0);
    static final int DEFAULT_TIMEOUT_MS = 2000;

    String text;
    Image image;
    AlertType type;
    int timeout = DEFAULT_TIMEOUT_MS;
    Gauge indicator;
    // Shown after the alert is dismissed.
    Displayable next;
    // The screen's pixels when the alert was shown; it is drawn over them.
    int[] bg;
    int bgW;
    int bgH;
    // Counts showings and dismissals, so a timer of an earlier showing does
    // nothing.
    int shown;

    public Alert(String title) {
        this(title, null, null, null);
    }

    public Alert(String title, String alertText, Image alertImage, AlertType alertType) {
        this.title = title;
        text = alertText;
        image = alertImage;
        type = alertType;
    }

    public int getDefaultTimeout() {
        return DEFAULT_TIMEOUT_MS;
    }

    public int getTimeout() {
        return timeout;
    }

    public void setTimeout(int time) {
        if (time <= 0 && time != FOREVER)
            throw new IllegalArgumentException();
        timeout = time;
    }

    public AlertType getType() {
        return type;
    }

    public void setType(AlertType type) {
        this.type = type;
        Display.changed(this);
    }

    public String getString() {
        return text;
    }

    public void setString(String str) {
        text = str;
        Display.changed(this);
    }

    public Image getImage() {
        return image;
    }

    public void setImage(Image img) {
        image = img;
        Display.changed(this);
    }

    public void setIndicator(Gauge indicator) {
        this.indicator = indicator;
    }

    public Gauge getIndicator() {
        return indicator;
    }

    // The commands the user is offered, in the order they were added.
    java.util.Vector userCommands() {
        java.util.Vector user = new java.util.Vector();
        for (int i = 0; i < commands.size(); i++) {
            Object c = commands.elementAt(i);
            if (c != DISMISS_COMMAND)
                user.addElement(c);
        }
        return user;
    }

    // The timer ran out while this showing was still current.
    void timedOut() {
        if (listener == null) {
            Display.dismissAlert(this);
            return;
        }
        java.util.Vector user = userCommands();
        Command c = user.isEmpty() ? DISMISS_COMMAND : (Command) user.elementAt(0);
        listener.commandAction(c, this);
    }
}
