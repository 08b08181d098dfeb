// Reflection by the library's own rules: methods found by name and
// parameter types (public ones through superclasses and interfaces), calls
// that dispatch like invokevirtual, exceptions that reach the caller
// unwrapped, fields read with fresh boxes, the texts of each failure, array
// dimensions and lengths, and the heap and frame limits.
import java.lang.reflect.Array;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

public class ReflectRules {
    interface Named {
        String label();
    }

    static abstract class Base implements Named {
        public String label() { return "base"; }
        public String who() { return "Base.who"; }
        private String secret() { return "Base.secret"; }
        String hidden() { return "hidden"; }
    }

    static class Derived extends Base {
        public String who() { return "Derived.who"; }
        private String secret() { return "Derived.secret"; }
    }

    static class Plain {
        public int count = 3;
        public static long total = 9;
        static final String TAG = "tag";
        char letter = 'x';
    }

    static class Empty {
    }

    static class Late {
        static int value;
        static {
            System.out.println("Late initialised");
            value = 41;
        }
        public static int next() { return ++value; }
    }

    static class LateField {
        static int seen = 5;
        static {
            System.out.println("LateField initialised");
        }
    }

    enum Colour { RED, GREEN }

    public static void thrower() {
        throw new IllegalStateException("from the target");
    }

    public static int depth;

    public static void recurse() throws Exception {
        depth++;
        ReflectRules.class.getMethod("recurse").invoke(null);
    }

    static void line(String label, Object value) {
        System.out.println(label + ": " + value);
    }

    static void fails(String label, Throwable t) {
        System.out.println(label + ": " + t.getClass().getName() + " " + t.getMessage());
    }

    public static void main(String[] args) throws Exception {
        // Lookup.
        Method ts = Empty.class.getMethod("toString");
        line("toString declared by", ts.getDeclaringClass().getName());
        line("toString text", ts);
        Method label = Derived.class.getMethod("label");
        line("label declared by", label.getDeclaringClass().getName());
        line("interface method through superclass", Derived.class.getMethod("label").getName());
        try {
            Base.class.getMethod("hidden");
        } catch (NoSuchMethodException e) {
            fails("getMethod of a package method", e);
        }
        line("getDeclaredMethod of a package method", Base.class.getDeclaredMethod("hidden").getName());
        try {
            Base.class.getDeclaredMethod("<init>");
        } catch (NoSuchMethodException e) {
            fails("<init>", e);
        }
        try {
            Late.class.getMethod("<clinit>", new Class[] { null });
        } catch (NullPointerException e) {
            fails("<clinit> with a null type", e);
        }
        try {
            Late.class.getMethod("<clinit>");
        } catch (NoSuchMethodException e) {
            fails("<clinit>", e);
        }
        try {
            Base.class.getMethod("who", new Class[] { int.class, String.class, int[].class });
        } catch (NoSuchMethodException e) {
            fails("no such parameters", e);
        }
        line("method equality", Derived.class.getMethod("label").equals(Base.class.getMethod("label"))
            + " " + Derived.class.getMethod("who").equals(Base.class.getMethod("who")));

        // Invocation.
        Derived d = new Derived();
        line("virtual dispatch", Base.class.getMethod("who").invoke(d));
        line("private does not dispatch", Base.class.getDeclaredMethod("secret").invoke(d));
        line("interface method", Named.class.getMethod("label").invoke(d));
        line("static initialises first", Late.class.getMethod("next").invoke(null));
        try {
            ReflectRules.class.getMethod("thrower").invoke(null);
        } catch (IllegalStateException e) {
            fails("target exception arrives unwrapped", e);
        }
        try {
            Base.class.getMethod("who").invoke("not a Base");
        } catch (IllegalArgumentException e) {
            fails("unrelated receiver", e);
        }
        try {
            Base.class.getMethod("who").invoke(null);
        } catch (NullPointerException e) {
            fails("null receiver", e);
        }
        try {
            Base.class.getMethod("who").invoke(d, "extra");
        } catch (IllegalArgumentException e) {
            fails("one argument too many", e);
        }
        try {
            ReflectWidening.class.getMethod("i", int.class).invoke(null, (Object) null);
        } catch (IllegalArgumentException e) {
            fails("null for an int", e);
        }
        line("modifiers of who", Modifier.toString(Base.class.getMethod("who").getModifiers()));

        // Fields.
        Plain p = new Plain();
        Field count = Plain.class.getDeclaredField("count");
        Object first = count.get(p), second = count.get(p);
        line("int field boxes", first + " " + second + " same box " + (first == second));
        line("field text", count);
        line("static field", Plain.class.getDeclaredField("total").get(null) + " "
            + Plain.class.getDeclaredField("total").getLong(null) + " "
            + Plain.class.getDeclaredField("total").getDouble(null));
        line("char field as int", Plain.class.getDeclaredField("letter").getInt(p));
        try {
            Plain.class.getDeclaredField("letter").getShort(p);
        } catch (IllegalArgumentException e) {
            fails("char field as short", e);
        }
        try {
            count.get("other");
        } catch (IllegalArgumentException e) {
            fails("unrelated object", e);
        }
        line("static field initialises", LateField.class.getDeclaredField("seen").getInt(null));
        Field[] fields = Plain.class.getDeclaredFields();
        StringBuilder names = new StringBuilder();
        for (int i = 0; i < fields.length; i++)
            names.append(fields[i].getName()).append(i + 1 < fields.length ? "," : "");
        line("declared fields", names);
        line("fields of an empty class", Empty.class.getDeclaredFields().length);
        line("inherited public field", Plain.class.getField("count").getName());
        try {
            Plain.class.getField("letter");
        } catch (NoSuchFieldException e) {
            fails("package field through getField", e);
        }

        // Arrays and modifiers.
        line("length of long[0]", Array.getLength(new long[0]));
        try {
            Array.getLength("text");
        } catch (IllegalArgumentException e) {
            fails("length of a String", e);
        }
        int[][] grid = (int[][]) Array.newInstance(int.class, new int[] { 2, 3 });
        line("2x3 grid", grid.length + "x" + grid[1].length + " " + grid.getClass().getName());
        try {
            Array.newInstance(int.class, new int[0]);
        } catch (IllegalArgumentException e) {
            fails("no dimensions", e);
        }
        try {
            Array.newInstance(int.class, new int[256]);
        } catch (IllegalArgumentException e) {
            fails("256 dimensions", e);
        }
        try {
            Array.newInstance(int.class, new int[] { 1, -2 });
        } catch (NegativeArraySizeException e) {
            fails("negative dimension", e);
        }
        try {
            Array.newInstance(long.class, Integer.MAX_VALUE);
        } catch (OutOfMemoryError e) {
            fails("2^31-1 longs", e);
        }
        line("modifiers 0x19", Modifier.toString(0x19));
        line("all modifiers", Modifier.toString(0xFFF));
        line("primitive class", int.class + " " + Integer.TYPE.isPrimitive());

        // Enum.valueOf goes through values().
        line("valueOf GREEN", Enum.valueOf(Colour.class, "GREEN").ordinal());
        try {
            Enum.valueOf(Colour.class, "BLUE");
        } catch (IllegalArgumentException e) {
            fails("valueOf BLUE", e);
        }

        // Recursion through invoke ends at the frame limit.
        try {
            recurse();
        } catch (StackOverflowError e) {
            line("recursion through invoke", "StackOverflowError, deep " + (depth > 100));
        }
    }
}
