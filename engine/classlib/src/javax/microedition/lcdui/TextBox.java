package javax.microedition.lcdui;

// A screen of one text entry. Unlike a TextField it cuts a text longer than
// its maximum size instead of refusing it.
public class TextBox extends Screen {
    final EditText edit;

    public TextBox(String title, String text, int maxSize, int constraints) {
        edit = new EditText(maxSize, constraints, true);
        this.title = title;
        setString(text);
    }

    public String getString() {
        return edit.text;
    }

    public void setString(String text) {
        edit.set(text);
        Display.changed(this);
    }

    public int getChars(char[] data) {
        return edit.getChars(data);
    }

    public void setChars(char[] data, int offset, int length) {
        edit.setChars(data, offset, length);
        Display.changed(this);
    }

    public void insert(String src, int position) {
        edit.insert(src, position);
        Display.changed(this);
    }

    public void insert(char[] data, int offset, int length, int position) {
        insert(new String(data, offset, length), position);
    }

    public void delete(int offset, int length) {
        edit.delete(offset, length);
        Display.changed(this);
    }

    public int getMaxSize() {
        return edit.maxSize;
    }

    public int setMaxSize(int maxSize) {
        int size = edit.setMaxSize(maxSize);
        Display.changed(this);
        return size;
    }

    public int size() {
        return edit.text.length();
    }

    public int getCaretPosition() {
        return edit.text.length();
    }

    public void setConstraints(int constraints) {
        edit.constraints = constraints;
        Display.changed(this);
    }

    public int getConstraints() {
        return edit.constraints;
    }

    public void setInitialInputMode(String characterSubset) {
    }
}
