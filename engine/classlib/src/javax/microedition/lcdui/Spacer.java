package javax.microedition.lcdui;

// Empty room in a form; it never has a label or commands.
public class Spacer extends Item {
    int minWidth;
    int minHeight;

    public Spacer(int minWidth, int minHeight) {
        super(null);
        checkSize(minWidth, minHeight);
        this.minWidth = minWidth;
        this.minHeight = minHeight;
    }

    public void setMinimumSize(int minWidth, int minHeight) {
        checkSize(minWidth, minHeight);
        this.minWidth = minWidth;
        this.minHeight = minHeight;
        notifyOwner();
    }

    public void setLabel(String label) {
        throw new IllegalStateException();
    }

    public void addCommand(Command cmd) {
        throw new IllegalStateException();
    }

    public void setDefaultCommand(Command cmd) {
        throw new IllegalStateException();
    }

    private static void checkSize(int w, int h) {
        if (w < 0 || h < 0)
            throw new IllegalArgumentException();
    }
}
