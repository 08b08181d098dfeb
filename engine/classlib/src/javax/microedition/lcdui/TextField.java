package javax.microedition.lcdui;

// A text entry of a form. A text longer than the maximum size is refused;
// the text is never checked against the constraints.
public class TextField extends Item {
    public static final int ANY = 0;
    public static final int EMAILADDR = 1;
    public static final int NUMERIC = 2;
    public static final int PHONENUMBER = 3;
    public static final int URL = 4;
    public static final int DECIMAL = 5;
    public static final int PASSWORD = 65536;
    public static final int UNEDITABLE = 131072;
    public static final int SENSITIVE = 262144;
    public static final int NON_PREDICTIVE = 524288;
    public static final int INITIAL_CAPS_WORD = 1048576;
    public static final int INITIAL_CAPS_SENTENCE = 2097152;
    public static final int CONSTRAINT_MASK = 65535;

    final EditText edit;

    public TextField(String label, String text, int maxSize, int constraints) {
        super(label);
        edit = new EditText(maxSize, constraints, false);
        setString(text);
    }

    public String getString() {
        return edit.text;
    }

    public void setString(String text) {
        edit.set(text);
        notifyOwner();
    }

    public int getChars(char[] data) {
        return edit.getChars(data);
    }

    public void setChars(char[] data, int offset, int length) {
        edit.setChars(data, offset, length);
        notifyOwner();
    }

    public void insert(String src, int position) {
        edit.insert(src, position);
        notifyOwner();
    }

    public void insert(char[] data, int offset, int length, int position) {
        insert(new String(data, offset, length), position);
    }

    public void delete(int offset, int length) {
        edit.delete(offset, length);
        notifyOwner();
    }

    public int getMaxSize() {
        return edit.maxSize;
    }

    public int setMaxSize(int maxSize) {
        int size = edit.setMaxSize(maxSize);
        notifyOwner();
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
        notifyOwner();
    }

    public int getConstraints() {
        return edit.constraints;
    }

    public void setInitialInputMode(String characterSubset) {
    }
}
