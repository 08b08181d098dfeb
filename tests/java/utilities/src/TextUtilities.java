// Scanner and Base64 where they follow Java SE: tokens with and without a
// delimiter, lines with CR LF, numbers, whole-input mode, readers and
// streams; Base64 of every length remainder in each alphabet, padding
// rules and the decoders' errors.
import java.io.ByteArrayInputStream;
import java.io.InputStreamReader;
import java.util.Base64;
import java.util.NoSuchElementException;
import java.util.Scanner;

public class TextUtilities {
    static String show(String s) {
        return "'" + s.replace("\n", "\\n").replace("\r", "\\r") + "'";
    }

    static void tokens(String what, Scanner s) {
        StringBuilder b = new StringBuilder(what + ":");
        while (s.hasNext())
            b.append(' ').append(show(s.next()));
        System.out.println(b);
    }

    static void decode(Base64.Decoder d, String text) {
        try {
            byte[] out = d.decode(text);
            StringBuilder b = new StringBuilder("decode " + show(text) + ":");
            for (int i = 0; i < out.length; i++)
                b.append(' ').append(out[i]);
            System.out.println(b);
        } catch (IllegalArgumentException e) {
            System.out.println("decode " + show(text) + ": " + e.getMessage());
        }
    }

    public static void main(String[] args) throws Exception {
        tokens("whitespace", new Scanner("  alpha\tbeta\n\ngamma  "));
        tokens("single blank", new Scanner("a  b").useDelimiter(" "));
        tokens("commas", new Scanner(",x,,y,").useDelimiter(","));
        tokens("pattern", new Scanner("1; 2 ;3").useDelimiter("\\s*;\\s*"));
        tokens("whole input", new Scanner("all of\nit").useDelimiter("\\A"));
        tokens("reader", new Scanner(new InputStreamReader(new ByteArrayInputStream("from a reader".getBytes("UTF-8")))));
        tokens("stream", new Scanner(new ByteArrayInputStream("caf\u00c3\u00a9 ok".getBytes("ISO-8859-1")), "UTF-8"));
        System.out.println("delimiter set " + new Scanner("").useDelimiter(",").delimiter());

        Scanner lines = new Scanner("first\r\nsecond\n\nlast");
        while (lines.hasNextLine())
            System.out.println("line " + show(lines.nextLine()));
        try {
            lines.nextLine();
        } catch (NoSuchElementException e) {
            System.out.println("after the end: " + e.getMessage());
        }

        Scanner nums = new Scanner("12 -7 9000000000 x 2.5 1e3 -0.25 TRUE false");
        System.out.println("hasNextInt " + nums.hasNextInt() + " " + nums.nextInt() + " " + nums.nextInt());
        System.out.println("9000000000 int? " + nums.hasNextInt() + " long? " + nums.hasNextLong() + " " + nums.nextLong());
        System.out.println("x int? " + nums.hasNextInt() + " long? " + nums.hasNextLong() + " " + nums.next());
        System.out.println("doubles " + nums.nextDouble() + " " + nums.nextDouble() + " " + nums.nextFloat());
        System.out.println("booleans " + nums.nextBoolean() + " " + nums.nextBoolean() + " more " + nums.hasNext());
        Scanner mixed = new Scanner("3 apples\nand more");
        System.out.println("token then line: " + mixed.nextInt() + " " + show(mixed.nextLine()) + " " + show(mixed.nextLine()));
        try {
            new Scanner("").next();
        } catch (NoSuchElementException e) {
            System.out.println("empty next: NoSuchElementException");
        }
        try {
            new Scanner("x").remove();
        } catch (UnsupportedOperationException e) {
            System.out.println("remove: UnsupportedOperationException");
        }
        Scanner closed = new Scanner("a b");
        closed.close();
        closed.close();
        try {
            closed.hasNext();
        } catch (IllegalStateException e) {
            System.out.println("closed: " + e.getMessage());
        }
        try {
            new Scanner((java.io.InputStream) null);
        } catch (NullPointerException e) {
            System.out.println("null stream: NullPointerException");
        }

        byte[] data = { (byte) 0xfb, (byte) 0xff, (byte) 0xbf, 0, 65, 66, 67 };
        for (int n = 0; n <= data.length; n++) {
            byte[] part = new byte[n];
            System.arraycopy(data, 0, part, 0, n);
            System.out.println(n + ": " + Base64.getEncoder().encodeToString(part) + " "
                               + Base64.getUrlEncoder().encodeToString(part) + " "
                               + Base64.getEncoder().withoutPadding().encodeToString(part) + " "
                               + Base64.getMimeEncoder().encodeToString(part) + " "
                               + new String(Base64.getUrlEncoder().withoutPadding().encode(part), "ISO-8859-1"));
        }
        Base64.Decoder std = Base64.getDecoder();
        String[] texts = { "QQ", "QQ==", "QUI=", "QUJD", "QUJDRA", "", "+/+/", "-_-_", "QQ=", "QUJD=", "QQ==QQ", "Q*==",
            "QUJDRA==" };
        for (int i = 0; i < texts.length; i++)
            decode(std, texts[i]);
        decode(Base64.getUrlDecoder(), "-_-_");
        decode(Base64.getUrlDecoder(), "+/+/");
        decode(Base64.getMimeDecoder(), "QU\r\nJD*!");
        decode(Base64.getMimeDecoder(), "QUJD\u00e9RA==");
        byte[] bytes = std.decode("QUJD".getBytes("ISO-8859-1"));
        System.out.println("decode bytes: " + new String(bytes, "ISO-8859-1"));
    }
}
