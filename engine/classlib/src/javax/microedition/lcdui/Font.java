package javax.microedition.lcdui;

// A MIDP font: a face, style and size mapped to a pixel height. Widths and
// the baseline come from the engine's built-in fonts, the same ones it draws
// with, and a width is always measured over the whole text so that it is the
// width that gets drawn. The face changes nothing; bold picks the bold font.
public final class Font {
    public static final int STYLE_PLAIN = 0;
    public static final int STYLE_BOLD = 1;
    public static final int STYLE_ITALIC = 2;
    public static final int STYLE_UNDERLINED = 4;
    public static final int SIZE_SMALL = 8;
    public static final int SIZE_MEDIUM = 0;
    public static final int SIZE_LARGE = 16;
    public static final int FACE_SYSTEM = 0;
    public static final int FACE_MONOSPACE = 32;
    public static final int FACE_PROPORTIONAL = 64;
    public static final int FONT_STATIC_TEXT = 0;
    public static final int FONT_INPUT_TEXT = 1;

    private static Font defaultFont;

    final int face;
    final int style;
    final int size;
    final int height;
    // -1 until first asked, then the cached baseline offset.
    int baseline = -1;

    private Font(int face, int style, int size, int height) {
        this.face = face;
        this.style = style;
        this.size = size;
        this.height = height;
    }

    public static Font getDefaultFont() {
        if (defaultFont == null) {
            defaultFont = new Font(FACE_SYSTEM, STYLE_PLAIN, SIZE_MEDIUM, 16);
        }
        return defaultFont;
    }

    public static Font getFont(int specifier) {
        if (specifier != FONT_STATIC_TEXT && specifier != FONT_INPUT_TEXT)
            throw new IllegalArgumentException();
        return getDefaultFont();
    }

    public static Font getFont(int face, int style, int size) {
        if (face == 0 && style == 0 && size == 0)
            return getDefaultFont();
        int h = size == SIZE_SMALL ? 13 : size == SIZE_LARGE ? 20 : 16;
        return new Font(face, style, size, h);
    }

    // A font of the given pixel height, for the high-level screens' own
    // text sizes.
    static Font ofHeight(int h, int style) {
        return new Font(FACE_SYSTEM, style, SIZE_MEDIUM, Math.max(8, h));
    }

    public int getStyle() {
        return style;
    }

    public int getSize() {
        return size;
    }

    public int getFace() {
        return face;
    }

    public int getHeight() {
        return height;
    }

    public boolean isPlain() {
        return style == STYLE_PLAIN;
    }

    public boolean isBold() {
        return (style & STYLE_BOLD) != 0;
    }

    public boolean isItalic() {
        return (style & STYLE_ITALIC) != 0;
    }

    public boolean isUnderlined() {
        return (style & STYLE_UNDERLINED) != 0;
    }

    public int getBaselinePosition() {
        if (baseline < 0)
            baseline = baseline(height, style);
        return baseline;
    }

    // A null text measures 0, as the engine measures it.
    public int stringWidth(String s) {
        return measure(s, height, style);
    }

    public int charWidth(char c) {
        return measure(String.valueOf(c), height, style);
    }

    public int charsWidth(char[] data, int offset, int length) {
        if (data == null)
            throw new NullPointerException();
        if (offset < 0 || length < 0 || offset > data.length - length)
            throw new ArrayIndexOutOfBoundsException();
        return measure(new String(data, offset, length), height, style);
    }

    public int substringWidth(String s, int offset, int length) {
        if (s == null)
            throw new NullPointerException();
        if (offset < 0 || length < 0 || offset > s.length() - length)
            throw new StringIndexOutOfBoundsException();
        return measure(s.substring(offset, offset + length), height, style);
    }

    // Advance width in pixels of a whole line, and the baseline offset from
    // the top of the line box.
    private static native int measure(String s, int height, int style);

    private static native int baseline(int height, int style);
}
