// main is a single return instruction.
public class Tiny {
    public static void main(String[] args) {
    }
}
