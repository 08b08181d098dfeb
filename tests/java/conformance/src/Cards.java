// A card game deck: private nested constructors reached from the outer
// class, a builder, string arrays updated in place, interface constants,
// shuffling with a fixed generator, and scoring hands.
public class Cards {
    interface Rules {
        int HAND = 5;
        String[] SUITS = { "S", "H", "D", "C" };
        String RANKS = "23456789TJQKA";
    }

    static final class Card implements Comparable {
        private final int rank, suit;

        private Card(int rank, int suit) {
            this.rank = rank;
            this.suit = suit;
        }

        public int compareTo(Object o) {
            Card c = (Card) o;
            return rank != c.rank ? rank - c.rank : suit - c.suit;
        }

        public String toString() {
            return Rules.RANKS.charAt(rank) + Rules.SUITS[suit];
        }
    }

    private static class Builder {
        private final StringBuilder text = new StringBuilder();
        private int count;

        private Builder add(Object o) {
            if (count++ > 0) text.append(',');
            text.append(o);
            return this;
        }

        private String build() {
            return "[" + text + "]";
        }
    }

    private final Card[] deck = new Card[52];
    private int top;
    private long seed;

    private Cards(long seed) {
        this.seed = seed;
        for (int s = 0; s < 4; s++)
            for (int r = 0; r < 13; r++) deck[s * 13 + r] = new Card(r, s);
    }

    private int next(int bound) {
        seed = (seed * 0x5DEECE66DL + 0xBL) & ((1L << 48) - 1);
        int bits = (int) (seed >>> 17);
        return bits % bound;
    }

    void shuffle() {
        for (int i = deck.length - 1; i > 0; i--) {
            int j = next(i + 1);
            Card t = deck[i];
            deck[i] = deck[j];
            deck[j] = t;
        }
        top = 0;
    }

    Card[] deal() {
        Card[] hand = new Card[Rules.HAND];
        for (int i = 0; i < hand.length; i++) hand[i] = deck[top++];
        java.util.Arrays.sort(hand);
        return hand;
    }

    static String score(Card[] h) {
        int[] counts = new int[13];
        boolean flush = true;
        for (int i = 0; i < h.length; i++) {
            counts[h[i].rank]++;
            if (h[i].suit != h[0].suit) flush = false;
        }
        boolean straight = true;
        for (int i = 1; i < h.length; i++) if (h[i].rank != h[i - 1].rank + 1) straight = false;
        int pairs = 0, three = 0, four = 0;
        for (int c : counts) {
            if (c == 2) pairs++;
            else if (c == 3) three++;
            else if (c == 4) four++;
        }
        if (straight && flush) return "straight flush";
        if (four > 0) return "four of a kind";
        if (three > 0 && pairs > 0) return "full house";
        if (flush) return "flush";
        if (straight) return "straight";
        if (three > 0) return "three of a kind";
        if (pairs == 2) return "two pair";
        if (pairs == 1) return "pair";
        return "high card " + h[h.length - 1];
    }

    public static void main(String[] args) {
        Cards game = new Cards(42);
        String[] tally = new String[3];
        java.util.Arrays.fill(tally, "");
        for (int round = 0; round < 6; round++) {
            game.shuffle();
            StringBuilder line = new StringBuilder("round " + round + ":");
            for (int p = 0; p < 3; p++) {
                Card[] hand = game.deal();
                Builder b = new Builder();
                for (Card c : hand) b.add(c);
                String s = score(hand);
                tally[p] += s.charAt(0);
                line.append(' ').append(b.build()).append(' ').append(s).append(';');
            }
            System.out.println(line);
        }
        System.out.println(java.util.Arrays.toString(tally) + " " + Rules.HAND + Rules.SUITS.length + Rules.RANKS.length());
        Card[] made = { new Card(12, 0), new Card(11, 0), new Card(10, 0), new Card(9, 0), new Card(8, 0) };
        java.util.Arrays.sort(made);
        System.out.println(score(made) + " " + new Builder().add(made[0]).add("x").add(3).build());
    }
}
