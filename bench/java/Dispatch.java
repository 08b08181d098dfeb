// Virtual and interface calls: a mixed array of shapes updated and queried
// through an abstract class and through an interface, as game entities are.
public class Dispatch {
    interface Scorer {
        int score(int tick);
    }

    abstract static class Shape implements Scorer {
        int x, y;

        abstract int area();

        void move(int dx, int dy) {
            x += dx;
            y += dy;
        }

        public int score(int tick) {
            return area() + tick;
        }
    }

    static final class Box extends Shape {
        int w, h;

        Box(int w, int h) {
            this.w = w;
            this.h = h;
        }

        int area() {
            return w * h;
        }
    }

    static final class Disc extends Shape {
        int r;

        Disc(int r) {
            this.r = r;
        }

        int area() {
            return 3 * r * r;
        }

        public int score(int tick) {
            return r + tick * 2;
        }
    }

    static class Dot extends Shape {
        int area() {
            return 1;
        }

        void move(int dx, int dy) {
            x += dx * 2;
            y -= dy;
        }
    }

    public static void main(String[] args) {
        int ticks = args.length > 0 ? Integer.parseInt(args[0]) : 30000;
        Shape[] shapes = new Shape[96];
        for (int i = 0; i < shapes.length; i++) {
            switch (i % 3) {
            case 0: shapes[i] = new Box(i % 7 + 1, i % 5 + 1); break;
            case 1: shapes[i] = new Disc(i % 9 + 1); break;
            default: shapes[i] = new Dot(); break;
            }
        }
        Scorer[] scorers = shapes;
        int check = 0;
        for (int t = 0; t < ticks; t++) {
            for (int i = 0; i < shapes.length; i++) {
                Shape s = shapes[i];
                s.move(t & 3, i & 1);
                check += s.area();
                check ^= scorers[(i + t) % scorers.length].score(t);
            }
        }
        for (int i = 0; i < shapes.length; i++) {
            check = check * 31 + shapes[i].x + shapes[i].y;
        }
        System.out.println("checksum " + check);
    }
}
