// The regular-expression library's own rules, where it differs from Java
// SE on purpose: the syntax-error texts and positions, constructs it does
// not support, braces that are not a repetition, a loop iteration that
// matches nothing, case folding and line ends. Catastrophic patterns end as
// "no match" within the step limit of each attempt.
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.regex.PatternSyntaxException;

public class RegexRules {
    static final String[] BAD = {
        "*", "a)b", "x{3,1}", "(?i)abc", "(?=a)", "(ab", "[ab", "\\", "\\k", "[a[b]]", "[z-a]", "\\x4", "\\u12G4",
        "+a", "a|?", "[\\b]", "\\p{L}", "[a-\\d]", "x{99999999999}", "\\c",
    };

    static final String[][] MATCHES = {
        { "a{,3}", "a{,3}" }, { "{", "{" }, { "a{x}", "a{x}" }, { "a}", "a}" }, { "]", "]" }, { "a++", "aaa" },
        { "a**", "aa" }, { "[] ]+", "] ]" }, { "[a-]+", "-a" }, { "[\\w&&x]+", "a&x" }, { "(a)\\10", "aa0" },
        { "(a)|b\\1", "b" }, { "\\2(a)", "a" }, { "\\Q\\E", "" }, { "\\Qa.b", "a.b" }, { "[^]a]", "b" },
        { "äbc", "ÄBC" }, { "[à-ç]+", "ÀÉÇ" }, { "\\w", "é" }, { "\\s", "\u00a0" }, { "\\d", "\u0661" },
    };

    public static void main(String[] args) {
        for (int i = 0; i < BAD.length; i++) {
            try {
                Pattern.compile(BAD[i]);
                System.out.println(BAD[i] + " compiles");
            } catch (PatternSyntaxException e) {
                System.out.println(e.getMessage().replace("\n", " | ") + " [" + e.getDescription() + "," + e.getIndex()
                                   + "," + e.getPattern() + "]");
            }
        }
        for (int i = 0; i < MATCHES.length; i++) {
            int flags = i >= 16 && i <= 17 ? Pattern.CASE_INSENSITIVE : 0;
            System.out.println(MATCHES[i][0] + " ~ " + MATCHES[i][1] + ": "
                               + Pattern.compile(MATCHES[i][0], flags).matcher(MATCHES[i][1]).matches());
        }

        // A loop iteration that matches nothing is refused, so the last
        // iteration that took text is what the group keeps.
        Matcher m = Pattern.compile("(a*)*").matcher("aaaa");
        System.out.println("(a*)* group: " + m.matches() + " '" + m.group(1) + "'");
        m = Pattern.compile("(a*)+b").matcher("aab");
        System.out.println("(a*)+b group: " + m.matches() + " '" + m.group(1) + "'");
        m = Pattern.compile("(a|b*)*c").matcher("abbac");
        System.out.println("(a|b*)*c group: " + m.matches() + " '" + m.group(1) + "'");

        System.out.println("line$ CRLF: " + Pattern.compile("line$").matcher("line\r\n").find());
        System.out.println("line\\Z LF: " + Pattern.compile("line\\Z").matcher("line\n").find());
        System.out.println("dot CR: " + Pattern.matches(".", "\r") + ", DOTALL: "
                           + Pattern.compile(".", Pattern.DOTALL).matcher("\r").matches());
        System.out.println("unused flags kept: " + Pattern.compile("a", Pattern.COMMENTS | Pattern.UNIX_LINES).flags()
                           + " " + Pattern.compile(" a", Pattern.COMMENTS).matcher("a").matches());
        try {
            "ab".replaceAll("(a)", "x$");
        } catch (IllegalArgumentException e) {
            System.out.println("$ at end: " + e.getMessage());
        }
        System.out.println("backslash at end: " + "a".replaceAll("a", "b\\"));

        StringBuilder as = new StringBuilder();
        for (int i = 0; i < 40; i++)
            as.append('a');
        String forty = as.toString();
        System.out.println("^(a|aa)*$ on 40 a and b: " + Pattern.compile("^(a|aa)*$").matcher(forty + "b").find());
        System.out.println("(a*)*b on 24 a: " + Pattern.matches("(a*)*b", forty.substring(0, 24)));
        // A long input costs one budget through matches(), and one per start
        // position through split and replaceAll; all of them end.
        StringBuilder many = new StringBuilder();
        for (int i = 0; i < 10000; i++)
            many.append('a');
        System.out.println("(a*)*b on 10000 a: " + Pattern.matches("(a*)*b", many));
        String ten = forty.substring(0, 10);
        System.out.println("split by (a*)*b: " + ten.split("(a*)*b").length + " piece, "
            + (ten + "b" + ten).split("(a*)*b").length + " pieces");
        System.out.println("replaceAll (a*)*b: " + (ten + "b").replaceAll("(a*)*b", "x"));
        // Every start position gets its own budget: the attempts at the first
        // positions give up, and the "d" at the end is still found.
        System.out.println("a later match is found: " + Pattern.compile("(a|a)*c|d").matcher(forty.substring(0, 19) + "d").find());
    }
}
