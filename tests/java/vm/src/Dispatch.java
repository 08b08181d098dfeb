// Virtual, interface, super and private dispatch, overloads and field
// hiding, with call sites that alternate between receiver classes.
public class Dispatch {
    interface Shape {
        int area();
        String name();
    }

    interface Named {
        String name();
    }

    static abstract class Base implements Shape {
        int x = 1;
        static String kind() { return "Base.kind"; }
        public String name() { return "base"; }
        String who() { return "Base.who"; }
        String callWho() { return who(); }
        private String secret() { return "Base.secret"; }
        String askSecret() { return secret(); }
    }

    static class Square extends Base implements Named {
        int x = 2;
        final int side;
        Square(int side) { this.side = side; }
        public int area() { return side * side; }
        public String name() { return "square"; }
        String who() { return "Square.who"; }
        static String kind() { return "Square.kind"; }
        private String secret() { return "Square.secret"; }
        String superName() { return super.name(); }
        int baseX() { return super.x; }
    }

    static class Cube extends Square {
        Cube(int side) { super(side); }
        public int area() { return 6 * super.area(); }
        String who() { return "Cube.who"; }
        String superWho() { return super.who(); }
    }

    static class Circle extends Base {
        final int r;
        Circle(int r) { this.r = r; }
        public int area() { return 3 * r * r; }
    }

    static String over(int v) { return "int"; }
    static String over(long v) { return "long"; }
    static String over(double v) { return "double"; }
    static String over(Object v) { return "Object"; }
    static String over(String v) { return "String"; }
    static String over(Base v) { return "Base"; }
    static String over(Square v) { return "Square"; }

    static long mix(int a, long b, double c, int d) {
        return a + b + (long) c + d;
    }

    long wideArgs(long a, double b, long c) {
        return a * 100 + (long) b * 10 + c;
    }

    public static void main(String[] args) {
        Shape[] shapes = { new Square(2), new Circle(1), new Cube(3), new Square(5), new Circle(2) };
        int total = 0;
        for (int k = 0; k < shapes.length; k++) {
            Shape s = shapes[k];
            Out.line(s.name(), s.area());
            total += s.area();
        }
        Out.line("total", total);
        Base b = new Cube(1);
        Out.line("virtual who", b.callWho());
        Out.line("private from base", b.askSecret());
        Out.line("static by type", Base.kind());
        Out.line("static sub", Square.kind());
        Square sq = new Cube(2);
        Out.line("super.name", sq.superName());
        Out.line("super.who", ((Cube) sq).superWho());
        Out.line("field by Square", sq.x);
        Out.line("field by Base", ((Base) sq).x);
        Out.line("super.x", sq.baseX());
        Named n = sq;
        Out.line("via Named", n.name());
        Object o = sq;
        Out.line("over Object", over(o));
        Out.line("over Base", over((Base) sq));
        Out.line("over Square", over(sq));
        Out.line("over String", over("s"));
        Out.line("over int", over(1));
        Out.line("over long", over(1L));
        Out.line("over double", over(1.0));
        Out.line("over char widens", over('c'));
        Out.line("mix", mix(1, 20000000000L, 3.9, 4));
        Out.line("wideArgs", new Dispatch().wideArgs(7, 8.5, 9));
        Runnable r = new Runnable() {
            public void run() {
                Out.line("anonymous run");
            }
        };
        r.run();
        int flips = 0;
        for (int k = 0; k < 100; k++)
            flips += shapes[k % 2].area();
        Out.line("alternating site", flips);
    }
}
