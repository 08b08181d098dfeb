// Integer text in every radix, parsing that succeeds, the wrappers' own
// methods, Boolean and Character, where the library agrees with Java SE.
public class Integers {
    static void show(String label, Object value) {
        System.out.println(label + " -> " + value);
    }

    public static void main(String[] args) {
        int[] ints = { 0, 1, -1, 42, -255, 255, Integer.MAX_VALUE, Integer.MIN_VALUE, 1 << 20 };
        int[] radixes = { 2, 8, 10, 16, 36, 1, 37, -5 };
        for (int i = 0; i < ints.length; i++) {
            StringBuilder b = new StringBuilder();
            for (int r = 0; r < radixes.length; r++)
                b.append(Integer.toString(ints[i], radixes[r])).append(' ');
            b.append('|').append(Integer.toHexString(ints[i])).append(' ').append(Integer.toOctalString(ints[i]))
                .append(' ').append(Integer.toBinaryString(ints[i])).append(' ').append(Integer.signum(ints[i]));
            show("int " + ints[i], b);
        }
        long[] longs = { 0L, -1L, 255L, -255L, Long.MAX_VALUE, Long.MIN_VALUE, 1L << 40 };
        for (int i = 0; i < longs.length; i++) {
            StringBuilder b = new StringBuilder();
            for (int r = 0; r < radixes.length; r++)
                b.append(Long.toString(longs[i], radixes[r])).append(' ');
            b.append('|').append(Long.toHexString(longs[i])).append(' ').append(Long.toString(longs[i]));
            show("long " + longs[i], b);
        }

        String[] texts = { "0", "+7", "-0", "2147483647", "-2147483648", "0042", "-12" };
        for (int i = 0; i < texts.length; i++)
            show("parseInt " + texts[i], Integer.parseInt(texts[i]) + " " + Integer.valueOf(texts[i])
                + " " + Long.parseLong(texts[i]) + " " + Long.valueOf(texts[i]));
        show("parseInt radix", Integer.parseInt("ff", 16) + " " + Integer.parseInt("-FF", 16) + " "
            + Integer.parseInt("zz", 36) + " " + Integer.parseInt("-80000000", 16) + " "
            + Integer.valueOf("777", 8) + " " + Integer.parseInt("1010", 2));
        show("parseLong", Long.parseLong("9223372036854775807") + " " + Long.parseLong("-9223372036854775808")
            + " " + Long.parseLong("-8000000000000000", 16) + " " + Long.parseLong("7fffffffffffffff", 16));
        show("parseShort", Short.parseShort("-32768") + " " + Short.parseShort("32767") + " "
            + Short.parseShort("7f", 16) + " " + Byte.parseByte("-128") + " " + Byte.parseByte("127") + " "
            + Byte.parseByte("-1a", 16));

        show("wrappers", new Integer(300).byteValue() + " " + new Integer(70000).shortValue() + " "
            + new Integer(-3).longValue() + " " + new Integer(7).floatValue() + " " + new Integer(7).doubleValue()
            + " " + new Long(1L << 33).intValue() + " " + new Long(-2L).floatValue() + " "
            + new Short((short) -5).doubleValue() + " " + new Byte((byte) 9).longValue() + " "
            + Short.valueOf((short) 12) + " " + Byte.valueOf((byte) -12));
        show("wrapper equals", new Integer(5).equals(new Integer(5)) + " " + new Integer(5).equals(new Long(5))
            + " " + new Long(5).equals(new Long(5)) + " " + new Short((short) 5).equals(new Short((short) 5))
            + " " + new Byte((byte) 5).equals(new Integer(5)) + " " + new Integer(5).equals(null));
        show("wrapper hashCode", new Long(1L << 32).hashCode() + " " + new Long(Long.MIN_VALUE).hashCode() + " "
            + new Short((short) -3).hashCode() + " " + new Byte((byte) -3).hashCode() + " "
            + new Character('A').hashCode());
        show("compareTo", new Integer(1).compareTo(new Integer(2)) + " " + new Integer(2).compareTo(new Integer(2))
            + " " + new Integer(Integer.MAX_VALUE).compareTo(new Integer(Integer.MIN_VALUE)) + " "
            + new Long(-1L).compareTo(new Long(1L)) + " " + new Character('a').compareTo(new Character('d')));
        try {
            ((Comparable) new Integer(1)).compareTo(new Long(1L));
            show("compareTo Long", "no exception");
        } catch (ClassCastException e) {
            show("compareTo Long", "ClassCastException");
        }

        show("Boolean valueOf", (Boolean.valueOf(true) == Boolean.TRUE) + " " + (Boolean.valueOf(false) == Boolean.FALSE)
            + " " + (new Boolean(true) == Boolean.TRUE));
        show("Boolean parse", Boolean.parseBoolean("TRUE") + " " + Boolean.parseBoolean("tRuE") + " "
            + Boolean.parseBoolean("yes") + " " + Boolean.parseBoolean(null));
        show("Boolean", Boolean.TRUE + " " + Boolean.FALSE.booleanValue() + " " + Boolean.TRUE.hashCode() + " "
            + Boolean.FALSE.hashCode() + " " + Boolean.TRUE.equals(new Boolean(true)) + " "
            + Boolean.TRUE.equals(Boolean.FALSE));

        char[] chars = { 'a', 'Z', '1', '_', ' ', '\t', '\n', '\u001c', '\u00a0', '\u00e9', '\u00c9', '\u0111',
            '\u0110', '\u1ec7', '\u1ec6', '\u01b0', '\u01af', '\u4e2d' };
        for (int i = 0; i < chars.length; i++) {
            char c = chars[i];
            show("char " + Integer.toHexString(c), Character.isLetter(c) + " " + Character.isDigit(c) + " "
                + Character.isLetterOrDigit(c) + " " + Character.isLowerCase(c) + " " + Character.isUpperCase(c)
                + " " + Character.isWhitespace(c) + " " + Character.isSpaceChar(c) + " "
                + Integer.toHexString(Character.toLowerCase(c)) + " " + Integer.toHexString(Character.toUpperCase(c)));
        }
        StringBuilder digits = new StringBuilder();
        char[] digitChars = { '0', '9', 'a', 'z', 'A', 'Z', '/', ':', '@', '[', '`', '{' };
        int[] digitRadixes = { 10, 16, 36, 2, 37, 1 };
        for (int i = 0; i < digitChars.length; i++)
            for (int r = 0; r < digitRadixes.length; r++)
                digits.append(Character.digit(digitChars[i], digitRadixes[r])).append(r + 1 < digitRadixes.length ? "," : " ");
        show("digit", digits);
        show("forDigit", Character.forDigit(5, 10) + "" + Character.forDigit(11, 16) + Character.forDigit(35, 36)
            + "[" + (int) Character.forDigit(10, 10) + "," + (int) Character.forDigit(-1, 10) + ","
            + (int) Character.forDigit(1, 37) + "]");
        show("Character", Character.valueOf('x') + " " + new Character('y').charValue() + " "
            + new Character('q').equals(new Character('q')) + " " + new Character('q').equals("q"));
        show("MIN MAX", Character.MIN_RADIX + " " + Character.MAX_RADIX + " " + (int) Character.MIN_VALUE + " "
            + (int) Character.MAX_VALUE + " " + Short.MIN_VALUE + " " + Short.MAX_VALUE + " " + Byte.MIN_VALUE
            + " " + Byte.MAX_VALUE + " " + Integer.MIN_VALUE + " " + Long.MAX_VALUE);
        show("TYPE", Integer.TYPE + " " + Long.TYPE + " " + Short.TYPE + " " + Byte.TYPE + " " + Float.TYPE + " "
            + Double.TYPE + " " + Boolean.TYPE + " " + Character.TYPE + " " + (Integer.TYPE == int.class));
    }
}
