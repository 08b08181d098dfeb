package java.util.regex;

import java.util.Vector;

// A compiled regular expression. The text is parsed by recursive descent
// into a tree of nodes, and the tree is compiled into a flat program (the
// parallel arrays op, arg and arg2) that Matcher runs with a backtracking
// interpreter. The syntax is a subset of Java SE's: no look-around, inline
// flags, named or atomic groups, possessive quantifiers (a trailing "+" is
// accepted and ignored), class unions or intersections.
public final class Pattern {
    public static final int UNIX_LINES = 1;
    public static final int CASE_INSENSITIVE = 2;
    public static final int COMMENTS = 4;
    public static final int MULTILINE = 8;
    public static final int LITERAL = 16;
    public static final int DOTALL = 32;
    public static final int UNICODE_CASE = 64;
    public static final int CANON_EQ = 128;
    public static final int UNICODE_CHARACTER_CLASS = 256;

    // Instruction kinds; Matcher.run gives their meaning.
    static final int CHAR = 1;
    static final int ANY = 2;
    static final int CLASS = 3;
    static final int SPLIT = 4;
    static final int JMP = 5;
    static final int SAVE = 6;
    static final int BOL = 7;
    static final int EOL = 8;
    static final int WORDB = 9;
    static final int NWORDB = 10;
    static final int MATCH = 11;
    static final int LOOPSET = 12;
    static final int LOOPCHK = 13;
    static final int BACKREF = 14;

    private final String regex;
    private final int flags;
    int[] op = new int[16];
    int[] arg = new int[16];
    int[] arg2 = new int[16];
    int size;
    Vector classes = new Vector();
    int groups;
    // Guards of unbounded loops whose body can match nothing; each has a
    // slot in the matcher that stops an iteration that consumed nothing.
    int loops;

    private Pattern(String regex, int flags) {
        this.regex = regex;
        this.flags = flags;
        String text = (flags & LITERAL) != 0 ? quote(regex) : regex;
        Node tree = new Parser(text, this).parse();
        emit(SAVE, 0, 0);
        tree.emit(this);
        emit(SAVE, 1, 0);
        emit(MATCH, 0, 0);
    }

    public static Pattern compile(String regex) {
        return compile(regex, 0);
    }

    public static Pattern compile(String regex, int flags) {
        if (regex == null)
            throw new NullPointerException();
        return new Pattern(regex, flags);
    }

    public static boolean matches(String regex, CharSequence input) {
        return compile(regex).matcher(input).matches();
    }

    public static String quote(String s) {
        if (s.indexOf("\\E") < 0)
            return "\\Q" + s + "\\E";
        StringBuilder b = new StringBuilder(s.length() * 2);
        b.append("\\Q");
        int current = 0;
        int end;
        while ((end = s.indexOf("\\E", current)) >= 0) {
            b.append(s.substring(current, end)).append("\\E\\\\E\\Q");
            current = end + 2;
        }
        return b.append(s.substring(current)).append("\\E").toString();
    }

    public String pattern() {
        return regex;
    }

    public String toString() {
        return regex;
    }

    public int flags() {
        return flags;
    }

    public Matcher matcher(CharSequence input) {
        return new Matcher(this, input);
    }

    public String[] split(CharSequence input) {
        return split(input, 0);
    }

    // A zero-width match at the very start cuts nothing, so no empty first
    // piece appears; with limit 0 trailing empty pieces are dropped.
    public String[] split(CharSequence input, int limit) {
        String text = input.toString();
        Matcher m = matcher(text);
        Vector pieces = new Vector();
        int cut = 0;
        boolean cutAny = false;
        while (m.find()) {
            if (limit > 0 && pieces.size() >= limit - 1)
                break;
            if (!cutAny && m.start() == 0 && m.end() == 0)
                continue;
            pieces.addElement(text.substring(cut, m.start()));
            cut = m.end();
            cutAny = true;
        }
        if (!cutAny)
            return new String[] { text };
        pieces.addElement(text.substring(cut));
        int count = pieces.size();
        if (limit == 0)
            while (count > 0 && ((String) pieces.elementAt(count - 1)).length() == 0)
                count--;
        String[] result = new String[count];
        for (int k = 0; k < count; k++)
            result[k] = (String) pieces.elementAt(k);
        return result;
    }

    boolean caseInsensitive() {
        return (flags & CASE_INSENSITIVE) != 0;
    }

    boolean multiline() {
        return (flags & MULTILINE) != 0;
    }

    boolean dotall() {
        return (flags & DOTALL) != 0;
    }

    int emit(int o, int a, int a2) {
        if (size == op.length) {
            op = grow(op);
            arg = grow(arg);
            arg2 = grow(arg2);
        }
        op[size] = o;
        arg[size] = a;
        arg2[size] = a2;
        return size++;
    }

