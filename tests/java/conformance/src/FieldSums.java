// Counters and accumulators as games keep them: fields of this updated in
// place (this.score += points, this.ticks++, of every kind), and int sums
// stored into locals of every number (total = total + step), wrapping at the
// ends of the int range. Long loops, so that some steps run one by one at
// the end of a time slice; a null receiver fails where the field is read.
public class FieldSums {
    int score;
    long ticks;
    float speed = 1.5f;
    double distance;
    byte lives = 3;
    char grade = 'A';
    short level;
    String name = "p";
    FieldSums next;

    void update(int points) {
        this.score += points;
        this.ticks++;
        this.speed *= 1.25f;
        this.distance += this.speed;
        this.lives -= 1;
        this.grade += 1;
        this.level += points;
        this.name += this.lives;
    }

    // Sums stored into locals 0 to 3 and above, from locals and constants.
    static int sums(int a, int b, int c, int d) {
        int e = a + b;
        int f = e + c;
        a = f + d;
        b = a + e;
        c = b + 2147483647;
        d = c + a;
        int g = d + b;
        int h = g + 1;
        h = h + h;
        return a ^ b ^ c ^ d ^ e ^ f ^ g ^ h;
    }

    public static void main(String[] args) {
        FieldSums p = new FieldSums();
        for (int i = 0; i < 6; i++)
            p.update(i * 1000);
        System.out.println(p.score + " " + p.ticks + " " + p.speed + " " + p.distance + " " + p.lives + " "
            + (int) p.grade + " " + p.level + " " + p.name);
        FieldSums q = new FieldSums();
        for (int i = 0; i < 300000; i++) {
            q.score += i;
            q.ticks += q.score;
            q.level += 7;
        }
        System.out.println(q.score + " " + q.ticks + " " + q.level);

        int[] edges = { 0, 1, -1, 2147483647, -2147483648, 65536, -7 };
        long mix = 0;
        for (int i = 0; i < edges.length; i++)
            for (int j = 0; j < edges.length; j++)
                mix = mix * 31 + sums(edges[i], edges[j], edges[(i + j) % edges.length], i - j);
        System.out.println("sums " + mix);
        int total = 0, step = 3;
        for (int i = 0; i < 1000000; i++) {
            total = total + step;
            step = step + i;
        }
        System.out.println("total " + total + " " + step);
        try {
            p.next.update(1);
        } catch (NullPointerException e) {
            System.out.println("no next");
        }
    }
}
