// Character arithmetic: Caesar shifts, digit values, case and classes.
public class Chars {
    static String caesar(String s, int shift) {
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c >= 'a' && c <= 'z') c = (char) ('a' + (c - 'a' + shift + 26) % 26);
            else if (c >= 'A' && c <= 'Z') c = (char) ('A' + (c - 'A' + shift + 26) % 26);
            sb.append(c);
        }
        return sb.toString();
    }

    public static void main(String[] args) {
        String msg = "Hello, World! Zz";
        String enc = caesar(msg, 3);
        System.out.println(enc + " | " + caesar(enc, -3));
        int[] counts = new int[26];
        String text = "the quick brown fox jumps over the lazy dog";
        for (char c : text.toCharArray()) if (c != ' ') counts[c - 'a']++;
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < 26; i++) if (counts[i] > 1) sb.append((char) ('a' + i)).append(counts[i]);
        System.out.println(sb);
        char c = 'x';
        c++;
        c += 1;
        System.out.println(c + " " + (c + 1) + " " + (char) (c + 1) + " " + (int) c + " " + Character.MAX_VALUE + 0 + " " + (int) Character.MIN_VALUE);
        String probe = "aZ5 _\t\n%é";
        for (int i = 0; i < probe.length(); i++) {
            char p = probe.charAt(i);
            System.out.println((int) p + " digit=" + Character.isDigit(p) + " letter=" + Character.isLetter(p) + " lod=" + Character.isLetterOrDigit(p)
                + " up=" + Character.isUpperCase(p) + " low=" + Character.isLowerCase(p) + " ws=" + Character.isWhitespace(p) + " sp=" + Character.isSpaceChar(p)
                + " " + Character.toUpperCase(p) + Character.toLowerCase(p));
        }
        System.out.println(Character.digit('7', 10) + " " + Character.digit('f', 16) + " " + Character.digit('Z', 36) + " " + Character.digit('9', 8) + " " + Character.forDigit(11, 16) + Character.forDigit(5, 10) + "|" + (int) Character.forDigit(20, 10));
        Character boxed = 'q';
        char un = boxed;
        System.out.println(boxed + " " + (un + 1) + " " + boxed.equals('q') + " " + boxed.compareTo('a') + " " + Character.valueOf('a').charValue());
        switch (msg.charAt(0)) {
            case 'H': System.out.println("starts with H"); break;
            default: System.out.println("other");
        }
        long sum = 0;
        for (char k = 'a'; k <= 'z'; k++) sum += k * (k - 'a' + 1);
        System.out.println(sum);
        char[] word = "racecar".toCharArray();
        boolean pal = true;
        for (int i = 0, j = word.length - 1; i < j; i++, j--) if (word[i] != word[j]) pal = false;
        System.out.println("palindrome " + pal);
        String hex = "";
        int v = 0xCAFE;
        while (v > 0) { hex = "0123456789ABCDEF".charAt(v & 15) + hex; v >>>= 4; }
        System.out.println(hex);
        System.out.println("\u00e9\u4e2d".length() + " " + (int) "\u4e2d".charAt(0) + " " + "ABC".charAt(1) + 1);
    }
}
