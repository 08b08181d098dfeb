// Regular expressions where the library follows Java SE: matches, find
// with groups, split, replaceAll and replaceFirst over a table of patterns
// and inputs, then the flags, anchors, quoting and replacement rules.
import java.util.regex.Matcher;
import java.util.regex.Pattern;

public class RegexTable {
    static final String[][] MATCHES = {
        { "a*b", "aaab" }, { "a*b", "aaa" }, { "(a|b)+c", "ababc" }, { "a|ab|abc", "abc" },
        { "\\d+", "0123456789" }, { "\\D\\S\\W", "a-!" }, { "[a-z]+\\s\\w", "abc d" },
        { "x{2,3}", "xx" }, { "x{2,3}", "xxxx" }, { "x{2,}", "xxxxx" }, { "x{0}y", "y" },
        { "a.c", "abc" }, { "a.c", "a\nc" }, { "a.c", "a\rc" }, { "^$", "" }, { "(a?)*?b", "ab" }, { "[^abc]", "d" }, { "[^abc]", "b" }, { "(ab)\\1", "abab" },
        { "(a)|b\\1", "b" }, { "[a-]+", "a-a" }, { "[]a]+", "]a]" }, { "[\\d.]+", "3.14" },
 { "\\x41\\u0042\\0103", "ABC" }, { "\\t\\n", "\t\n" }, { "\\cJ", "\n" },
        { "a\\.b", "a.b" }, { "a\\.b", "axb" }, { "(?:ab)+", "abab" }, { "a{1,2}?a", "aa" },
        { "\\Qa.b\\E.", "a.bc" }, { "\\bcat\\b", "cat" }, { "[A-Fa-f0-9]{4}", "bEeF" },
        { "colou?r", "color" }, { "((a)(b))\\3", "abb" }, { "", "" }, { "a|", "" }, { "(|a)b", "ab" },
{ "[\\[]", "[" }, { "\\.*", "..." }, { "a{3}", "aaa" },
        // A quantifier after a quote repeats the quote's last character, or
        // after an empty quote what stands before it.
        { "\\Qab\\E*", "abbb" }, { "\\Qab\\E*", "abab" }, { "a\\Q\\E*", "aaa" }, { "a\\Q\\E*", "" },
        { "\\Qab\\E+c", "abbbc" }, { "\\Qab\\E{2}", "abb" }, { "x\\Qab\\E?", "xa" },
        { "(ab)\\Q\\E+", "abab" }, { "\\Qa.\\E*x", "a...x" },
    };

    static final String[][] FINDS = {
        { "(\\d+)-(\\d+)?", "10-20 30- 40-50" }, { "a*", "baaac" }, { "\\bis\\b", "this is it, is it" },
        { "\\Bis\\B", "this isis" }, { "(a|(b))+", "abab" }, { "x*", "" }, { "[aeiou]", "Programming" },
        { "^\\w+", "one two\nthree" }, { "\\w+$", "one two\nthree" }, { "(\\w)(\\w)?", "abc" },
        { "\\Qab\\E*", "ab abbb a" },
    };

    static final String[][] SPLITS = {
        { ",", "a,b,,c,," }, { ",", "" }, { ",", "," }, { "\\d+", "a1b22c333" }, { "", "hello" },
        { "\\s*", "a b" }, { " ", " a b " }, { "(,)", "x,y" }, { "a*", "baab" }, { "\\|", "1|2|3" },
    };

    static final int[] LIMITS = { 0, -1, 1, 2, 3 };

    static final String[][] REPLACES = {
        { "(\\w+) (\\w+)", "Hello World", "$2 $1" }, { "a*", "aaa", "X" }, { "a*", "baaac", "-" },
        { "\\.", "a.b.c", "\\\\" }, { "(o)", "foo", "[$1$1]" }, { "x", "xyz", "\\$" },
        { "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "abcdefghijk", "$11$10$1" },
        { "(a)(b)", "ab", "$20" }, { "(a)?b", "b", "<$1>" }, { "", "abc", "-" },
    };

    static String show(String s) {
        return s == null ? "null" : "'" + s.replace("\n", "\\n").replace("\r", "\\r") + "'";
    }

    static String join(String[] parts) {
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < parts.length; i++)
            b.append(i == 0 ? "" : ",").append(show(parts[i]));
        return b.append("]").toString();
    }

