// A recursion without end ends in StackOverflowError, which a frame below can
// catch with its own locals intact; the thread then carries on.
public class Deep {
    static int depth;

    static int down(int n) {
        depth++;
        return down(n + 1) + 1;
    }

    static int guarded(int marker) {
        long wide = 1234567890123L;
        try {
            down(0);
            return -1;
        } catch (StackOverflowError e) {
            Out.exc("caught", e);
            return marker + (int) (wide % 1000);
        }
    }

    public static void main(String[] args) {
        Out.line("guarded", guarded(7));
        Out.line("deep enough", depth > 1000);
        depth = 0;
        Out.line("again", guarded(8));
        int sum = 0;
        for (int k = 0; k < 10; k++)
            sum += k;
        Out.line("after", sum);
    }
}
