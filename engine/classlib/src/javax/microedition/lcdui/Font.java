package javax.microedition.lcdui;

// A MIDP font: a face, style and size mapped to a pixel height. Widths and
// the baseline come from the engine's built-in fonts, the same ones it draws
// with.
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

    // A font of the given pixel height, for the high-level screens' own
    // text sizes.
    static Font ofHeight(int h, int style) {
        return new Font(FACE_SYSTEM, style, SIZE_MEDIUM, Math.max(8, h));
    }

    public int getHeight() {
        return height;
    }

    public int stringWidth(String str) {
        return measure(str, height, style);
    }

    // Advance width in pixels of a whole line, and the baseline offset from
    // the top of the line box.
    private static native int measure(String s, int height, int style);

    private static native int baseline(int height, int style);
}
