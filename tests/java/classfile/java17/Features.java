// Records, sealed types, switch expressions, text blocks and patterns.
package fixture.java17;

public class Features {
    public sealed interface Shape permits Circle, Rect {}
    public record Circle(double r) implements Shape {}
    public record Rect(long w, long h) implements Shape {
        public Rect {
            if (w < 0 || h < 0) throw new IllegalArgumentException("negative");
        }
    }

    static double area(Shape s) {
        if (s instanceof Circle c)
            return Math.PI * c.r() * c.r();
        Rect r = (Rect) s;
        return r.w() * r.h();
    }

    static long weight(String unit) {
        return switch (unit) {
            case "g" -> 1L;
            case "kg", "KG" -> 1000L;
            default -> {
                long w = unit.length() * 7L;
                yield w;
            }
        };
    }

    static String shout(Object o) {
        if (o instanceof String text && !text.isEmpty())
            return text.toUpperCase() + "!";
        var parts = """
            first line
              second "line"
            tiếng Việt
            """;
        return parts + o;
    }

    public static void main(String[] args) {
        System.out.println(area(new Circle(1)) + area(new Rect(2, 3)) + weight("kg") + shout("hi") + shout(4));
    }
}
