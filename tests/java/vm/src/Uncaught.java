// An exception that no frame catches ends the thread with the console line
// and the stack lines of every frame it passed.
public class Uncaught {
    static void inner(int v) {
        if (v > 2)
            throw new IllegalStateException("gave up");
        inner(v + 1);
    }

    public static void main(String[] args) {
        Out.line("before");
        inner(0);
        Out.line("not reached");
    }
}