    private static int[] grow(int[] a) {
        int[] grown = new int[a.length * 2];
        System.arraycopy(a, 0, grown, 0, a.length);
        return grown;
    }

    static boolean isDigit(int c) {
        return c >= '0' && c <= '9';
    }

    static boolean isSpace(int c) {
        return c == ' ' || (c >= 9 && c <= 13);
    }

    static boolean isWord(int c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_';
    }

    // --- The parse tree ---

    private abstract static class Node {
        Node() {
        }

        abstract void emit(Pattern p);

        boolean canBeEmpty() {
            return false;
        }
    }

    private static final class Lit extends Node {
        final int c;

        Lit(int c) {
            this.c = c;
        }

        void emit(Pattern p) {
            p.emit(CHAR, c, 0);
        }
    }

    private static final class Simple extends Node {
        final int o;
        final int a;

        Simple(int o, int a) {
            this.o = o;
            this.a = a;
        }

        void emit(Pattern p) {
            p.emit(o, a, 0);
        }

        boolean canBeEmpty() {
            return o == BOL || o == EOL || o == WORDB || o == NWORDB || o == BACKREF;
        }
    }

    private static final class Cat extends Node {
        final Vector items = new Vector();

        Cat() {
        }

        void emit(Pattern p) {
            for (int k = 0; k < items.size(); k++)
                ((Node) items.elementAt(k)).emit(p);
        }

        boolean canBeEmpty() {
            for (int k = 0; k < items.size(); k++)
                if (!((Node) items.elementAt(k)).canBeEmpty())
                    return false;
            return true;
        }
    }

    // Options are tried from left to right: each but the last is a SPLIT
    // whose second choice is the next option, then a jump to the end.
    private static final class Alt extends Node {
        final Vector options = new Vector();

        Alt() {
        }

        void emit(Pattern p) {
            int last = options.size() - 1;
            int[] jumps = new int[last];
            for (int k = 0; k < last; k++) {
                int split = p.emit(SPLIT, 0, 0);
                p.arg[split] = split + 1;
                ((Node) options.elementAt(k)).emit(p);
                jumps[k] = p.emit(JMP, 0, 0);
                p.arg2[split] = p.size;
            }
            ((Node) options.elementAt(last)).emit(p);
            for (int k = 0; k < last; k++)
                p.arg[jumps[k]] = p.size;
        }

        boolean canBeEmpty() {
            for (int k = 0; k < options.size(); k++)
                if (((Node) options.elementAt(k)).canBeEmpty())
                    return true;
            return false;
        }
    }

    private static final class Group extends Node {
        final int index;
        final Node body;

        Group(int index, Node body) {
            this.index = index;
            this.body = body;
        }

        void emit(Pattern p) {
            if (index > 0)
                p.emit(SAVE, 2 * index, 0);
            body.emit(p);
            if (index > 0)
                p.emit(SAVE, 2 * index + 1, 0);
        }

        boolean canBeEmpty() {
            return body.canBeEmpty();
        }
    }

    // The body's code is copied min times, then once more as a loop (no
    // limit) or max - min times behind optional SPLITs (a limit).
    private static final class Rep extends Node {
        final Node body;
        final int min;
        final int max;
        final boolean greedy;

        Rep(Node body, int min, int max, boolean greedy) {
            this.body = body;
            this.min = min;
            this.max = max;
            this.greedy = greedy;
        }

        void emit(Pattern p) {
            for (int k = 0; k < min; k++)
                body.emit(p);
            if (max < 0)
                emitLoop(p);
            else
                emitOptional(p);
        }

        private void emitLoop(Pattern p) {
            int guard = body.canBeEmpty() ? p.loops++ : -1;
            int loop = p.emit(SPLIT, 0, 0);
            if (guard >= 0)
                p.emit(LOOPSET, guard, 0);
            body.emit(p);
            if (guard >= 0)
                p.emit(LOOPCHK, guard, 0);
            p.emit(JMP, loop, 0);
            choose(p, loop, p.size);
        }

        private void emitOptional(Pattern p) {
            int[] splits = new int[max - min];
            for (int k = 0; k < splits.length; k++) {
                splits[k] = p.emit(SPLIT, 0, 0);
                body.emit(p);
            }
            for (int k = 0; k < splits.length; k++)
                choose(p, splits[k], p.size);
        }

        private void choose(Pattern p, int split, int exit) {
            p.arg[split] = greedy ? split + 1 : exit;
            p.arg2[split] = greedy ? exit : split + 1;
        }

        boolean canBeEmpty() {
            return min == 0 || body.canBeEmpty();
        }
    }

    // A set of characters: inclusive ranges, then the named kinds
    // (1 digit, 2 space, 4 word, 8 non-digit, 16 non-space, 32 non-word).
    static final class CharClass {
        int[] ranges = new int[8];
        int count;
        boolean negate;
        int named;

