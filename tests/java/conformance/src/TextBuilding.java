// Builds report lines from every primitive type through concatenation,
// StringBuilder and String.valueOf, the way score boards and logs do.
public class TextBuilding {
    static String pad(String s, int width) {
        StringBuilder sb = new StringBuilder();
        for (int i = s.length(); i < width; i++) sb.append(' ');
        return sb.append(s).toString();
    }

    public static void main(String[] args) {
        byte b = -128; short s = -32768; char c = 'Z'; int i = Integer.MIN_VALUE;
        long l = Long.MIN_VALUE; float f = 1.5f; double d = -0.0; boolean t = true;
        System.out.println("b=" + b + " s=" + s + " c=" + c + " i=" + i + " l=" + l + " f=" + f + " d=" + d + " t=" + t);
        System.out.println(1 + 2 + "x" + 1 + 2);
        System.out.println('a' + 'b' + "c" + 'd' + 'e');
        System.out.println("" + (char) 65 + (int) 'A' + (byte) 200 + (short) 70000);
        Object nothing = null; String none = null;
        System.out.println("null parts: " + nothing + "," + none);
        StringBuilder sb = new StringBuilder();
        sb.append(b).append('|').append(s).append('|').append(c).append('|').append(i).append('|').append(l);
        sb.append('|').append(f).append('|').append(d).append('|').append(t).append('|').append((Object) null);
        sb.append('|').append(new char[] { 'o', 'k' }).append('|').append(new char[] { 'a', 'b', 'c', 'd' }, 1, 2);
        System.out.println(sb);
        sb.setLength(0);
        sb.append("hello world");
        sb.insert(0, 42).insert(2, '-').insert(sb.length(), 3.25).insert(5, true).insert(0, 7L);
        System.out.println(sb + " len=" + sb.length());
        sb.reverse();
        System.out.println(sb);
        sb.delete(0, 4).deleteCharAt(0).replace(2, 5, "[R]").setCharAt(0, '#');
        System.out.println(sb + " idx=" + sb.indexOf("o") + " last=" + sb.lastIndexOf("o") + " from=" + sb.indexOf("o", 10));
        System.out.println(String.valueOf(3.0f) + String.valueOf(100.0) + String.valueOf(1e7) + String.valueOf(1e-3) + " " + String.valueOf(1.0e-4));
        System.out.println(String.valueOf(12345678.0f) + " " + 0.1f + " " + 0.1 + " " + (0.1 + 0.2) + " " + (float) 0.1 + " " + 1.0f / 3);
        System.out.println(Float.MAX_VALUE + " " + Double.MAX_VALUE + " " + Double.MIN_VALUE + " " + (1.0 / 0) + " " + (-1.0f / 0) + " " + (0.0 / 0));
        System.out.println(String.valueOf(new char[] { 'x', 'y' }) + String.valueOf(false) + String.valueOf('q') + String.valueOf(-7) + String.valueOf(-7L));
        String[] names = { "Ann", "Bartholomew", "Cy" };
        int[] scores = { 1200, 35, 987654 };
        for (int k = 0; k < names.length; k++)
            System.out.println(pad(names[k], 12) + pad(String.valueOf(scores[k]), 8));
        String csv = "a,b,,c,";
        String[] parts = csv.split(",");
        System.out.println(parts.length + " " + String.join("/", parts));
        System.out.println("  trim me \t".trim() + "|" + "MiXeD".toLowerCase() + "|" + "MiXeD".toUpperCase() + "|" + "abcabc".replace('b', 'B') + "|" + "aaa".replace("a", "bb"));
        System.out.println("hello".substring(1, 3) + "hello".substring(5) + "|" + "hello".indexOf('l') + "hello".lastIndexOf('l') + "hello".indexOf("lo") + "hello".indexOf("z"));
        System.out.println("abc".compareTo("abd") + " " + "abc".compareTo("ab") + " " + "B".compareTo("a") + " " + "Hello".equalsIgnoreCase("hELLO") + " " + "x".hashCode() + " " + "hello world".hashCode());
        System.out.println("startsWith " + "prefix".startsWith("pre") + "prefix".startsWith("fix", 3) + "prefix".endsWith("x") + "prefix".contains("efi") + "".isEmpty());
        String a1 = "game", a2 = "ga" + "me", a3 = new String("game");
        String part = "ga";
        String a4 = part + "me";
        System.out.println((a1 == a2) + " " + (a1 == a3) + " " + (a1 == a4) + " " + (a1 == a4.intern()) + " " + a1.equals(a3));
        char[] buf = new char[6];
        "abcdef".getChars(1, 4, buf, 2);
        System.out.println(new String(buf, 2, 3) + buf.length + (int) buf[0]);
        System.out.println(Integer.toString(255, 16) + " " + Integer.toHexString(-1) + " " + Integer.toBinaryString(10) + " " + Integer.toOctalString(-8) + " " + Long.toHexString(-255L) + " " + Long.toString(-255L, 36) + " " + Integer.toString(-255, 2));
        System.out.println(Integer.parseInt("-2147483648") + " " + Integer.parseInt("7fffffff", 16) + " " + Long.parseLong("-9223372036854775808") + " " + Integer.valueOf("+12") + " " + Double.parseDouble("1e3") + " " + Float.parseFloat("  2.5  "));
        System.out.println(String.format("%5d|%-5d|%05d|%x|%X|%c|%s|%b|%%|%n", 42, 42, 42, 255, 255, 'c', "str", true).trim());
        System.out.println(String.format("%.2f %8.3f %-8.1f| %,d %+d %s", 3.14159, -2.5, 10.05, 1234567, 5, null));
        System.out.println(String.format("%3s|%-3s|%.1s|%10.4f", "abcd", "a", "xyz", Math.PI));
    }
}
