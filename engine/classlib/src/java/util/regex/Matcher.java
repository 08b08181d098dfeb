package java.util.regex;

// Runs a Pattern's program over one input by backtracking. Choice points
// and capture undo records share one explicit stack (four parallel arrays,
// reused by every attempt), so matching allocates nothing once the stack
// has grown and deep backtracking never grows the Java stack. Each attempt
// gives up after STEP_LIMIT instructions and counts as no match there: a
// catastrophic pattern such as (a*)*b slows a game down but never hangs it.
public final class Matcher {
    static final int STEP_LIMIT = 2000000;

    private final Pattern p;
    private String s;
    // (groups + 1) * 2 capture slots, then one slot per loop guard; -1 is unset.
    private int[] caps;
    private int from;
    private boolean matched;
    private int appendPos;

    private int[] stackPc = new int[64];
    private int[] stackSp = new int[64];
    private int[] stackSlot = new int[64];
    private int[] stackOld = new int[64];
    private int top;

    Matcher(Pattern p, CharSequence input) {
        this.p = p;
        this.s = input.toString();
        caps = new int[(p.groups + 1) * 2 + p.loops];
        reset();
    }

    public Pattern pattern() {
        return p;
    }

    public Matcher reset() {
        from = 0;
        matched = false;
        appendPos = 0;
        clearCaps();
        return this;
    }

    public Matcher reset(CharSequence input) {
        s = input.toString();
        return reset();
    }

    public boolean matches() {
        return attempt(0, true);
    }

    public boolean lookingAt() {
        return attempt(0, false);
    }

    public boolean find() {
        int start = from;
        if (matched && caps[0] == caps[1])
            start++;
        for (int at = start; at <= s.length(); at++)
            if (attempt(at, false))
                return true;
        matched = false;
        from = s.length() + 1;
        return false;
    }

    public boolean find(int start) {
        if (start < 0 || start > s.length())
            throw new IndexOutOfBoundsException("Illegal start index");
        reset();
        from = start;
        return find();
    }

    public int groupCount() {
        return p.groups;
    }

    public String group() {
        return group(0);
    }

    public String group(int g) {
        checkGroup(g);
        int start = caps[2 * g];
        int end = caps[2 * g + 1];
        return start < 0 || end < 0 ? null : s.substring(start, end);
    }

    public int start() {
        return start(0);
    }

    public int start(int g) {
        checkGroup(g);
        return caps[2 * g];
    }

    public int end() {
        return end(0);
    }

    public int end(int g) {
        checkGroup(g);
        return caps[2 * g + 1];
    }

    public boolean hitEnd() {
        return matched && caps[1] == s.length();
    }

    private void checkGroup(int g) {
        if (!matched)
            throw new IllegalStateException("No match found");
        if (g < 0 || g > p.groups)
            throw new IndexOutOfBoundsException("No group " + g);
    }

    public static String quoteReplacement(String s) {
        if (s.indexOf('\\') < 0 && s.indexOf('$') < 0)
            return s;
        StringBuilder b = new StringBuilder();
        for (int k = 0; k < s.length(); k++) {
            char c = s.charAt(k);
            if (c == '\\' || c == '$')
                b.append('\\');
            b.append(c);
        }
        return b.toString();
    }

    public String replaceAll(String replacement) {
        return replace(replacement, true);
    }

    public String replaceFirst(String replacement) {
        return replace(replacement, false);
    }

    private String replace(String replacement, boolean all) {
        reset();
        if (!find())
            return s;
        StringBuffer b = new StringBuffer();
        do {
            appendReplacement(b, replacement);
        } while (all && find());
        appendTail(b);
        return b.toString();
    }

    // "\x" stands for x; "$" and digits for a group, the number taking more
    // digits only while it stays within the group count.
    public Matcher appendReplacement(StringBuffer sb, String replacement) {
        if (!matched)
            throw new IllegalStateException("No match found");
        StringBuilder text = new StringBuilder();
        int n = replacement.length();
        int k = 0;
        while (k < n) {
            char c = replacement.charAt(k++);
            if (c == '\\') {
                text.append(k < n ? replacement.charAt(k++) : c);
            } else if (c == '$') {
                if (k >= n || !Pattern.isDigit(replacement.charAt(k)))
                    throw new IllegalArgumentException("Illegal group reference");
                int g = replacement.charAt(k++) - '0';
                if (g > p.groups)
                    throw new IndexOutOfBoundsException("No group " + g);
                while (k < n && Pattern.isDigit(replacement.charAt(k))) {
                    int longer = g * 10 + (replacement.charAt(k) - '0');
                    if (longer > p.groups)
                        break;
                    g = longer;
                    k++;
                }
                String value = group(g);
                if (value != null)
                    text.append(value);
            } else {
                text.append(c);
            }
        }
        sb.append(s.substring(appendPos, caps[0]));
        sb.append(text.toString());
        appendPos = caps[1];
        return this;
    }

    public StringBuffer appendTail(StringBuffer sb) {
        sb.append(s.substring(appendPos));
        return sb;
    }

    private void clearCaps() {
        for (int k = 0; k < caps.length; k++)
            caps[k] = -1;
    }

