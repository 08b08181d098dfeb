// Counts the frames a thread can hold: main plus every recursion level.
public class Depth {
    static int depth;

    static void down() {
        depth++;
        down();
    }

    public static void main(String[] args) {
        try {
            down();
        } catch (StackOverflowError e) {
            Out.line("levels", depth);
        }
        depth = 0;
        try {
            down();
        } catch (StackOverflowError e) {
            Out.line("levels again", depth);
        }
    }
}