        CharClass() {
        }

        void add(int low, int high) {
            if (count + 2 > ranges.length) {
                int[] grown = new int[ranges.length * 2];
                System.arraycopy(ranges, 0, grown, 0, count);
                ranges = grown;
            }
            ranges[count++] = low;
            ranges[count++] = high;
        }

        boolean accepts(int c, boolean foldCase) {
            boolean in = contains(c);
            if (!in && foldCase)
                in = contains(Character.toLowerCase((char) c)) || contains(Character.toUpperCase((char) c));
            return in != negate;
        }

        private boolean contains(int c) {
            for (int k = 0; k < count; k += 2)
                if (c >= ranges[k] && c <= ranges[k + 1])
                    return true;
            if (named == 0)
                return false;
            return ((named & 1) != 0 && isDigit(c)) || ((named & 2) != 0 && isSpace(c))
                || ((named & 4) != 0 && isWord(c)) || ((named & 8) != 0 && !isDigit(c))
                || ((named & 16) != 0 && !isSpace(c)) || ((named & 32) != 0 && !isWord(c));
        }
    }

    // --- The parser ---

    private static final class Parser {
        final String s;
        final Pattern p;
        int i;

        Parser(String s, Pattern p) {
            this.s = s;
            this.p = p;
        }

        Node parse() {
            Node tree = alternation();
            if (i < s.length())
                throw error("Unmatched closing ')'");
            return tree;
        }

        private PatternSyntaxException error(String desc) {
            return new PatternSyntaxException(desc, s, i);
        }

        private boolean at(char c) {
            return i < s.length() && s.charAt(i) == c;
        }

        private Node alternation() {
            Node first = sequence();
            if (!at('|'))
                return first;
            Alt alt = new Alt();
            alt.options.addElement(first);
            while (at('|')) {
                i++;
                alt.options.addElement(sequence());
            }
            return alt;
        }

        private Node sequence() {
            Cat cat = new Cat();
            while (i < s.length() && !at('|') && !at(')')) {
                if (s.startsWith("\\Q", i)) {
                    i += 2;
                    quoted(cat);
                } else {
                    cat.items.addElement(quantifiers(atom()));
                }
            }
            return cat.items.size() == 1 ? (Node) cat.items.elementAt(0) : cat;
        }

        private Node quantifiers(Node atom) {
            while (i < s.length()) {
                char c = s.charAt(i);
                int min;
                int max;
                if (c == '*') {
                    min = 0;
                    max = -1;
                    i++;
                } else if (c == '+') {
                    min = 1;
                    max = -1;
                    i++;
                } else if (c == '?') {
                    min = 0;
                    max = 1;
                    i++;
                } else if (c == '{') {
                    int[] brace = brace();
                    if (brace == null)
                        return atom;
                    min = brace[0];
                    max = brace[1];
                } else {
                    return atom;
                }
                boolean greedy = true;
                if (at('?')) {
                    greedy = false;
                    i++;
                } else if (at('+')) {
                    i++;
                }
                atom = new Rep(atom, min, max, greedy);
            }
            return atom;
        }

        // {n}, {n,} or {n,m} at i: the counts (max -1 for none) with i past
        // the brace; null, with i unchanged, when the text there is not one.
        private int[] brace() {
            int j = i + 1;
            int n = s.length();
            int start = j;
            while (j < n && isDigit(s.charAt(j)))
                j++;
            if (j == start)
                return null;
            long min = count(start, j);
            long max = min;
            if (j < n && s.charAt(j) == ',') {
                j++;
                int mStart = j;
                while (j < n && isDigit(s.charAt(j)))
                    j++;
                max = j == mStart ? -1 : count(mStart, j);
            }
            if (j >= n || s.charAt(j) != '}')
                return null;
            i = j + 1;
            if (min > Integer.MAX_VALUE || max > Integer.MAX_VALUE || (max >= 0 && max < min))
                throw error("Illegal repetition range");
            return new int[] { (int) min, (int) max };
        }

        // Saturates far above any int so that a huge count is reported,
        // not wrapped.
        private long count(int from, int to) {
            long v = 0;
            for (int k = from; k < to && v <= Integer.MAX_VALUE; k++)
                v = v * 10 + (s.charAt(k) - '0');
            return v;
        }

        private Node atom() {
            char c = s.charAt(i++);
            switch (c) {
            case '.':
                return new Simple(ANY, 0);
            case '^':
                return new Simple(BOL, 0);
            case '$':
                return new Simple(EOL, 0);
            case '(':
                return group();
            case '[':
                return charClass();
            case '\\':
                return escape();
            case '*':
            case '+':
            case '?':
                throw error("Dangling meta character '" + c + "'");
            default:
                return new Lit(c);
            }
        }

