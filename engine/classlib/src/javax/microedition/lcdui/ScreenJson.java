package javax.microedition.lcdui;

// Writes the host's description of a screen: one JSON object without
// spaces, keys in the order they are written. Strings escape only the
// quotation mark, the backslash and control characters; every other
// character, Vietnamese letters included, is written as it is.
final class ScreenJson {
    private static final char[] HEX = "0123456789abcdef".toCharArray();
    private static final int DEPTH_MAX = 16;

    private final StringBuffer out = new StringBuffer();
    // Per open object or array: nothing written in it yet.
    private final boolean[] empty = new boolean[DEPTH_MAX];
    private int depth = -1;

    ScreenJson open() {
        separate();
        out.append('{');
        empty[++depth] = true;
        return this;
    }

    ScreenJson close() {
        out.append('}');
        depth--;
        return this;
    }

    ScreenJson openArray(String key) {
        key(key);
        out.append('[');
        empty[++depth] = true;
        return this;
    }

    ScreenJson closeArray() {
        out.append(']');
        depth--;
        return this;
    }

    // An object as the value of a key.
    ScreenJson openObject(String key) {
        key(key);
        out.append('{');
        empty[++depth] = true;
        return this;
    }

    ScreenJson text(String key, String value) {
        key(key);
        quoted(value);
        return this;
    }

    // An array element.
    ScreenJson text(String value) {
        separate();
        quoted(value);
        return this;
    }

    ScreenJson number(String key, int value) {
        key(key);
        out.append(value);
        return this;
    }

    ScreenJson flag(String key, boolean value) {
        key(key);
        out.append(value ? "true" : "false");
        return this;
    }

    public String toString() {
        return out.toString();
    }

    private void separate() {
        if (depth >= 0) {
            if (!empty[depth])
                out.append(',');
            empty[depth] = false;
        }
    }

    private void key(String key) {
        separate();
        out.append('"').append(key).append("\":");
    }

    private void quoted(String s) {
        if (s == null) {
            out.append("null");
            return;
        }
        out.append('"');
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (c < 0x20)
                    out.append("\\u00").append(HEX[c >> 4]).append(HEX[c & 15]);
                else
                    out.append(c);
            }
        }
        out.append('"');
    }
}
