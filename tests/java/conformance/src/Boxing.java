// Boxing and unboxing: the Integer cache, equals against ==, mixed
// arithmetic, null unboxing and wrapper parsing.
import java.util.ArrayList;

public class Boxing {
    static long sum(ArrayList xs) {
        long s = 0;
        for (Object x : xs) s += (Long) x;
        return s;
    }

    static Object pick(boolean b) {
        return b ? 1 : "one";
    }

    public static void main(String[] args) {
        Integer a = 127, b = 127, c = 128, d = 128, e = -128, f = -128, g = -129, h = -129;
        System.out.println(a.equals(b) + " " + c.equals(d) + " " + (e.intValue() == f) + " " + g.equals(h) + " " + (c.intValue() == d) + " " + (a < c) + " " + (g <= h));
        System.out.println((new Integer(5) == new Integer(5)) + " " + new Integer(5).equals(5) + " " + Integer.valueOf(5).equals(Integer.valueOf(5)));
        Long la = 127L, lb = 127L, lc = 128L, ld = 128L;
        System.out.println(lc.equals(ld) + " " + la.equals(127) + " " + la.equals(127L) + " " + (lc == 128L) + " " + lb);
        Character ca = 'a', cb = 'a', cc = '\u0100', cd = '\u0100';
        Short sa = 100, sb = 100;
        Byte ba = -1, bb = -1;
        Boolean t1 = true, t2 = Boolean.valueOf(true), t3 = Boolean.FALSE;
        System.out.println(ca.equals(cb) + " " + cc.equals(cd) + " " + sa.equals(sb) + " " + (ba == -1) + " " + (t1 == t2) + " " + t3 + " " + Boolean.parseBoolean("True"));
        Integer counter = 0;
        for (int i = 0; i < 300; i++) counter++;
        Integer same = 300;
        System.out.println(counter + " " + counter.equals(same) + " " + (counter == 300));
        ArrayList xs = new ArrayList();
        for (long i = 1; i <= 10; i++) xs.add(i * i);
        System.out.println(sum(xs) + " " + xs.contains(49L) + " " + xs.contains(49) + " " + xs.indexOf(100L));
        ArrayList li = new ArrayList();
        li.add(10); li.add(20); li.add(30);
        li.remove(Integer.valueOf(10));
        li.remove(0);
        System.out.println(li);
        Integer n = null;
        try {
            int bad = n;
            System.out.println(bad);
        } catch (NullPointerException ex) {
            System.out.println("NPE on unboxing");
        }
        Double dd = 2.5;
        Float ff = 1.5f;
        double mix = dd * a + ff - la;
        System.out.println(mix + " " + (dd > ff) + " " + (dd < 3.0) + " " + Double.valueOf(-0.0).equals(0.0) + " " + Float.valueOf(Float.NaN).equals(Float.NaN));
        Object o1 = pick(true), o2 = pick(false);
        System.out.println(o1.getClass().getName() + " " + o2.getClass().getName());
        Object ternary = true ? Integer.valueOf(1) : Double.valueOf(2);
        System.out.println(ternary + " " + ternary.getClass().getName());
        Number[] nums = { 1, 2L, 3.5f, 4.25, (short) 5, (byte) 6 };
        double s = 0;
        for (Number num : nums) {
            s += num.doubleValue();
            System.out.print(num.getClass().getName().substring(10) + "=" + num.intValue() + "/" + num.longValue() + "/" + num.floatValue() + " ");
        }
        System.out.println(s);
        System.out.println(Integer.valueOf("-77") + Integer.parseInt("0") + Long.valueOf("123456789012") + Integer.valueOf("ff", 16) + Short.parseShort("-300") + Byte.parseByte("12"));
        String[] bad = { "", "-", "+", "2147483648", "-2147483649", " 1", "1 ", "0x10", "1_000", "--1" };
        for (String x : bad) {
            try {
                System.out.print(Integer.parseInt(x) + " ");
            } catch (NumberFormatException ex) {
                System.out.print("nfe ");
            }
        }
        System.out.println();
        System.out.println(Integer.MAX_VALUE + 1 + " " + (Integer.valueOf(Integer.MAX_VALUE) + 1) + " " + Integer.valueOf(65).toString() + Character.valueOf((char) 66) + Long.valueOf(-1).toString());
        java.util.HashMap m = new java.util.HashMap();
        m.put(1000, "k");
        System.out.println(m.get(1000) + " " + m.get(new Integer(1000)) + " " + m.get(1000L));
    }
}
