// Scanner's own rules where it differs from Java SE: the default delimiter
// is shown as \s+, and a token that is not a number or a boolean fails with
// the parser's exception, not an input-mismatch one. A strict Base64
// decoder words a one-character last unit and a stray character among the
// padding in its own two texts.
import java.util.Scanner;

public class TextRules {
    public static void main(String[] args) {
        System.out.println("delimiter " + new Scanner("").delimiter());
        try {
            new Scanner("abc").nextInt();
        } catch (NumberFormatException e) {
            System.out.println("nextInt of abc: NumberFormatException " + e.getMessage());
        }
        try {
            new Scanner("1.5.2").nextDouble();
        } catch (NumberFormatException e) {
            System.out.println("nextDouble of 1.5.2: NumberFormatException " + e.getMessage());
        }
        try {
            new Scanner("yes").nextBoolean();
        } catch (IllegalArgumentException e) {
            System.out.println("nextBoolean of yes: " + e.getClass().getName() + " " + e.getMessage());
        }
        try {
            new Scanner(new java.io.ByteArrayInputStream(new byte[0]), "no-such-charset");
        } catch (IllegalArgumentException e) {
            System.out.println("unknown charset: " + e.getMessage());
        }
        String[] texts = { "Q", "QUJDR", "QQ= =", "QQ=x" };
        for (int i = 0; i < texts.length; i++) {
            try {
                java.util.Base64.getDecoder().decode(texts[i]);
                System.out.println("decode " + texts[i] + ": accepted");
            } catch (IllegalArgumentException e) {
                System.out.println("decode " + texts[i] + ": " + e.getMessage());
            }
        }
        Scanner s = new Scanner("x,y");
        s.useDelimiter("\\A");
        s.useDelimiter(",");
        System.out.println("whole-input mode ends with another delimiter: " + s.next() + " " + s.next());
    }
}
