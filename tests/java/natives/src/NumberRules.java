// The library's own number rules where they differ from Java SE: always
// the shortest digits that read back, the parse forms and error texts, new
// objects from every valueOf, and Math's rounding, max/min and letter rules.
public class NumberRules {
    static void show(String label, Object value) {
        System.out.println(label + " -> " + value);
    }

    static void parseDouble(String s) {
        try {
            show("parseDouble " + quote(s), String.valueOf(Double.parseDouble(s)));
        } catch (RuntimeException e) {
            show("parseDouble " + quote(s), e);
        }
    }

    static void parseFloat(String s) {
        try {
            show("parseFloat " + quote(s), String.valueOf(Float.parseFloat(s)));
        } catch (RuntimeException e) {
            show("parseFloat " + quote(s), e);
        }
    }

    static void parseInt(String s, int radix) {
        try {
            show("parseInt " + quote(s) + " " + radix, String.valueOf(Integer.parseInt(s, radix)));
        } catch (RuntimeException e) {
            show("parseInt " + quote(s) + " " + radix, e);
        }
    }

    static String quote(String s) {
        return s == null ? "null" : "\"" + s + "\"";
    }

    public static void main(String[] args) {
        // Shortest digits, also where older Java versions print more.
        show("Double.MIN_VALUE", Double.toString(Double.MIN_VALUE));
        show("Float.MIN_VALUE", Float.toString(Float.MIN_VALUE));
        show("smallest normal float", Float.toString(Float.intBitsToFloat(0x00800000)));
        show("1.0E23", Double.toString(1.0e23));
        show("8.41E21", Double.toString(8.41e21));
        show("2.82879384806159E17", Double.toString(2.82879384806159e17));
        show("widened MIN_VALUE", Double.toString(Float.MIN_VALUE));

        String[] doubles = { "1.5fD", "1.5dFdf", "4.9e-324", " NaN ", "\t-Infinity\n", "1f5", ".", "0x10", "",
            "  ", "1e", "e5", "abc", "Infinityf", "+-1", "1..2", "\u0661", null };
        for (int i = 0; i < doubles.length; i++)
            parseDouble(doubles[i]);
        parseFloat("1e39");
        parseFloat("1.4e-45");
        parseFloat("0x1p3");

        parseInt("2147483648", 10);
        parseInt("-2147483649", 10);
        parseInt("", 10);
        parseInt(null, 10);
        parseInt("12", 37);
        parseInt("12", 1);
        parseInt("-", 10);
        parseInt("+", 10);
        parseInt("\u0661\u0662", 10);
        parseInt("12a", 10);
        parseInt("9", 8);
        parseInt(" 1", 10);
        try {
            Long.parseLong("9223372036854775808");
        } catch (NumberFormatException e) {
            show("parseLong 2^63", e);
        }
        try {
            Short.parseShort("32768");
        } catch (NumberFormatException e) {
            show("parseShort 32768", e);
        }
        try {
            Byte.parseByte("80", 16);
        } catch (NumberFormatException e) {
            show("parseByte 80 16", e);
        }
        try {
            Integer.valueOf("x");
        } catch (NumberFormatException e) {
            show("Integer.valueOf x", e);
        }

        show("valueOf makes new objects", (Integer.valueOf(5) == Integer.valueOf(5)) + " "
            + (Long.valueOf(5L) == Long.valueOf(5L)) + " " + (Short.valueOf((short) 5) == Short.valueOf((short) 5))
            + " " + (Byte.valueOf((byte) 5) == Byte.valueOf((byte) 5)) + " "
            + (Character.valueOf('a') == Character.valueOf('a')) + " " + Integer.valueOf(5).equals(Integer.valueOf(5)));

        show("max min of zeros", String.valueOf(Math.max(-0.0, 0.0)) + " " + String.valueOf(Math.max(0.0, -0.0)) + " "
            + String.valueOf(Math.min(0.0, -0.0)) + " " + String.valueOf(Math.min(-0.0, 0.0)) + " "
            + String.valueOf(Math.max(-0.0f, 0.0f)));
        show("round in float", Math.round(0.49999997f) + " " + Math.round(-0.5) + " " + Math.round(Double.NaN) + " "
            + Math.round(8388609.0f));

        char[] chars = { '\u2160', '\u00aa', '\u0345', '\u0661', '\ud800', '\u0130', '\u00df' };
        for (int i = 0; i < chars.length; i++) {
            char c = chars[i];
            show("char " + Integer.toHexString(c), Character.isLetter(c) + " " + Character.isDigit(c) + " "
                + Character.isLetterOrDigit(c) + " " + Character.isLowerCase(c) + " " + Character.isUpperCase(c)
                + " " + Character.digit(c, 10) + " " + Integer.toHexString(Character.toLowerCase(c)) + " "
                + Integer.toHexString(Character.toUpperCase(c)));
        }
    }
}
