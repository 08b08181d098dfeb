// Field and call instructions run many times over receivers of changing
// classes: each instruction remembers the last receiver it met, so a
// receiver of another layout or class must still reach its own field or
// method, and a null one must still throw.
public class Sites {
    static class Base {
        int a = 1;
        int get() { return a; }
    }

    // Each subclass lays out further fields of other kinds after Base's.
    static class WithLong extends Base {
        long b = 1L << 40;
        WithLong() { a = 2; }
        int get() { return a + (int) (b >> 40); }
    }

    static class WithRef extends Base {
        Object c = "c";
        double d = 0.5;
        WithRef() { a = 3; }
        int get() { return a * 10 + c.toString().length(); }
    }

    static final class Leaf extends WithLong {
        float e = 1.5f;
        Leaf() { a = 4; }
        int get() { return super.get() + (int) e; }
    }

    interface Weighed {
        int weight();
    }

    static final class Light extends Base implements Weighed {
        public int weight() { return 1; }
    }

    static final class Heavy extends WithRef implements Weighed {
        public int weight() { return 100 + a; }
    }

    static int counter;
    static long total;

    static int readA(Base o) { return o.a; }

    static void bump(Base o, int by) { o.a += by; }

    static int call(Base o) { return o.get(); }

    static int weigh(Weighed w) { return w.weight(); }

    public static void main(String[] args) {
        Base[] mixed = { new Base(), new WithLong(), new WithRef(), new Leaf(), new Light(), new Heavy() };

        // One getfield and one putfield site over every layout, in turns
        // and in runs of one class.
        int sum = 0;
        for (int round = 0; round < 50; round++)
            for (int i = 0; i < mixed.length; i++) {
                Base o = mixed[(i * 5 + round) % mixed.length];
                bump(o, i);
                sum += readA(o);
            }
        for (Base o : mixed)
            for (int k = 0; k < 20; k++)
                sum += readA(o);
        Out.line("fields", sum);

        // The other fields of each layout keep their own values.
        WithLong wl = (WithLong) mixed[1];
        WithRef wr = (WithRef) mixed[2];
        Leaf leaf = (Leaf) mixed[3];
        for (int k = 0; k < 30; k++) {
            wl.b += k;
            wr.d *= 1.5;
            leaf.b -= k;
            leaf.e += 0.25f;
            wr.c = k % 2 == 0 ? "even" : "odd";
        }
        Out.line("long", wl.b);
        Out.line("double", wr.d);
        Out.line("leaf long", leaf.b);
        Out.line("float", leaf.e);
        Out.line("ref", (String) wr.c);

        // One virtual call site over every class, and two sites of the
        // same method that each see one class.
        int calls = 0;
        for (int round = 0; round < 40; round++)
            for (int i = 0; i < mixed.length; i++)
                calls = calls * 31 + call(mixed[(i + round) % mixed.length]);
        Base only1 = mixed[1], only2 = mixed[2];
        for (int k = 0; k < 40; k++) {
            calls += only1.get();
            calls += only2.get();
        }
        Out.line("calls", calls);

        // An interface site over classes from different branches.
        Weighed[] weighed = { new Light(), new Heavy(), new Light() };
        int weight = 0;
        for (int k = 0; k < 90; k++)
            weight += weigh(weighed[k % 3]);
        Out.line("weight", weight);

        // Statics read and written from a loop.
        for (int k = 0; k < 100; k++) {
            counter += k;
            total += counter;
        }
        Out.line("statics", total);

        // A null receiver at sites that have run many times already.
        Base[] withNull = { mixed[0], mixed[3], null };
        int caught = 0;
        for (int k = 0; k < 30; k++) {
            Base o = withNull[k % 3];
            try {
                sum += readA(o);
            } catch (NullPointerException e) {
                caught++;
            }
            try {
                bump(o, 1);
            } catch (NullPointerException e) {
                caught++;
            }
            try {
                calls += call(o);
            } catch (NullPointerException e) {
                caught++;
            }
        }
        try {
            weigh(null);
        } catch (NullPointerException e) {
            caught++;
        }
        Out.line("null receivers", caught);
        Out.line("after", sum + calls);
    }
}
