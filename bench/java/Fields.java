// Field-heavy code: particles with many instance fields stepped each frame,
// with static counters and bounds, the way sprite state is kept in games.
public class Fields {
    static int bounced;
    static int width = 320;
    static int height = 240;

    static final class Particle {
        int x, y, vx, vy, life, color, age;
        Particle next;

        void step() {
            x += vx;
            y += vy;
            if (x < 0 || x >= width) {
                vx = -vx;
                x += vx;
                bounced++;
            }
            if (y < 0 || y >= height) {
                vy = -vy;
                y += vy;
                bounced++;
            }
            vy += 1;
            age++;
            life--;
            color = (color + age) & 0xffffff;
        }
    }

    public static void main(String[] args) {
        int frames = args.length > 0 ? Integer.parseInt(args[0]) : 60000;
        Particle head = null;
        for (int i = 0; i < 200; i++) {
            Particle p = new Particle();
            p.x = (i * 37) % width;
            p.y = (i * 91) % height;
            p.vx = i % 7 - 3;
            p.vy = i % 5 - 2;
            p.life = 1000 + i;
            p.color = i * 1234567;
            p.next = head;
            head = p;
        }
        int check = 0;
        for (int f = 0; f < frames; f++) {
            for (Particle p = head; p != null; p = p.next) {
                p.step();
                if (p.life <= 0) {
                    p.life = 1000;
                    p.vy = -(p.vy & 7);
                }
                check += p.x ^ p.y;
            }
        }
        for (Particle p = head; p != null; p = p.next) {
            check = check * 31 + p.color + p.age;
        }
        System.out.println("checksum " + (check + bounced));
    }
}
