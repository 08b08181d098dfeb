// Text constants that exercise every road of the Utf8 decoder.
package fixture.old;

public class Texts {
    static final String VIETNAMESE = "Xin chào thế giới, Điện thoại";
    static final String EMOJI = "smile \ud83d\ude00 end";
    static final String NUL = "a\u0000b";
    static final String LONE_HIGH = "x\ud800y";
    static final String LONE_LOW = "\udc00";
    static final String REVERSED_PAIR = "\ude00\ud83d";
    static final String CONTROLS = "tab\tnl\ncr\rquote\"apos'back\\ bell\u0007 del\u007f c1\u0085";
    static final String LAST_BMP = "\uffff\ufffe";
    static final char SNOWMAN = '\u2603';

    int größe = 3;
    String naïve() { return "café"; }

    // One constant longer than 255 bytes (the compiler folds the pieces).
    static final String LONG_TEXT = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
        + "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
        + "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
        + "ễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễễ!";

    static String longText() {
        StringBuffer b = new StringBuffer(LONG_TEXT);
        return b.reverse().toString();
    }

    public static void main(String[] args) {
        System.out.println(VIETNAMESE + EMOJI + NUL + LONE_HIGH + LONE_LOW + REVERSED_PAIR + CONTROLS + LAST_BMP + SNOWMAN);
        System.out.println(new Texts().naïve() + new Texts().größe + longText().length());
    }
}
