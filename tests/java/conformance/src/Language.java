// Language features of Java 5 to 8 that compile to plain bytecode:
// default and static interface methods, generics with bridge methods,
// covariant returns, user Iterables, varargs, multi-catch, literals and
// the evaluation order the language fixes.
import java.util.Iterator;
import java.util.NoSuchElementException;

interface Greeter {
    String name();

    default String greet() {
        return "Hello, " + name() + suffix();
    }

    default String suffix() {
        return "!";
    }

    static Greeter of(final String n) {
        return new Greeter() {
            public String name() {
                return n;
            }
        };
    }
}

interface Loud extends Greeter {
    default String suffix() {
        return "!!!";
    }
}

interface Polite {
    default String greet() {
        return "Good day";
    }
}

class Both implements Loud, Polite {
    public String name() {
        return "both";
    }

    public String greet() {
        return Loud.super.greet() + " / " + Polite.super.greet();
    }
}

class Plain implements Greeter, Loud {
    public String name() {
        return "plain";
    }
}

abstract class Quiet implements Loud {
    public String suffix() {
        return ".";
    }
}

class QuietChild extends Quiet {
    public String name() {
        return "child";
    }
}

interface Counted {
    int size();

    default boolean isEmpty() {
        return size() == 0;
    }

    default int twice() {
        return size() * 2;
    }
}

class Bag extends java.util.ArrayList implements Counted {
}

interface Visitor<R> {
    R visitNum(int v);

    R visitAdd(Node a, Node b);
}

abstract class Node {
    abstract <R> R accept(Visitor<R> v);

    Node simplify() {
        return this;
    }
}

class Num extends Node {
    final int v;

    Num(int v) {
        this.v = v;
    }

    <R> R accept(Visitor<R> vis) {
        return vis.visitNum(v);
    }

    Num simplify() {
        return this;
    }
}

class Add extends Node {
    final Node a, b;

    Add(Node a, Node b) {
        this.a = a;
        this.b = b;
    }

    <R> R accept(Visitor<R> vis) {
        return vis.visitAdd(a, b);
    }

    Node simplify() {
        Node x = a.simplify(), y = b.simplify();
        if (x instanceof Num && y instanceof Num) return new Num(((Num) x).v + ((Num) y).v);
        return new Add(x, y);
    }
}

class Range implements Iterable {
    final int from, to, step;

    Range(int from, int to, int step) {
        this.from = from;
        this.to = to;
        this.step = step;
    }

    public Iterator iterator() {
        return new Iterator() {
            int next = from;

            public boolean hasNext() {
                return step > 0 ? next < to : next > to;
            }

            public Object next() {
                if (!hasNext()) throw new NoSuchElementException();
                int v = next;
                next += step;
                return v;
            }

            public void remove() {
                throw new UnsupportedOperationException();
            }
        };
    }
}

interface Ranked<T> {
    int rank(T other);
}

class Box<T extends Comparable> implements Ranked<Box<T>>, Comparable {
    final T value;

    Box(T value) {
        this.value = value;
    }

    public int rank(Box<T> o) {
        return value.compareTo(o.value);
    }

    public int compareTo(Object o) {
        return -rank((Box<T>) o);
    }

    static <U extends Comparable> Box<U> max(Box<U> a, Box<U> b) {
        return a.rank(b) >= 0 ? a : b;
    }
}

public class Language {
    private int secret = 7;
    private static String hidden = "h";

    private int peek() {
        return secret * 2;
    }

    class Inner {
        class Deeper {
            int reach() {
                return secret + peek() + hidden.length();
            }
        }

        int bump() {
            return secret++;
        }
    }

    static int sum(int... xs) {
        int s = 0;
        for (int x : xs) s += x;
        return xs.length * 1000 + s;
    }

