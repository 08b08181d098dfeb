// Interfaces, abstract classes, inner, nested, local and anonymous classes.
package fixture.old;

interface Shape {
    int SIDES = 0;
    String KIND = "shape";
    double area();
    int sides();
}

abstract class Polygon implements Shape, Cloneable {
    protected final int sides;
    Polygon(int sides) { this.sides = sides; }
    public int sides() { return sides; }
    public abstract double area();
    public Object copy() throws CloneNotSupportedException { return clone(); }
}

final class Square extends Polygon {
    private double side;
    Square(double side) {
        super(4);
        this.side = side;
    }
    public double area() { return side * side; }
}

public class Shapes {
    private int counter;
    private static long created;

    // Reaches the outer instance's private field through synthetic accessors.
    public class Counter {
        public int next() { return ++counter; }
    }

    public static class Registry {
        private Shape[] shapes = new Shape[4];
        private int size;

        public void add(Shape s) {
            if (size == shapes.length) {
                Shape[] grown = new Shape[size * 2];
                System.arraycopy(shapes, 0, grown, 0, size);
                shapes = grown;
            }
            shapes[size++] = s;
            created++;
        }

        public double total() {
            double sum = 0;
            for (int i = 0; i < size; i++)
                sum += shapes[i].area();
            return sum;
        }
    }

    public Shape circle(final double radius) {
        return new Shape() {
            public double area() { return Math.PI * radius * radius; }
            public int sides() { return SIDES; }
        };
    }

    public Runnable task(final int[] box) {
        class Bump implements Runnable {
            public void run() { box[0] += counter; }
        }
        return new Bump();
    }

    public static void main(String[] args) {
        Shapes s = new Shapes();
        Registry r = new Registry();
        r.add(new Square(2.5));
        r.add(s.circle(1));
        Shapes.Counter c = s.new Counter();
        c.next();
        System.out.println(r.total() + " " + c.next() + " " + created);
    }
}
