// The library's own text rules where they differ from Java SE: the three
// charsets and their loose names, replacement by maximal subparts and of
// unpaired surrogates, unit-by-unit case mapping, the empty-string search
// past the end, and the exact index message of charAt.
public class TextRules {
    static String hex(byte[] bytes) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < bytes.length; i++) {
            if (i > 0)
                b.append(' ');
            b.append(Integer.toHexString((bytes[i] & 0xff) + 0x100).substring(1));
        }
        return b.toString();
    }

    static String units(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            if (i > 0)
                b.append(' ');
            b.append(Integer.toHexString(s.charAt(i) + 0x10000).substring(1));
        }
        return b.toString();
    }

    static void show(String label, Object value) {
        System.out.println(label + " -> " + value);
    }

    public static void main(String[] args) throws Exception {
        String[] names = { "utf-8", "UTF_8", "Utf8", "iso-8859-1", "ISO_8859_1", "8859_1", "latin1", "ISO-Latin-1",
            "Cp1252", "windows-1252", "US-ASCII", "ascii", "UTF-16", "ISO-8859-2", "Shift_JIS", "", "utf 8" };
        byte[] sample = { 0x41, (byte) 0x80, (byte) 0xe9, (byte) 0xc3, (byte) 0xa9 };
        for (int i = 0; i < names.length; i++) {
            try {
                show("charset \"" + names[i] + "\"", units(new String(sample, names[i])) + " | "
                    + hex("A\u00e9\u20ac".getBytes(names[i])));
            } catch (java.io.UnsupportedEncodingException e) {
                show("charset \"" + names[i] + "\"", e);
            }
        }
        try {
            new String(sample, (String) null);
        } catch (NullPointerException e) {
            show("charset null", e);
        }

        byte[][] broken = { { (byte) 0xed, (byte) 0xa0, (byte) 0x80 }, { (byte) 0xf4, (byte) 0x90, (byte) 0x80, (byte) 0x80 },
            { (byte) 0xf0, (byte) 0x9f, (byte) 0x41 }, { (byte) 0xe1, (byte) 0xbb } };
        for (int i = 0; i < broken.length; i++)
            show("decode " + hex(broken[i]), units(new String(broken[i], "UTF-8")));

        String lone = "\ud800";
        show("encode d800", hex(lone.getBytes("UTF-8")) + " | " + hex(lone.getBytes()));
        show("encode de00 41", hex("\ude00A".getBytes("UTF-8")));
        show("encode d83d de00", hex("\ud83d\ude00".getBytes("UTF-8")));
        show("encode de00 d83d", hex("\ude00\ud83d".getBytes("UTF-8")));
        show("round trip d800", units(new String(lone.getBytes())));

        show("upper sharp s", "stra\u00dfe".toUpperCase());
        show("lower dotted I", units("\u0130STANBUL".toLowerCase()));
        show("upper ligature", units("\ufb01".toUpperCase()));
        show("upper pair", units("\ud801\udc28".toUpperCase()));
        String sharp = "\u00df";
        show("unchanged is same", (sharp.toUpperCase() == sharp) + " " + ("\u0130".toLowerCase() == "\u0130"));

        show("indexOf empty", "abc".indexOf("", 3) + " " + "abc".indexOf("", 4) + " " + "abc".lastIndexOf("", 10)
            + " " + "abc".lastIndexOf("", -1) + " " + "".indexOf("", 0) + " " + "abc".indexOf("", -3));
        int[] bad = { 3, -1, 100 };
        for (int i = 0; i < bad.length; i++) {
            try {
                "abc".charAt(bad[i]);
            } catch (StringIndexOutOfBoundsException e) {
                show("charAt " + bad[i], e);
            }
        }
    }
}
