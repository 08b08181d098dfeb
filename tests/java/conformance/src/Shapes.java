// Interfaces, abstract classes, overriding and overloading, super calls,
// and inner, anonymous, local and static nested classes.
interface Shape {
    double area();
    String name();
}

interface Scalable {
    Shape scaled(int k);
}

abstract class Base implements Shape {
    static int created;
    protected final int id;

    Base() {
        id = ++created;
    }

    public String name() {
        return getClass().getName() + "#" + id;
    }

    public String toString() {
        return name() + " area=" + area();
    }

    abstract int sides();

    String describe() {
        return "base(" + sides() + ")";
    }
}

class Rect extends Base implements Scalable {
    final int w, h;

    Rect(int w, int h) {
        this.w = w;
        this.h = h;
    }

    public double area() {
        return w * h;
    }

    int sides() {
        return 4;
    }

    public Shape scaled(int k) {
        return new Rect(w * k, h * k);
    }

    String describe() {
        return "rect:" + super.describe();
    }
}

class Square extends Rect {
    Square(int s) {
        super(s, s);
    }

    public String name() {
        return "Square[" + w + "]";
    }

    String describe() {
        return "square:" + super.describe();
    }
}

class Circle extends Base {
    final int r;

    Circle(int r) {
        this.r = r;
    }

    public double area() {
        return 3 * r * r;
    }

    int sides() {
        return 0;
    }
}

public class Shapes {
    private int counter = 100;

    class Ticker {
        int tick() {
            return ++counter;
        }
    }

    static class Pair {
        final Object a, b;

        Pair(Object a, Object b) {
            this.a = a;
            this.b = b;
        }

        public boolean equals(Object o) {
            if (!(o instanceof Pair)) return false;
            Pair p = (Pair) o;
            return a.equals(p.a) && b.equals(p.b);
        }

        public int hashCode() {
            return a.hashCode() * 31 + b.hashCode();
        }

        public String toString() {
            return "(" + a + ", " + b + ")";
        }
    }

    static String kind(Object o) { return "object"; }
    static String kind(String s) { return "string"; }
    static String kind(Integer i) { return "integer"; }
    static String kind(int i) { return "int"; }
    static String kind(long l) { return "long"; }
    static String kind(double d) { return "double"; }
    static String kind(Object... os) { return "varargs" + os.length; }

    interface Op {
        int apply(int a, int b);
    }

    public static void main(String[] args) {
        Shape[] shapes = { new Rect(2, 3), new Square(4), new Circle(2), new Rect(1, 1).scaled(5) };
        double total = 0;
        for (Shape s : shapes) {
            System.out.println(s + " / " + ((Base) s).describe() + " scalable=" + (s instanceof Scalable));
            total += s.area();
        }
        System.out.println("total " + total + " created " + Base.created);
        Shapes outer = new Shapes();
        Shapes.Ticker t1 = outer.new Ticker();
        Ticker t2 = outer.new Ticker();
        t1.tick();
        t2.tick();
        System.out.println("counter " + outer.counter + " " + t1.tick());
        final int base = 7;
        Op add = new Op() {
            public int apply(int a, int b) { return a + b + base; }
        };
        Op mul = new Op() {
            int calls;
            public int apply(int a, int b) { calls++; return a * b * calls; }
        };
        System.out.println(add.apply(1, 2) + " " + mul.apply(3, 4) + " " + mul.apply(3, 4));
        class Local implements Comparable {
            final int v;
            Local(int v) { this.v = v; }
            public int compareTo(Object o) { return v - ((Local) o).v; }
            public String toString() { return "L" + v + "+" + base; }
        }
        Object[] locals = { new Local(3), new Local(1), new Local(2) };
        java.util.Arrays.sort(locals);
        System.out.println(java.util.Arrays.toString(locals));
        Pair p = new Pair("a", Integer.valueOf(1));
        System.out.println(p + " " + p.equals(new Pair("a", 1)) + " " + (p.hashCode() == new Pair("a", 1).hashCode()) + " " + p.equals("a"));
        Object o = "text";
        Integer boxed = 5;
        System.out.println(kind(o) + " " + kind("s") + " " + kind(boxed) + " " + kind(5) + " " + kind(5L) + " " + kind(5f) + " " + kind('c') + " " + kind() + " " + kind(1, 2) + " " + kind((Object) null));
        Base anon = new Base() {
            public double area() { return 0.5; }
            int sides() { return 3; }
            public String name() { return "tri"; }
        };
        System.out.println(anon + " " + anon.describe() + " " + anon.id);
        System.out.println(new Square(2).getClass().getSuperclass().getName() + " " + Shapes.Pair.class.getName() + " " + anon.getClass().getName() + " " + new Local(0).getClass().getName());
        Shape s = shapes[1];
        Rect r = (Rect) s;
        try {
            Circle c = (Circle) s;
            System.out.println(c);
        } catch (ClassCastException e) {
            System.out.println("not a circle " + r.w);
        }
    }
}
