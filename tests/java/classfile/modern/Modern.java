// Generics, enums, lambdas, method references, string switches,
// try-with-resources, varargs and default methods.
package fixture.modern;

import java.io.Closeable;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Function;
import java.util.function.Supplier;

enum Planet {
    MERCURY(3.303e+23, 2.4397e6) {
        @Override String label() { return "hot"; }
    },
    EARTH(5.976e+24, 6.37814e6) {
        @Override String label() { return "home"; }
    };

    final double mass;
    final double radius;

    Planet(double mass, double radius) {
        this.mass = mass;
        this.radius = radius;
    }

    abstract String label();
}

interface Greeter {
    String name();
    default String greet() { return "Hello, " + name(); }
    static Greeter of(String n) { return () -> n; }
}

@Deprecated
public class Modern<T extends Comparable<T>> implements Greeter {
    private final List<T> items = new ArrayList<>();

    public String name() { return "modern"; }

    @SafeVarargs
    public final void addAll(T... values) {
        for (T v : values)
            items.add(v);
    }

    public T max() {
        T best = null;
        for (T v : items)
            if (best == null || v.compareTo(best) > 0)
                best = v;
        return best;
    }

    static int classify(String word) {
        switch (word) {
        case "alpha": return 1;
        case "beta": return 2;
        case "Aa": return 3;
        case "BB": return 4;  // same hash code as "Aa"
        default: return 0;
        }
    }

    static String describe(Planet p) {
        switch (p) {
        case MERCURY: return "first";
        case EARTH: return "third";
        }
        return "?";
    }

    static int read(Closeable c) {
        try (Closeable r = c) {
            return 1;
        } catch (IOException e) {
            return -1;
        }
    }

    static <A, B> List<B> map(List<A> in, Function<? super A, ? extends B> f) {
        List<B> out = new ArrayList<>();
        in.forEach(a -> out.add(f.apply(a)));
        return out;
    }

    public static void main(String[] args) {
        Modern<Integer> m = new Modern<>();
        m.addAll(3, 9, 4);
        Supplier<String> s = m::greet;
        long base = 40L;
        Function<Integer, Long> plus = i -> i + base;
        List<Long> longs = map(java.util.Arrays.asList(1, 2), plus);
        System.out.println(m.max() + s.get() + classify("BB") + describe(Planet.EARTH) + longs
            + read(() -> { }) + Greeter.of("x").greet() + Planet.MERCURY.label());
    }
}
