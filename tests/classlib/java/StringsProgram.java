import java.io.UnsupportedEncodingException;

public class StringsProgram {
    public static void main(String[] args) throws Exception {
        final String abc = "abc";
        Check.line("substring whole is same", abc.substring(0, 3) == abc);
        Check.line("substring(1)", Check.q(abc.substring(1)));
        Check.line("substring(1) is new", abc.substring(1) != abc.substring(1));
        Check.show("substring(2,1)", new Check() { void run() { abc.substring(2, 1); } });
        Check.show("substring(-1)", new Check() { void run() { abc.substring(-1); } });
        Check.show("substring(0,4)", new Check() { void run() { abc.substring(0, 4); } });

        Check.line("split a,b,,", Check.list("a,b,,".split(",")));
        Check.line("split a,b,, -1", Check.list("a,b,,".split(",", -1)));
        Check.line("split a,b,, 2", Check.list("a,b,,".split(",", 2)));
        Check.line("split a,b,, 1", Check.list("a,b,,".split(",", 1)));
        Check.line("split no separator is same", "abc".split(",")[0] == abc && abc.split(",").length == 1);
        Check.line("split a.b by \\.", Check.list("a.b".split("\\.")));
        Check.line("split ,, all empty", "a,,".substring(1).split(",").length);
        Check.line("split empty", Check.list("".split(",")));
        Check.line("split x|y by \\|", Check.list("x|y|".split("\\|")));
        Check.line("split a b by blank", Check.list(" a b".split(" ")));

        Check.line("replace empty target is same", abc.replace("", "-") == abc);
        Check.line("replace aa in aaa", "aaa".replace("aa", "b"));
        Check.line("replace missing is same", abc.replace("x", "y") == abc);
        Check.line("replace to empty", Check.q("banana".replace("an", "")));
        Check.line("replace char", "banana".replace('a', 'o'));
        Check.line("replace absent char is same", abc.replace('x', 'y') == abc);
        Check.show("replace null target", new Check() { void run() { abc.replace(null, "x"); } });

        Check.line("concat empty is same", abc.concat("") == abc);
        Check.line("concat", abc.concat("def"));
        Check.show("concat null", new Check() { void run() { abc.concat(null); } });
        Check.line("trim nothing is same", abc.trim() == abc);
        Check.line("trim", Check.q(" \t\u0000x y\n\u0020".trim()));
        Check.line("trim all blank", Check.q("  \u0001 ".trim()));

        Check.line("equalsIgnoreCase ABC abc", "ABC".equalsIgnoreCase("abc"));
        Check.line("equalsIgnoreCase null", abc.equalsIgnoreCase(null));
        Check.line("equalsIgnoreCase longer", abc.equalsIgnoreCase("abcd"));
        Check.line("compareTo abc abd", abc.compareTo("abd"));
        Check.line("compareTo ab abc", "ab".compareTo(abc));
        Check.line("compareTo b a", "b".compareTo("a"));
        Check.line("compareTo(Object)", ((Comparable) abc).compareTo("abd"));
        Check.line("regionMatches ignore case", "Hello".regionMatches(true, 1, "xELLx", 1, 3));
        Check.line("regionMatches case", "Hello".regionMatches(1, "xELLx", 1, 3));
        Check.line("regionMatches huge length", abc.regionMatches(1, abc, 0, Integer.MAX_VALUE));
        Check.line("regionMatches negative length", abc.regionMatches(0, "zz", 0, -1));
        Check.line("startsWith", abc.startsWith("ab") + " " + abc.startsWith("bc", 1) + " " + abc.startsWith("c", 5));
        Check.line("endsWith", abc.endsWith("bc") + " " + abc.endsWith("abcd") + " " + abc.endsWith(""));
        Check.line("indexOf", abc.indexOf('c') + " " + abc.indexOf("bc") + " " + abc.lastIndexOf('a') + " "
                + "abab".lastIndexOf("ab") + " " + abc.indexOf('z'));
        Check.line("contains", abc.contains("bc") + " " + abc.contains(new StringBuffer("cb")));
        Check.line("isEmpty", "".isEmpty() + " " + abc.isEmpty());

        char[] dst = { '.', '.', '.', '.' };
        abc.getChars(1, 3, dst, 1);
        Check.line("getChars", new String(dst));
        Check.show("getChars end past length", new Check() { void run() { "abc".getChars(0, 4, new char[9], 0); } });

        char[] chars = { 'x', 'y', 'z' };
        String fromChars = new String(chars, 1, 2);
        chars[1] = 'Q';
        Check.line("String(char[],int,int) copies", fromChars);
        Check.show("String(char[],2,2)", new Check() { void run() { new String(new char[3], 2, 2); } });
        Check.show("String(char[],-1,1)", new Check() { void run() { new String(new char[3], -1, 1); } });
        Check.line("String(String) equal", new String(abc).equals(abc) && new String(abc) != abc);
        Check.line("valueOf", String.valueOf((Object) null) + " " + String.valueOf(true) + " " + String.valueOf('c')
                + " " + String.valueOf(-12) + " " + String.valueOf(1L << 40) + " " + String.valueOf(chars, 0, 2));
        Check.line("copyValueOf copies", String.copyValueOf(chars) != String.copyValueOf(chars));
        Check.line("toCharArray copies", abc.toCharArray() != abc.toCharArray());
        Check.line("toString is same", abc.toString() == abc);
        Check.line("join", String.join("-", new String[] { "a", null, "c" }) + " " + Check.q(String.join(",", new String[0])));

        byte[] utf8 = { (byte) 0xC3, (byte) 0xA9, 'x' };
        Check.line("String(bytes)", Check.q(new String(utf8)));
        Check.line("String(bytes, off, len)", Check.q(new String(utf8, 2, 1)));
        Check.line("String(bytes, ISO-8859-1)", Check.q(new String(utf8, "ISO-8859-1")));
        Check.show("String(bytes, null name)", new Check() { void run() throws Exception { new String(new byte[1], (String) null); } });
        Check.show("String(bytes, bad range)", new Check() { void run() throws Exception { new String(new byte[1], 1, 1, "UTF-8"); } });
        Check.show("String(bytes, unknown name)", new Check() { void run() throws Exception { new String(new byte[1], "X-NONE"); } });
        Check.line("getBytes", Check.q(new String("\u00e9".getBytes(), "ISO-8859-1")));
        Check.line("getBytes latin1 length", "\u00e9".getBytes("ISO-8859-1").length);
        Check.show("getBytes unknown", new Check() { void run() throws Exception { "a".getBytes("X-NONE"); } });
        Check.show("getBytes null", new Check() { void run() throws Exception { "a".getBytes((String) null); } });
    }
}