    static String join(String sep, Object... parts) {
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < parts.length; i++) {
            if (i > 0) sb.append(sep);
            sb.append(parts[i]);
        }
        return sb.toString();
    }

    static StringBuilder order = new StringBuilder();

    static int t(int v) {
        order.append(v);
        return v;
    }

    public static void main(String[] args) {
        Greeter g = Greeter.of("Ann");
        Loud loud = new Loud() {
            public String name() {
                return "Bob";
            }
        };
        System.out.println(g.greet() + " | " + loud.greet() + " | " + new Both().greet());
        Greeter[] gs = { new Plain(), new QuietChild(), new Both() };
        for (Greeter each : gs) System.out.print(each.greet() + "|" + each.suffix() + " ");
        System.out.println();
        Bag bag = new Bag();
        Counted counted = bag;
        System.out.print(counted.isEmpty() + " " + counted.twice() + " ");
        bag.add("x");
        System.out.println(counted.isEmpty() + " " + counted.twice() + " " + bag.twice());
        Node expr = new Add(new Num(3), new Add(new Num(4), new Num(5)));
        String shown = expr.accept(new Visitor<String>() {
            public String visitNum(int v) {
                return String.valueOf(v);
            }

            public String visitAdd(Node a, Node b) {
                return "(" + a.accept(this) + "+" + b.accept(this) + ")";
            }
        });
        Integer value = expr.accept(new Visitor<Integer>() {
            public Integer visitNum(int v) {
                return v;
            }

            public Integer visitAdd(Node a, Node b) {
                return a.accept(this) + b.accept(this);
            }
        });
        Node simple = expr.simplify();
        System.out.println(shown + " = " + value + " simplified " + simple.getClass().getName() + " " + ((Num) simple).v);
        int total = 0;
        StringBuilder sb = new StringBuilder();
        for (Object io : new Range(10, 0, -3)) {
            int i = (Integer) io;
            sb.append(i).append(' ');
            total += i;
        }
        for (Object i : new Range(0, 3, 1)) sb.append('<').append(i).append('>');
        System.out.println(sb + "total " + total);
        Iterator it = new Range(0, 1, 1).iterator();
        it.next();
        try {
            it.next();
        } catch (NoSuchElementException e) {
            System.out.println("exhausted");
        }
        Box<String> a = new Box<String>("pear"), b = new Box<String>("apple");
        Comparable raw = a;
        Ranked<Box<String>> ranked = a;
        Ranked rawRanked = b;
        System.out.println(ranked.rank(b) + " " + rawRanked.rank(a));
        System.out.println(Box.max(a, b).value + " " + raw.compareTo(b) + " " + (new Box<Integer>(3).rank(new Box<Integer>(30)) < 0));
        try {
            rawRanked.rank("not a box");
        } catch (ClassCastException e) {
            System.out.println("bridge cast failed");
        }
        Language outer = new Language();
        Language.Inner inner = outer.new Inner();
        Language.Inner.Deeper deeper = inner.new Deeper();
        System.out.println(deeper.reach() + " " + inner.bump() + " " + deeper.reach() + " " + outer.secret);
        System.out.println(sum() + " " + sum(1) + " " + sum(1, 2, 3) + " " + sum(new int[] { 4, 5 }) + " " + join("-", "a", 1, 'c', 2.5, null) + " " + join(","));
        for (String s : new String[] { "12", "x", null }) {
            try {
                System.out.println(Integer.parseInt(s.trim()) * 2);
            } catch (NumberFormatException | NullPointerException e) {
                System.out.println("multi-catch " + e.getClass().getName());
            }
        }
        int bin = 0b1011_0110, oct = 0_17, hex = 0xFF_FF;
        long big = 1_000_000_000_000L;
        System.out.println(bin + " " + oct + " " + hex + " " + big + " " + 1e3 + " " + 0x1p4 + " " + 'A' + '\t' + " " + (int) '\u00ff' + " " + "tab\there" + " quote\"" + '\'');
        int[] arr = new int[5];
        int i = 0;
        arr[i++] = i++;
        arr[i] += ++i;
        i = 0;
        arr[t(1)] = t(2) + t(3) * t(4);
        int x = 10;
        x = x++ + x--;
        System.out.println(java.util.Arrays.toString(arr) + " " + order + " " + x + " " + i);
        order.setLength(0);
        int r = t(5) - t(6) / t(2) * (t(1) + t(0));
        System.out.println(r + " " + order);
        String s = null;
        s += "x";
        s += 1 + 2;
        s += 'c';
        System.out.println(s);
        char c = 'a';
        int ci = c + 1;
        char c2 = (char) ci;
        final char fc = 'b';
        char c3 = fc + 1;
        System.out.println(c2 + " " + c3 + " " + (char) (c + c3 - 'a') + " " + (c < c3));
        Object o = true ? 1 : 2.0;
        Object o2 = false ? 'a' : 98;
        long l = true ? 1 : 2L;
        System.out.println(o + " " + o2 + " " + l + " " + (true ? null : 0));
    }
}
