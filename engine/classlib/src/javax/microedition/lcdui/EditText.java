package javax.microedition.lcdui;

// The contents of a TextField or a TextBox: text, maximum size and
// constraints, and the editing rules both share. The caret always stands at
// the end of the text.
final class EditText {
    private static final int MODE_NUMERIC = 2;
    private static final int MODE_PHONENUMBER = 3;
    private static final int MODE_DECIMAL = 5;

    String text = "";
    int maxSize;
    int constraints;
    // A TextBox cuts a text that is too long; a TextField refuses it.
    private final boolean cutsLongText;

    EditText(int maxSize, int constraints, boolean cutsLongText) {
        checkMaxSize(maxSize);
        this.maxSize = maxSize;
        this.constraints = constraints;
        this.cutsLongText = cutsLongText;
    }

    static void checkMaxSize(int size) {
        if (size <= 0)
            throw new IllegalArgumentException();
    }

    void set(String s) {
        if (s == null)
            s = "";
        if (s.length() > maxSize) {
            if (!cutsLongText)
                throw new IllegalArgumentException();
            s = s.substring(0, maxSize);
        }
        text = s;
    }

    void setChars(char[] data, int offset, int length) {
        set(data == null ? "" : new String(data, offset, length));
    }

    int getChars(char[] data) {
        text.getChars(0, text.length(), data, 0);
        return text.length();
    }

    void insert(String s, int position) {
        int at = Math.max(0, Math.min(position, text.length()));
        set(text.substring(0, at) + s + text.substring(at));
    }

    void delete(int offset, int length) {
        if (offset < 0 || length < 0 || offset + length > text.length())
            throw new StringIndexOutOfBoundsException();
        set(text.substring(0, offset) + text.substring(offset + length));
    }

    int setMaxSize(int size) {
        checkMaxSize(size);
        maxSize = size;
        if (text.length() > size)
            text = text.substring(0, size);
        return size;
    }

    boolean editable() {
        return (constraints & TextField.UNEDITABLE) == 0;
    }

    // Whether the constraint mode lets the character join the text as it
    // stands.
    boolean allows(char c) {
        boolean digit = c >= '0' && c <= '9';
        switch (constraints & TextField.CONSTRAINT_MASK) {
        case MODE_NUMERIC:
            return digit || (c == '-' && text.length() == 0);
        case MODE_DECIMAL:
            return digit || (c == '-' && text.length() == 0) || (c == '.' && text.indexOf('.') < 0);
        case MODE_PHONENUMBER:
            return digit || "+*#pw".indexOf(c) >= 0;
        default:
            return true;
        }
    }

    // Removes the last character; answers whether there was one.
    boolean eraseLast() {
        if (text.length() == 0)
            return false;
        text = text.substring(0, text.length() - 1);
        return true;
    }

    // Appends a typed character when the mode allows it and there is room;
    // answers whether the text changed.
    boolean type(char c) {
        if (text.length() >= maxSize || !allows(c))
            return false;
        text = text + c;
        return true;
    }
}
