// Bookkeeping with long and double counters in fields, statics and arrays,
// updated inside expressions (post- and pre-increments whose old value is
// used), plus clone, equals/hashCode keys and static/instance hiding.
import java.util.HashMap;

public class Ledger implements Cloneable {
    static long totalOps;
    static double totalAmount;
    long ops;
    double balance;
    int[] history = new int[4];
    long[] daily = new long[7];
    double[] weights = { 0.5, 1.5, 2.5 };
    String owner = "ledger";

    static class Key {
        final int x, y;

        Key(int x, int y) {
            this.x = x;
            this.y = y;
        }

        public boolean equals(Object o) {
            return o instanceof Key && ((Key) o).x == x && ((Key) o).y == y;
        }

        public int hashCode() {
            return x * 1000 + y;
        }

        public String toString() {
            return "<" + x + "," + y + ">";
        }
    }

    static class Animal {
        String sound = "...";
        static String kind() {
            return "animal";
        }

        String speak() {
            return sound;
        }
    }

    static class Dog extends Animal {
        String sound = "woof";
        static String kind() {
            return "dog";
        }

        String speak() {
            return sound + "/" + super.sound + "/" + super.speak();
        }
    }

    static class Token {
        int v;

        Token(int v) {
            this.v = v;
        }
    }

    public Ledger clone() {
        try {
            Ledger copy = (Ledger) super.clone();
            copy.history = history.clone();
            return copy;
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
    }

    long post() {
        return ops++;
    }

    long pre() {
        return ++ops;
    }

    double deposit(double amount) {
        totalOps++;
        return balance += amount;
    }

    public static void main(String[] args) throws Exception {
        Ledger l = new Ledger();
        long a = l.post(), b = l.post(), c = l.pre();
        System.out.println(a + " " + b + " " + c + " " + l.ops);
        double d1 = l.deposit(10.25), d2 = l.deposit(-0.5);
        System.out.println(d1 + " " + d2 + " " + totalOps + " " + l.balance);
        long old = l.daily[3]++;
        long now = ++l.daily[3];
        long added = l.daily[4] += 1L << 40;
        l.daily[5] -= 7;
        l.daily[6] = l.daily[5]--;
        double w = l.weights[1]++;
        double w2 = l.weights[2] *= 4;
        l.weights[0] /= 3;
        System.out.println(old + " " + now + " " + added + " " + java.util.Arrays.toString(l.daily) + " " + w + " " + w2 + " " + l.weights[0] + " " + l.weights[1]);
        totalAmount += 1.5;
        double t = totalAmount++;
        double t2 = ++totalAmount;
        long s = totalOps--;
        System.out.println(t + " " + t2 + " " + totalAmount + " " + s + " " + totalOps);
        int i = 0;
        l.history[i++] = i;
        l.history[i] = i++ * 10 + l.history[i - 1];
        l.history[3] = l.history[2] = 7;
        int h = l.history[0]++ + ++l.history[1];
        System.out.println(java.util.Arrays.toString(l.history) + " " + h + " " + i);
        char[] cs = { 'a', 'b' };
        char ch = cs[0]++;
        cs[1] += 2;
        short[] ss = { 32767 };
        ss[0]++;
        byte[] bs = { 127 };
        bs[0] += 1;
        float[] fs = { 1.5f };
        float fold = fs[0]--;
        System.out.println(ch + " " + cs[0] + cs[1] + " " + ss[0] + " " + bs[0] + " " + fold + " " + fs[0]);

        Ledger copy = l.clone();
        copy.history[0] = 99;
        copy.daily[0] = 42;
        copy.owner = "copy";
        System.out.println(l.history[0] + " " + l.daily[0] + " " + l.owner + " " + copy.history[0] + " " + copy.owner + " " + (copy.weights == l.weights) + " " + (copy.getClass() == Ledger.class));
        try {
            Object o = new Token(1);
            Object c2 = ((Ledger) o).clone();
            System.out.println(c2);
        } catch (ClassCastException e) {
            System.out.println("not a ledger");
        }
        int[][] grid = { { 1, 2 }, { 3, 4 } };
        int[][] g2 = grid.clone();
        g2[0][0] = 100;
        int[] row = grid[1].clone();
        row[0] = -3;
        System.out.println(grid[0][0] + " " + grid[1][0] + " " + row.length);

        HashMap visited = new HashMap();
        for (int x = 0; x < 5; x++)
            for (int y = 0; y < 5; y++)
                if ((x * y) % 3 == 1) visited.put(new Key(x, y), Integer.valueOf(x + y));
        System.out.println(visited.size() + " " + visited.get(new Key(2, 2)) + " " + visited.containsKey(new Key(4, 1)) + " " + visited.get(new Key(0, 0)));
        HashMap counts = new HashMap();
        String text = "one two three two one two four";
        for (String word : text.split(" ")) {
            Integer n = (Integer) counts.get(word);
            counts.put(word, n == null ? 1 : n + 1);
        }
        System.out.println(counts);
        HashMap big = new HashMap();
        for (int k = 0; k < 100; k += 3) big.put(Integer.valueOf(k * 37), "v" + k);
        System.out.println(big.keySet());
        HashMap words = new HashMap();
        String[] ws = { "apple", "banana", "cherry", "date", "elderberry", "fig", "grape", "honeydew", "kiwi", "lemon", "mango", "nectarine", "orange", "papaya", "quince" };
        for (int k = 0; k < ws.length; k++) words.put(ws[k], Integer.valueOf(ws[k].length()));
        System.out.println(words);

        Animal an = new Dog();
        System.out.println(an.speak() + " " + an.sound + " " + ((Dog) an).sound + " " + Animal.kind() + " " + Dog.kind());
        Token[] ts = { new Token(3), new Token(1) };
        Token[] tc = ts.clone();
        tc[0].v = 30;
        tc[1] = new Token(10);
        System.out.println(ts[0].v + " " + ts[1].v + " " + tc[1].v);
        try {
            Object r = new Token(1);
            ((Ledger) r).post();
        } catch (ClassCastException e) {
            System.out.println("cast refused");
        }
        StringBuffer sbuf = new StringBuffer("abc");
        sbuf.append(1).append('x').append(2.5).insert(0, "[").append(']').reverse();
        System.out.println(sbuf + " " + sbuf.length() + " " + sbuf.charAt(0) + " " + new String(sbuf));
    }
}