    private boolean attempt(int start, boolean full) {
        clearCaps();
        matched = run(start, full);
        if (matched)
            from = caps[1];
        else
            clearCaps();
        return matched;
    }

    private void push(int pc, int sp, int slot, int old) {
        if (top == stackPc.length) {
            stackPc = grow(stackPc);
            stackSp = grow(stackSp);
            stackSlot = grow(stackSlot);
            stackOld = grow(stackOld);
        }
        stackPc[top] = pc;
        stackSp[top] = sp;
        stackSlot[top] = slot;
        stackOld[top] = old;
        top++;
    }

    private static int[] grow(int[] a) {
        int[] grown = new int[a.length * 2];
        System.arraycopy(a, 0, grown, 0, a.length);
        return grown;
    }

    // One attempt at one start position; on success caps holds the groups.
    private boolean run(int start, boolean full) {
        final int[] op = p.op;
        final int[] arg = p.arg;
        final int[] arg2 = p.arg2;
        final String in = s;
        final int len = in.length();
        final boolean fold = p.caseInsensitive();
        final boolean multiline = p.multiline();
        final boolean dotall = p.dotall();
        final int loopBase = (p.groups + 1) * 2;
        int steps = 0;
        top = 0;
        push(0, start, -1, 0);
        while (top > 0) {
            top--;
            int slot = stackSlot[top];
            if (slot >= 0) {
                caps[slot] = stackOld[top];
                continue;
            }
            int pc = stackPc[top];
            int sp = stackSp[top];
            boolean ok = true;
            while (ok) {
                if (++steps > STEP_LIMIT)
                    return false;
                switch (op[pc]) {
                case Pattern.CHAR:
                    if (sp < len && sameChar(in.charAt(sp), arg[pc], fold)) {
                        sp++;
                        pc++;
                    } else {
                        ok = false;
                    }
                    break;
                case Pattern.ANY:
                    if (sp < len && (dotall || (in.charAt(sp) != '\n' && in.charAt(sp) != '\r'))) {
                        sp++;
                        pc++;
                    } else {
                        ok = false;
                    }
                    break;
                case Pattern.CLASS:
                    if (sp < len && ((Pattern.CharClass) p.classes.elementAt(arg[pc])).accepts(in.charAt(sp), fold)) {
                        sp++;
                        pc++;
                    } else {
                        ok = false;
                    }
                    break;
                case Pattern.SPLIT:
                    push(arg2[pc], sp, -1, 0);
                    pc = arg[pc];
                    break;
                case Pattern.JMP:
                    pc = arg[pc];
                    break;
                case Pattern.SAVE:
                case Pattern.LOOPSET: {
                    int target = op[pc] == Pattern.SAVE ? arg[pc] : loopBase + arg[pc];
                    push(0, 0, target, caps[target]);
                    caps[target] = sp;
                    pc++;
                    break;
                }
                case Pattern.LOOPCHK:
                    ok = caps[loopBase + arg[pc]] != sp;
                    pc++;
                    break;
                case Pattern.BOL:
                    ok = sp == 0 || (arg[pc] == 0 && multiline && in.charAt(sp - 1) == '\n');
                    pc++;
                    break;
                case Pattern.EOL:
                    ok = sp == len
                         || (arg[pc] == 0 && in.charAt(sp) == '\n' && (multiline || sp == len - 1));
                    pc++;
                    break;
                case Pattern.WORDB:
                case Pattern.NWORDB: {
                    boolean before = sp > 0 && Pattern.isWord(in.charAt(sp - 1));
                    boolean after = sp < len && Pattern.isWord(in.charAt(sp));
                    ok = (before != after) == (op[pc] == Pattern.WORDB);
                    pc++;
                    break;
                }
                case Pattern.MATCH:
                    if (!full || sp == len)
                        return true;
                    ok = false;
                    break;
                case Pattern.BACKREF: {
                    int end = backref(arg[pc], sp, fold);
                    if (end < 0) {
                        ok = false;
                    } else {
                        sp = end;
                        pc++;
                    }
                    break;
                }
                default:
                    throw new IllegalStateException("bad regex instruction " + op[pc]);
                }
            }
        }
        return false;
    }

    // Where the text of group g matched again at sp ends; -1 when it does
    // not, or when the group is not set or beyond the pattern's count.
    private int backref(int g, int sp, boolean fold) {
        if (g > p.groups)
            return -1;
        int start = caps[2 * g];
        int end = caps[2 * g + 1];
        if (start < 0 || end < 0)
            return -1;
        int n = end - start;
        if (sp + n > s.length())
            return -1;
        for (int k = 0; k < n; k++)
            if (!sameChar(s.charAt(sp + k), s.charAt(start + k), fold))
                return -1;
        return sp + n;
    }

    private static boolean sameChar(char c, int d, boolean fold) {
        if (c == d)
            return true;
        if (!fold)
            return false;
        char e = (char) d;
        return Character.toLowerCase(c) == Character.toLowerCase(e)
            || Character.toUpperCase(c) == Character.toUpperCase(e);
    }
}
