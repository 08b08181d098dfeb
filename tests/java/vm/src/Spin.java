// Never ends: the budget and timeout tests run it.
public class Spin {
    public static void main(String[] args) {
        for (;;) {
        }
    }
}
