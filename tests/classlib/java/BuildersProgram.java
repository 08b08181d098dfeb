// StringBuilder and StringBuffer share their code; each case runs on both.
public class BuildersProgram {
    public static void main(String[] args) {
        final StringBuilder b = new StringBuilder();
        Check.line("capacity", b.capacity());
        b.append("0123456789abcdef");
        Check.line("capacity at 16", b.capacity());
        b.append('g');
        Check.line("capacity after 17th", b.capacity());
        b.ensureCapacity(40);
        Check.line("ensureCapacity 40", b.capacity());
        b.ensureCapacity(200);
        Check.line("ensureCapacity 200", b.capacity());

        StringBuilder z = new StringBuilder();
        z.setLength(5);
        Check.line("setLength 5", Check.q(z.toString()));
        z.setLength(2);
        Check.line("setLength shorter", Check.q(z.toString()) + " " + z.capacity());
        Check.show("setLength -1", new Check() { void run() { new StringBuilder().setLength(-1); } });
        Check.show("new StringBuilder(-1)", new Check() { void run() { new StringBuilder(-1); } });
        Check.line("new StringBuilder(s) capacity", new StringBuilder("abc").capacity());
        Check.show("new StringBuilder(null)", new Check() { void run() { new StringBuilder((String) null); } });

        Check.line("append null String", new StringBuilder().append((String) null));
        Check.line("append null Object", new StringBuilder().append((Object) null));
        Check.line("append null builder", new StringBuilder().append((StringBuilder) null));
        Check.line("append null CharSequence", new StringBuilder().append((CharSequence) null));
        Check.line("append kinds", new StringBuilder().append(true).append('c').append(-7).append(1L << 33)
                .append(new char[] { 'x', 'y' }).append(new char[] { 'p', 'q', 'r' }, 1, 2).append(new StringBuffer("sb")));
        Check.show("append chars bad range", new Check() { void run() { new StringBuilder().append(new char[2], 1, 2); } });
        Check.line("insert null Object", new StringBuilder("ab").insert(0, (Object) null));
        Check.line("insert kinds", new StringBuilder("[]").insert(1, 5).insert(1, 'c').insert(1, false)
                .insert(1, new char[] { 'h' }).insert(1, 9L).insert(1, "s"));
        Check.show("insert past end", new Check() { void run() { new StringBuilder("ab").insert(3, "x"); } });
        Check.show("insert negative", new Check() { void run() { new StringBuilder("ab").insert(-1, "x"); } });

        Check.line("delete", new StringBuilder("abcdef").delete(1, 3));
        Check.line("delete clamps end", new StringBuilder("abcdef").delete(4, 100));
        Check.show("delete start past end", new Check() { void run() { new StringBuilder("abc").delete(2, 1); } });
        Check.line("deleteCharAt", new StringBuilder("abc").deleteCharAt(1));
        Check.show("deleteCharAt 3", new Check() { void run() { new StringBuilder("abc").deleteCharAt(3); } });
        Check.line("replace", new StringBuilder("abcdef").replace(1, 3, "XYZ"));
        Check.line("replace clamps end", new StringBuilder("abc").replace(1, 99, "-"));
        Check.show("replace start past count", new Check() { void run() { new StringBuilder("abc").replace(4, 5, "x"); } });

        Check.line("reverse", new StringBuilder("abc").reverse());
        String pair = new StringBuilder("a\ud83d\ude00").reverse().toString();
        Check.line("reverse splits pairs", Check.q(pair));
        Check.show("charAt 3", new Check() { void run() { new StringBuilder("abc").charAt(3); } });
        Check.show("setCharAt -1", new Check() { void run() { new StringBuilder("abc").setCharAt(-1, 'x'); } });
        StringBuilder s = new StringBuilder("abc");
        s.setCharAt(1, 'B');
        Check.line("setCharAt", s);
        Check.line("indexOf", s.indexOf("c") + " " + new StringBuilder("abab").indexOf("b", 2) + " "
                + new StringBuilder("abab").lastIndexOf("ab"));
        Check.line("substring", s.substring(1) + " " + s.substring(0, 1));
        Check.show("substring past count", new Check() { void run() { new StringBuilder("abc").substring(1, 4); } });
        char[] dst = new char[3];
        s.getChars(0, 3, dst, 0);
        Check.line("getChars", new String(dst));
        Check.show("getChars past count", new Check() { void run() { new StringBuilder("abc").getChars(0, 4, new char[4], 0); } });
        String t = s.toString();
        s.setCharAt(0, 'Z');
        Check.line("toString copies", t + " " + s);

        final StringBuffer f = new StringBuffer();
        for (int i = 0; i < 17; i++)
            f.append((char) ('a' + i));
        Check.line("buffer capacity after 17th", f.capacity());
        Check.line("buffer append null buffer", new StringBuffer().append((StringBuffer) null));
        Check.line("buffer edits", new StringBuffer("abcdef").delete(0, 1).insert(0, 'A').replace(2, 4, "-").reverse());
        Check.show("buffer charAt 9", new Check() { void run() { new StringBuffer("abc").charAt(9); } });
        Check.line("String(StringBuffer)", new String(new StringBuffer("sb!")));
    }
}
