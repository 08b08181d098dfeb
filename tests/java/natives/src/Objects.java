// Object and Class services, where the library agrees with Java SE: class
// names, clone, forName, newInstance, the class relations and identity
// hashes.
public class Objects {
    static void show(String label, Object value) {
        System.out.println(label + " -> " + value);
    }

    static class Plain {
    }

    static class Copyable implements Cloneable {
        int x = 7;
        int[] shared = { 1 };

        Copyable copy() throws CloneNotSupportedException {
            return (Copyable) clone();
        }
    }

    static class NotCopyable {
        Object copy() throws CloneNotSupportedException {
            return clone();
        }
    }

    static abstract class Shape {
    }

    interface Marker {
    }

    enum Suit {
        CLUBS, HEARTS {
            int rank() {
                return 2;
            }
        };

        int rank() {
            return 1;
        }
    }

    enum Other {
        ONE
    }

    static class OnlyWithArgument {
        OnlyWithArgument(int x) {
        }
    }

    public static void main(String[] args) throws Exception {
        show("names", new String[0].getClass().getName() + " " + new int[0].getClass().getName() + " "
            + new int[0][0].getClass().getName() + " " + new Plain().getClass().getName() + " "
            + "s".getClass().getName() + " " + int.class.getName() + " "
            + new Object[0].getClass().getName() + " " + new boolean[0].getClass().getName());

        int[] a = { 1, 2, 3 };
        int[] b = (int[]) a.clone();
        show("int[] clone", (a != b) + " " + b.length + " " + b[0] + b[1] + b[2] + " "
            + (System.identityHashCode(a) != System.identityHashCode(b)));
        String[] s = { "x", null };
        Object[] t = (Object[]) s.clone();
        show("String[] clone", t.getClass().getName() + " " + t[0] + " " + t[1] + " " + (t[0] == s[0]));
        Copyable c = new Copyable();
        Copyable d = c.copy();
        show("Cloneable", (c != d) + " " + d.x + " " + (c.shared == d.shared) + " " + (d.getClass() == Copyable.class));
        try {
            new NotCopyable().copy();
        } catch (CloneNotSupportedException e) {
            show("not Cloneable", e);
        }

        show("forName", (Class.forName("java.util.Vector") == java.util.Vector.class) + " "
            + (Class.forName("[Ljava.lang.String;") == String[].class) + " " + Class.forName("[I").getName() + " "
            + (Class.forName("Objects$Plain") == Plain.class));
        try {
            Class.forName("no.Such");
        } catch (ClassNotFoundException e) {
            show("forName no.Such", e);
        }
        show("newInstance", Plain.class.newInstance().getClass().getName() + " "
            + Class.forName("java.util.Vector").newInstance().getClass().getName());
        Class[] refused = { Shape.class, Marker.class, int[].class, OnlyWithArgument.class };
        for (int i = 0; i < refused.length; i++) {
            try {
                refused[i].newInstance();
                show("newInstance " + refused[i].getName(), "made");
            } catch (InstantiationException e) {
                show("newInstance " + refused[i].getName(), "InstantiationException");
            }
        }

        show("isInstance", String.class.isInstance("x") + " " + Object.class.isInstance(new int[0]) + " "
            + String.class.isInstance(null) + " " + Comparable.class.isInstance("x") + " "
            + Object[].class.isInstance(new String[0]) + " " + int[].class.isInstance(new long[0]));
        show("isAssignableFrom", Object.class.isAssignableFrom(String.class) + " "
            + String.class.isAssignableFrom(Object.class) + " " + Object[].class.isAssignableFrom(String[].class)
            + " " + Comparable.class.isAssignableFrom(Integer.class) + " " + int.class.isAssignableFrom(int.class));
        try {
            Object.class.isAssignableFrom(null);
        } catch (NullPointerException e) {
            show("isAssignableFrom null", "NullPointerException");
        }
        show("isInterface isArray", Marker.class.isInterface() + " " + Plain.class.isInterface() + " "
            + int[].class.isArray() + " " + Object.class.isArray() + " " + int.class.isArray());
        show("component", int.class.getComponentType() + " " + int[].class.getComponentType() + " "
            + String[][].class.getComponentType().getName() + " " + String.class.getComponentType());
        show("superclass", Marker.class.getSuperclass() + " " + int.class.getSuperclass() + " "
            + Object.class.getSuperclass() + " " + int[].class.getSuperclass().getName() + " "
            + String[].class.getSuperclass().getName() + " " + Integer.class.getSuperclass().getName());

        Suit h = Suit.HEARTS;
        show("enum", h + " " + h.name() + " " + h.ordinal() + " " + h.rank() + " " + Suit.CLUBS.rank() + " "
            + (h.getDeclaringClass() == Suit.class) + " " + (h.getClass() == Suit.class) + " "
            + h.compareTo(Suit.CLUBS) + " " + Suit.CLUBS.compareTo(h) + " " + h.equals(Suit.HEARTS) + " "
            + (h.hashCode() == System.identityHashCode(h)) + " " + Suit.values().length + " "
            + Suit.values()[1]);
        try {
            ((Comparable) Suit.CLUBS).compareTo(Other.ONE);
        } catch (ClassCastException e) {
            show("enum compareTo other", "ClassCastException");
        }

        Plain p = new Plain();
        show("identityHashCode", System.identityHashCode(null) + " " + (System.identityHashCode(p) == p.hashCode())
            + " " + (System.identityHashCode(p) == System.identityHashCode(p)) + " "
            + ("text".hashCode() == System.identityHashCode("text")));
        Runtime r = Runtime.getRuntime();
        show("memory", (r.freeMemory() <= r.totalMemory()) + " " + (r.totalMemory() > 0));
        long t0 = System.currentTimeMillis();
        long n0 = System.nanoTime();
        show("clocks", (t0 > 1500000000000L) + " " + (System.nanoTime() >= n0));
    }
}
