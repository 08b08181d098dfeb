// StringBuffer building and searching: log lines and score texts built from
// numbers and characters, then searched with indexOf and charAt.
public class Strings {
    public static void main(String[] args) {
        int rounds = args.length > 0 ? Integer.parseInt(args[0]) : 900;
        int check = 0;
        for (int r = 0; r < rounds; r++) {
            StringBuffer sb = new StringBuffer();
            for (int i = 0; i < 200; i++) {
                sb.append("item").append(i * r % 977).append(',');
                if ((i & 15) == 0) {
                    sb.append('\n');
                }
            }
            String s = sb.toString();
            int from = 0;
            int hits = 0;
            while (true) {
                int at = s.indexOf("item9", from);
                if (at < 0) {
                    break;
                }
                hits++;
                from = at + 1;
            }
            int digits = 0;
            for (int i = 0; i < s.length(); i++) {
                char c = s.charAt(i);
                if (c >= '0' && c <= '9') {
                    digits += c - '0';
                }
            }
            check = check * 31 + hits * 1000 + digits + s.length() + s.lastIndexOf(',');
        }
        System.out.println("checksum " + check);
    }
}
