// LocalTime's own rules where it differs from Java SE: a text that does
// not parse, a range error inside it included, fails with one short
// message, and the character between the fields is not checked.
import java.time.DateTimeException;
import java.time.LocalTime;

public class TimeRules {
    public static void main(String[] args) {
        String[] texts = { "7:05", "07:60", "07:05:09.5x", "", "24:00", "07-05", "07:05:0", "07:05:09.1234567891" };
        for (int i = 0; i < texts.length; i++) {
            try {
                System.out.println("parse " + texts[i] + ": " + LocalTime.parse(texts[i]));
            } catch (DateTimeException e) {
                System.out.println("parse " + texts[i] + ": " + e.getMessage());
            }
        }
    }
}
