package javax.microedition.lcdui;

public class StringItem extends Item {
    String text;
    final int appearance;
    Font font;

    public StringItem(String label, String text) {
        this(label, text, PLAIN);
    }

    public StringItem(String label, String text, int appearanceMode) {
        super(label);
        this.text = text;
        this.appearance = appearanceMode;
    }

    public String getText() {
        return text;
    }

    public void setText(String text) {
        this.text = text;
        notifyOwner();
    }

    public int getAppearanceMode() {
        return appearance;
    }

    public Font getFont() {
        return font != null ? font : Font.getDefaultFont();
    }

    public void setFont(Font font) {
        this.font = font;
        notifyOwner();
    }
}
