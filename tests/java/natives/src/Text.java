// String searches, case conversion, the charset converters and the
// formatter, where the library agrees with Java SE.
public class Text {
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

    static byte[] bytes(int[] values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++)
            out[i] = (byte) values[i];
        return out;
    }

    static void decode(String label, int[] values, String charset) throws Exception {
        byte[] b = bytes(values);
        show("decode " + label + " " + charset, units(charset == null ? new String(b) : new String(b, charset)));
    }

    static void format(String format, Object[] args) {
        try {
            show("format \"" + format + "\"", "[" + String.format(format, args) + "]");
        } catch (RuntimeException e) {
            show("format \"" + format + "\"", e.getClass().getName());
        }
    }

    public static void main(String[] args) throws Exception {
        String abc = "abcabc";
        show("indexOf", abc.indexOf("bc") + " " + abc.indexOf("bc", 2) + " " + abc.indexOf("", 3) + " "
            + abc.indexOf("cab", -5) + " " + abc.indexOf("abcabcd") + " "
            + abc.indexOf("x"));
        show("lastIndexOf", abc.lastIndexOf("bc") + " " + abc.lastIndexOf("bc", 3) + " " + "abc".lastIndexOf("", 10)
            + " " + abc.lastIndexOf("a", -1) + " " + abc.lastIndexOf("abc", 0) + " " + abc.lastIndexOf("abcabcd"));
        show("indexOf char", abc.indexOf('c') + " " + abc.indexOf('c', 3) + " " + abc.indexOf(0x1F600) + " "
            + abc.lastIndexOf('a') + " " + abc.lastIndexOf('a', 2) + " " + abc.indexOf(-1));
        show("hashCode", "Aa".hashCode() + " " + "BB".hashCode() + " " + "".hashCode() + " "
            + "Vantorelle".hashCode());
        try {
            "abc".charAt(3);
        } catch (StringIndexOutOfBoundsException e) {
            show("charAt 3", "StringIndexOutOfBoundsException");
        }

        show("lower", "ABC Đường PHỐ ÀÉỆ".toLowerCase());
        show("upper", "abc đường phố àéệ ứ ỹ".toUpperCase());
        show("case same object", ("abc".toLowerCase() == "abc") + " " + ("ABC".toUpperCase() == "ABC") + " "
            + ("Abc".toLowerCase() == "Abc"));
        show("char case", Integer.toHexString(Character.toUpperCase('\u00df')) + " " + Character.toUpperCase('\u1ebf')
            + " " + Character.toLowerCase('\u1ec6') + " " + Character.toUpperCase('\u00ff'));
        String literal = "interned";
        show("intern", (new String("interned").intern() == literal) + " " + (new String("interned") == literal));

        decode("e9", new int[] { 0xc3, 0xa9 }, null);
        decode("e9", new int[] { 0xc3, 0xa9 }, "UTF-8");
        decode("c3", new int[] { 0xc3 }, "UTF-8");
        decode("smile", new int[] { 0xf0, 0x9f, 0x98, 0x80 }, "UTF-8");
        decode("cut", new int[] { 0xe2, 0x82, 0x41 }, "UTF-8");
        decode("cut4", new int[] { 0xf0, 0x9f, 0x98, 0x41 }, "UTF-8");
        decode("stray", new int[] { 0x80, 0x41, 0xff, 0xfe }, "UTF-8");
        decode("overlong", new int[] { 0xc0, 0xaf, 0xe0, 0x80, 0xaf }, "UTF-8");
        decode("e9", new int[] { 0xe9 }, "ISO-8859-1");
        decode("e9", new int[] { 0xe9 }, "US-ASCII");
        decode("41 e9", new int[] { 0x41, 0xe9 }, "ascii");
        decode("vi", new int[] { 0xc4, 0x90, 0xe1, 0xbb, 0x87 }, "utf8");
        show("decode range", new String(bytes(new int[] { 0x41, 0x42, 0x43, 0x44 }), 1, 2, "UTF-8"));

        show("encode e9 ascii", hex("\u00e9".getBytes("ascii")));
        show("encode e9 latin1", hex("\u00e9".getBytes("latin1")));
        show("encode e9 UTF-8", hex("\u00e9".getBytes("UTF-8")));
        show("encode default", hex("Đệ😀".getBytes()));
        show("encode 100 ISO-8859-1", hex("\u0100A".getBytes("ISO-8859-1")));
        show("encode 7f 80 US-ASCII", hex("\u007f\u0080".getBytes("US-ASCII")));

        Integer i42 = new Integer(42);
        format("%5d|%-5d|%05d", new Object[] { i42, i42, new Integer(-42) });
        format("%,d", new Object[] { new Integer(1234567) });
        format("%,d %,d %,d", new Object[] { new Integer(-1234), new Integer(999), new Long(Long.MIN_VALUE) });
        format("%+d % d %+d % d", new Object[] { i42, i42, new Integer(-42), new Integer(-42) });
        format("%,.2f", new Object[] { new Double(1234.5) });
        format("%.3f|%8.2f|%-8.1f|%08.3f", new Object[] { new Double(3.14159), new Double(-2.5), new Double(2.25),
            new Double(-1.5) });
        format("%.0f %.0f %f", new Object[] { new Double(2.5), new Double(0.4), new Float(1.1f) });
        format("%+.1f %+.1f", new Object[] { new Double(2.0), new Double(-2.0) });
        format("%x %X", new Object[] { new Integer(-1), new Integer(255) });
        format("%x", new Object[] { new Long(-1) });
        format("%x %x %o", new Object[] { new Short((short) -1), new Byte((byte) -1), new Integer(8) });
        format("%o", new Object[] { new Integer(-8) });
        format("%08x|%-6x|", new Object[] { new Integer(0xbeef), new Integer(0xab) });
        format("%c%c%c", new Object[] { new Character('a'), new Integer(0x1ec7), new Byte((byte) 66) });
        format("%b %b %b %b", new Object[] { Boolean.TRUE, Boolean.FALSE, null, "x" });
        format("%S %s", new Object[] { "abc", null });
        format("%.2s|%5s|%-5s|%3s", new Object[] { "abcdef", "ab", "ab", "abcdef" });
        format("%2$s %1$s", new Object[] { "a", "b" });
        format("%2$s %s", new Object[] { "a", "b" });
        format("%1$s %1$s %s %s", new Object[] { "a", "b" });
        format("100%% %n%5%|", new Object[0]);
        format("no args", null);
        format("%d %s", new Object[] { null, new StringBuilder("sb") });
        format("%s", new Object[] { new int[0].getClass().getName() });
        System.out.printf("printf %d %s%n", new Object[] { new Integer(7), "ok" });
        System.out.format("format %x%n", new Object[] { new Integer(255) }).println("chained");
        System.out.print(true);
        System.out.print('c');
        System.out.print(12L);
        System.out.print(new char[] { 'x', 'y' });
        System.out.print((Object) null);
        System.out.print((String) null);
        System.out.println();
        System.out.println(new char[] { 'd', 'ệ' });
        System.out.println('\u00e9');
        System.out.write(65);
        System.out.write(new byte[] { 66, 67, 10 }, 0, 3);
    }
}
