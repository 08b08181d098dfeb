// The library's own System, Runtime and Class rules: arraycopy's checks and
// texts, the reported memory figures, forName with slashes and after a
// failed initialiser, newInstance running the initialiser and then the
// constructor, the property table, and one console for both streams.
public class RuntimeRules {
    static void show(String label, Object value) {
        System.out.println(label + " -> " + value);
    }

    // The first line of a throwable's text: an initialiser's failure
    // carries the stack lines of its cause, which name this file's lines.
    static String first(Throwable t) {
        String text = t.toString();
        int end = text.indexOf('\n');
        return end < 0 ? text : text.substring(0, end);
    }

    static String list(int[] a) {
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < a.length; i++)
            b.append(i > 0 ? "," : "").append(a[i]);
        return b.append(']').toString();
    }

    static void copy(String label, Object src, int srcPos, Object dst, int dstPos, int length) {
        try {
            System.arraycopy(src, srcPos, dst, dstPos, length);
            show("arraycopy " + label, "copied");
        } catch (RuntimeException e) {
            show("arraycopy " + label, e);
        }
    }

    static class Bad {
        static int value = fail();

        static int fail() {
            throw new RuntimeException("boom");
        }
    }

    static class Lazy {
        static {
            System.out.println("Lazy <clinit>");
        }

        Lazy() {
            System.out.println("Lazy <init>");
        }
    }

    static class Secret {
        private Secret() {
            System.out.println("Secret <init>");
        }
    }

    static class Throwing {
        public Throwing() {
            throw new IllegalStateException("from the constructor");
        }
    }

    static class BadInit {
        static {
            if (true)
                throw new IllegalStateException("init");
        }
    }

    static abstract class Shape {
    }

    static class OnlyWithArgument {
        OnlyWithArgument(int x) {
        }
    }

    public static void main(String[] args) throws Exception {
        int[] four = { 1, 2, 3, 4 };
        copy("empty at end", four, 4, new int[4], 0, 0);
        copy("past the end", four, 5, new int[4], 0, 0);
        copy("destination short", four, 0, new int[2], 0, 3);
        copy("destination negative", four, 0, new int[4], -1, 1);
        copy("negative length", four, 0, new int[4], 0, -1);
        copy("int to long", four, 0, new long[4], 0, 1);
        copy("byte to boolean", new byte[1], 0, new boolean[1], 0, 1);
        copy("String to int", "text", 0, four, 0, 1);
        copy("null source", null, 0, four, 0, 0);
        copy("null destination", four, 0, null, 0, 0);
        int[] up = { 1, 2, 3, 4 };
        System.arraycopy(up, 0, up, 1, 3);
        int[] down = { 1, 2, 3, 4 };
        System.arraycopy(down, 1, down, 0, 3);
        show("overlap", list(up) + " " + list(down));
        Object[] mixed = { "a", new Integer(1), "c" };
        String[] target = { "x", "y", "z" };
        copy("Integer into String[]", mixed, 0, target, 0, 3);
        show("String[] untouched", target[0] + target[1] + target[2]);
        Object[] strings = { "a", null, "c" };
        copy("Strings into String[]", strings, 0, target, 0, 3);
        show("String[] now", target[0] + target[1] + target[2]);
        copy("int[][] into Object[]", new int[][] { { 1 } }, 0, new Object[1], 0, 1);
        copy("String[] into Integer[]", new String[] { "s" }, 0, new Integer[1], 0, 1);
        copy("Object[] into int[][]", new Object[] { new int[0] }, 0, new int[1][], 0, 1);

        Runtime r = Runtime.getRuntime();
        show("totalMemory", String.valueOf(r.totalMemory()) + " " + String.valueOf(r.maxMemory()));
        // A collection may come at the start of any slice; yielding first
        // lets it happen before the first reading, and from then on nothing
        // but the kept objects is allocated, so none can change the count.
        Object[] keep = new Object[1000];
        Thread.yield();
        long before = r.freeMemory();
        for (int i = 0; i < keep.length; i++)
            keep[i] = new Object();
        long after = r.freeMemory();
        show("1000 objects", String.valueOf(before - after));
        // One instruction makes them all, so even a collection at every
        // slice stays cheap.
        Object[][] many = new Object[500000][0];
        show("500000 arrays", String.valueOf(r.freeMemory()) + " " + many.length);
        many = null;

        show("forName", (Class.forName("java/util/Vector") == Class.forName("java.util.Vector")) + " "
            + Class.forName("[Ljava/lang/String;").getName());
        String[] names = { "RuntimeRules$Bad", "RuntimeRules$Bad", "RuntimeRules.Bad", "" };
        for (int i = 0; i < names.length; i++) {
            try {
                Class.forName(names[i]);
                show("forName \"" + names[i] + "\"", "loaded");
            } catch (Throwable t) {
                show("forName \"" + names[i] + "\"", first(t));
            }
        }
        try {
            show("Bad.value", String.valueOf(Bad.value));
        } catch (Throwable t) {
            show("Bad.value", t);
        }
        try {
            Class.forName(null);
        } catch (NullPointerException e) {
            show("forName null", e);
        }

        Class lazy = Lazy.class;
        show("newInstance", "starting");
        Object made = lazy.newInstance();
        show("newInstance", made.getClass().getName() + " " + (lazy.newInstance() != made));
        show("private constructor", Secret.class.newInstance().getClass().getName());
        Class[] refused = { Shape.class, Runnable.class, int[].class, int.class, OnlyWithArgument.class,
            BadInit.class, BadInit.class, Throwing.class };
        for (int i = 0; i < refused.length; i++) {
            try {
                refused[i].newInstance();
                show("newInstance " + refused[i].getName(), "made");
            } catch (Throwable t) {
                show("newInstance " + refused[i].getName(), first(t));
            }
        }

        show("getProperty", System.getProperty("microedition.configuration") + " "
            + System.getProperty("no.such.key") + " " + System.getProperty("no.such.key", "fallback"));
        try {
            System.getProperty(null);
        } catch (NullPointerException e) {
            show("getProperty null", e);
        }

        System.err.println("err line");
        System.out.println("out line");
        System.err.print("err ");
        System.out.print("then out");
        System.err.write('\n');
        byte[] raw = { 'r', 'a', 'w', (byte) 0xff, '\n' };
        System.out.write(raw, 0, raw.length);
        System.out.write(raw, 1, 0);
        try {
            System.out.flush();
            new zrv.vm.Console(1).write(raw, 3, 3);
        } catch (IndexOutOfBoundsException e) {
            show("console range", e);
        }
        show("checkError", String.valueOf(System.out.checkError()));
    }
}