    public static void main(String[] args) {
        for (int i = 0; i < MATCHES.length; i++) {
            Matcher m = Pattern.compile(MATCHES[i][0]).matcher(MATCHES[i][1]);
            boolean whole = m.matches();
            StringBuilder b = new StringBuilder("matches " + show(MATCHES[i][0]) + " " + show(MATCHES[i][1]) + ": " + whole);
            if (whole)
                for (int g = 1; g <= m.groupCount(); g++)
                    b.append(" g").append(g).append('=').append(show(m.group(g)));
            System.out.println(b);
        }
        for (int i = 0; i < FINDS.length; i++) {
            Matcher m = Pattern.compile(FINDS[i][0], Pattern.MULTILINE).matcher(FINDS[i][1]);
            StringBuilder b = new StringBuilder("find " + show(FINDS[i][0]) + " " + show(FINDS[i][1]) + ":");
            while (m.find()) {
                b.append(' ').append(m.start()).append('-').append(m.end()).append(show(m.group()));
                for (int g = 1; g <= m.groupCount(); g++)
                    b.append(g == 1 ? "(" : ",").append(show(m.group(g))).append(m.start(g)).append(g == m.groupCount() ? ")" : "");
            }
            System.out.println(b);
        }
        for (int i = 0; i < SPLITS.length; i++)
            for (int k = 0; k < LIMITS.length; k++)
                System.out.println("split " + show(SPLITS[i][0]) + " " + show(SPLITS[i][1]) + " " + LIMITS[k] + ": "
                                   + join(SPLITS[i][1].split(SPLITS[i][0], LIMITS[k])));
        for (int i = 0; i < REPLACES.length; i++) {
            String[] r = REPLACES[i];
            System.out.println("replace " + show(r[0]) + " " + show(r[1]) + " " + show(r[2]) + ": "
                               + show(r[1].replaceAll(r[0], r[2])) + " first " + show(r[1].replaceFirst(r[0], r[2])));
        }

        Pattern ci = Pattern.compile("straße|ÄBC|[x-z]+", Pattern.CASE_INSENSITIVE);
        String[] ciInputs = { "STRASSE", "STRAßE", "XyZ", "Straße", "ÄBC" };
        for (int i = 0; i < ciInputs.length; i++)
            System.out.println("case-insensitive " + ciInputs[i] + ": " + ci.matcher(ciInputs[i]).matches());
        System.out.println("(a)\\1 ignoring case: " + Pattern.compile("(a)\\1", Pattern.CASE_INSENSITIVE).matcher("aA").matches());
        System.out.println("flags " + ci.flags() + " pattern " + ci.pattern() + " toString " + ci);

        System.out.println("line$ LF: " + span(Pattern.compile("line$"), "line\n"));
        System.out.println("line$ LF LF: " + span(Pattern.compile("line$"), "line\n\n"));
        System.out.println("line\\z at end: " + span(Pattern.compile("line\\z"), "line"));
        System.out.println("multiline ^b: " + span(Pattern.compile("^b", Pattern.MULTILINE), "a\nb"));
        System.out.println("\\A not multiline: " + span(Pattern.compile("\\Ab", Pattern.MULTILINE), "a\nb"));
        System.out.println("dotall: " + Pattern.compile("a.c", Pattern.DOTALL).matcher("a\rc").matches());
        System.out.println("literal: " + Pattern.compile("a.b*", Pattern.LITERAL).matcher("a.b*").matches() + " "
                           + Pattern.compile("a.b*", Pattern.LITERAL).matcher("axbb").matches());

        String[] quotes = { "a.b", "x\\Ey", "\\E", "" };
        for (int i = 0; i < quotes.length; i++) {
            String q = Pattern.quote(quotes[i]);
            System.out.println("quote " + show(quotes[i]) + " -> " + show(q) + " matches itself: "
                               + Pattern.matches(q, quotes[i]));
        }
        System.out.println("quoteReplacement: " + show(Matcher.quoteReplacement("a$b\\c")) + " "
                           + show("x".replaceAll("x", Matcher.quoteReplacement("$1\\"))));

        Matcher m = Pattern.compile("(\\d)").matcher("a1b2c3");
        StringBuffer sb = new StringBuffer();
        while (m.find())
            m.appendReplacement(sb, "<$1>");
        System.out.println("append: " + m.appendTail(sb));
        m.reset("z9");
        System.out.println("reset: " + m.find() + " " + m.group() + " lookingAt " + m.lookingAt() + " hitEnd " + m.hitEnd());
        System.out.println("find(2): " + m.find(2) + " find(1): " + m.find(1) + " " + m.group());
        Matcher look = Pattern.compile("ab").matcher("abc");
        System.out.println("lookingAt abc: " + look.lookingAt() + " " + look.end() + " matches: " + look.matches());
        System.out.println("pattern(): " + (look.pattern().pattern()));

        Matcher none = Pattern.compile("(x)").matcher("y");
        none.find();
        expect("group without match", none, 0);
        Matcher one = Pattern.compile("(x)").matcher("x");
        one.find();
        expect("group 2 of 1", one, 2);
        expect("group -1", one, -1);
        try {
            one.find(5);
        } catch (IndexOutOfBoundsException e) {
            System.out.println("find(5): " + e.getMessage());
        }
        try {
            "ab".replaceAll("(a)", "$2");
        } catch (IndexOutOfBoundsException e) {
            System.out.println("$2: " + e.getMessage());
        }
        try {
            Pattern.compile(null);
        } catch (NullPointerException e) {
            System.out.println("compile(null): NullPointerException");
        }
    }

    static void expect(String what, Matcher m, int g) {
        try {
            System.out.println(what + ": " + m.group(g));
        } catch (RuntimeException e) {
            System.out.println(what + ": " + e.getClass().getName() + " " + e.getMessage());
        }
    }

    static String span(Pattern p, String s) {
        Matcher m = p.matcher(s);
        return m.find() ? m.start() + "-" + m.end() : "none";
    }
}
