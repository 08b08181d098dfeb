// Method.invoke's argument conversions, the same as Java SE's: every box
// against every primitive parameter type (identity and widening pass, all
// else is an argument type mismatch), references checked by assignability,
// and primitive results boxed by the method's return type.
import java.lang.reflect.Method;

public class ReflectWidening {
    public static String b(byte v) { return "byte " + v; }
    public static String s(short v) { return "short " + v; }
    public static String c(char v) { return "char " + (int) v; }
    public static String i(int v) { return "int " + v; }
    public static String j(long v) { return "long " + v; }
    public static String f(float v) { return "float " + v; }
    public static String d(double v) { return "double " + v; }
    public static String z(boolean v) { return "boolean " + v; }
    public static String text(CharSequence v) { return "text " + v; }
    public static String ints(int[] v) { return "ints " + (v == null ? -1 : v.length); }

    public static boolean rz() { return true; }
    public static byte rb() { return -5; }
    public static char rc() { return 'q'; }
    public static short rs() { return 300; }
    public static int ri() { return 7; }
    public static long rj() { return 1L << 40; }
    public static float rf() { return 1.5f; }
    public static double rd() { return 2.25; }
    public static void rv() { }
    public static int[] rarr() { return new int[3]; }

    public static void main(String[] args) throws Exception {
        Object[] boxes = { new Byte((byte) 1), new Short((short) 2), new Character('A'), new Integer(4), new Long(5L),
            new Float(6.5f), new Double(7.25), Boolean.TRUE, "str" };
        String[] names = { "b", "s", "c", "i", "j", "f", "d", "z" };
        Class[] types = { byte.class, short.class, char.class, int.class, long.class, float.class, double.class,
            boolean.class };
        for (int t = 0; t < names.length; t++) {
            Method m = ReflectWidening.class.getMethod(names[t], types[t]);
            StringBuilder line = new StringBuilder(types[t].getName()).append(":");
            for (int k = 0; k < boxes.length; k++) {
                Object r;
                try {
                    r = m.invoke(null, boxes[k]);
                } catch (IllegalArgumentException e) {
                    r = e.getMessage();
                }
                line.append(" [").append(r).append("]");
            }
            System.out.println(line);
        }
        Method text = ReflectWidening.class.getMethod("text", CharSequence.class);
        Method ints = ReflectWidening.class.getMethod("ints", int[].class);
        Object[] refs = { "abc", new StringBuffer("sb"), null, new Integer(1), new int[2], new long[2] };
        for (int k = 0; k < refs.length; k++) {
            String a, b;
            try { a = (String) text.invoke(null, refs[k]); } catch (IllegalArgumentException e) { a = e.getMessage(); }
            try { b = (String) ints.invoke(null, refs[k]); } catch (IllegalArgumentException e) { b = e.getMessage(); }
            System.out.println("ref " + k + ": " + a + " | " + b);
        }
        String[] results = { "rz", "rb", "rc", "rs", "ri", "rj", "rf", "rd", "rv" };
        for (int k = 0; k < results.length; k++) {
            Object r = ReflectWidening.class.getMethod(results[k]).invoke(null);
            System.out.println(results[k] + " -> " + (r == null ? "null" : r.getClass().getName() + " " + r));
        }
        System.out.println("rarr -> " + ((int[]) ReflectWidening.class.getMethod("rarr").invoke(null, (Object[]) null)).length);
    }
}