        private Node group() {
            int index = 0;
            if (at('?')) {
                i++;
                if (!at(':'))
                    throw error("Unsupported group construct");
                i++;
            } else {
                index = ++p.groups;
            }
            Node body = alternation();
            if (!at(')'))
                throw error("Unclosed group");
            i++;
            return new Group(index, body);
        }

        private Node escape() {
            if (i >= s.length())
                throw error("Unexpected internal error");
            char c = s.charAt(i);
            int named = namedBit(c);
            if (named != 0) {
                i++;
                CharClass cc = new CharClass();
                cc.named = named;
                return classNode(cc);
            }
            switch (c) {
            case 'b':
                i++;
                return new Simple(WORDB, 0);
            case 'B':
                i++;
                return new Simple(NWORDB, 0);
            case 'A':
                i++;
                return new Simple(BOL, 1);
            case 'Z':
            case 'z':
                i++;
                return new Simple(EOL, 1);
            default:
                if (c >= '1' && c <= '9') {
                    i++;
                    return new Simple(BACKREF, c - '0');
                }
                return new Lit(literalEscape());
            }
        }

        // The text up to the next \E (or the end), one literal a character.
        // A quantifier after it applies to its last character, as if that
        // were written alone; after an empty quote, to what came before.
        private void quoted(Cat cat) {
            int end = s.indexOf("\\E", i);
            if (end < 0)
                end = s.length();
            for (; i < end; i++)
                cat.items.addElement(new Lit(s.charAt(i)));
            i = Math.min(end + 2, s.length());
            int last = cat.items.size() - 1;
            if (last >= 0)
                cat.items.setElementAt(quantifiers((Node) cat.items.elementAt(last)), last);
        }

        private Node classNode(CharClass cc) {
            p.classes.addElement(cc);
            return new Simple(CLASS, p.classes.size() - 1);
        }

        private static int namedBit(char c) {
            switch (c) {
            case 'd':
                return 1;
            case 's':
                return 2;
            case 'w':
                return 4;
            case 'D':
                return 8;
            case 'S':
                return 16;
            case 'W':
                return 32;
            default:
                return 0;
            }
        }

        // The character an escape stands for, i at the character after the
        // backslash; i moves past the escape.
        private int literalEscape() {
            char c = s.charAt(i++);
            switch (c) {
            case 't':
                return 9;
            case 'n':
                return 10;
            case 'r':
                return 13;
            case 'f':
                return 12;
            case 'a':
                return 7;
            case 'e':
                return 27;
            case '0':
                return octal();
            case 'x':
                return hex(2);
            case 'u':
                return hex(4);
            case 'c':
                if (i >= s.length())
                    throw error("Illegal/unsupported escape sequence");
                return s.charAt(i++) ^ 64;
            default:
                if (isWord(c))
                    throw error("Illegal/unsupported escape sequence");
                return c;
            }
        }

        private int octal() {
            int v = 0;
            for (int k = 0; k < 3 && i < s.length() && s.charAt(i) >= '0' && s.charAt(i) <= '7'; k++)
                v = v * 8 + (s.charAt(i++) - '0');
            return v;
        }

        private int hex(int digits) {
            int v = 0;
            for (int k = 0; k < digits; k++) {
                int d = i < s.length() ? Character.digit(s.charAt(i), 16) : -1;
                if (d < 0)
                    throw error("Illegal hexadecimal escape sequence");
                v = v * 16 + d;
                i++;
            }
            return v;
        }

        private Node charClass() {
            CharClass cc = new CharClass();
            if (at('^')) {
                cc.negate = true;
                i++;
            }
            boolean first = true;
            while (true) {
                if (i >= s.length())
                    throw error("Unclosed character class");
                char c = s.charAt(i);
                if (c == ']' && !first) {
                    i++;
                    return classNode(cc);
                }
                first = false;
                int low = member();
                if (low < 0) {
                    cc.named |= -low;
                    continue;
                }
                int high = low;
                if (i + 1 < s.length() && s.charAt(i) == '-' && s.charAt(i + 1) != ']') {
                    i++;
                    high = member();
                    if (high < 0)
                        throw error("Illegal/unsupported escape sequence");
                    if (high < low)
                        throw error("Illegal character range");
                }
                cc.add(low, high);
            }
        }

        // One member of a class at i: its character, or minus its named
        // bit for \d, \s, \w and their negations.
        private int member() {
            char c = s.charAt(i);
            if (c == '[')
                throw error("Nested character classes are not supported");
            i++;
            if (c != '\\')
                return c;
            if (i >= s.length())
                throw error("Unclosed character class");
            int named = namedBit(s.charAt(i));
            if (named != 0) {
                i++;
                return -named;
            }
            return literalEscape();
        }
    }
}
