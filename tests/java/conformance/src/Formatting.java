// Table and score formatting with String.format and printf, text
// splitting and replacing with patterns, and the names classes report.
import java.util.ArrayList;
import java.util.Collections;
import java.util.Hashtable;
import java.util.Enumeration;

public class Formatting {
    static class Entry implements Comparable {
        final String name;
        final int score;

        Entry(String name, int score) {
            this.name = name;
            this.score = score;
        }

        public int compareTo(Object o) {
            return ((Entry) o).score - score;
        }

        public String toString() {
            return name + ":" + score;
        }
    }

    public static void main(String[] args) {
        System.out.printf("%-8s|%6s|%s%n", "name", "score", "bar");
        int[] scores = { 1200, -45, 0, 987654321, 7 };
        String[] names = { "alpha", "b", "gamma-long", "", "e" };
        for (int i = 0; i < scores.length; i++) {
            StringBuilder bar = new StringBuilder();
            for (int k = 0; k < (scores[i] > 0 ? Math.min(10, scores[i] / 100) : 0); k++) bar.append('#');
            System.out.printf("%-8s|%6d|%s%n", names[i], scores[i], bar);
        }
        System.out.println(String.format("[%d] [%5d] [%-5d] [%05d] [%+d] [%,d] [% d]", -42, -42, -42, -42, 42, -1234567, 5));
        System.out.println(String.format("[%x] [%X] [%08x] [%o] [%x] [%X]", -1, 0xbeef, 255, 8, 255L, -1L));
        System.out.println(String.format("[%f] [%.0f] [%.1f] [%.3f] [%10.2f] [%-10.2f] [%010.2f] [%,.2f]", 1.5, 2.5, 0.05, -1.0015, Math.E, -Math.E, 3.14159, 1234567.891));
        System.out.println(String.format("[%s] [%S] [%10s] [%-10s] [%.2s] [%c] [%b] [%b] [%b]", "mix", "mix", "right", "left", "trunc", 'x', null, "x", Boolean.FALSE));
        System.out.println(String.format("%2$s %1$s %2$s", "a", "b") + String.format(" %s %s", 1.5f, 10L) + String.format(" %d%%", 50));
        System.out.println(String.format("%.2f %.2f %.1f %.3f %.0f %.0f", 0.125, 0.375, 0.25, 2.0 / 3, 0.5, 1e15));
        System.out.println(String.format("%d %s %s %s", Integer.MIN_VALUE, Long.MAX_VALUE, (Object) null, new StringBuilder("sb")));
        String line = "  the quick  brown\tfox, jumps;over  ";
        String[] words = line.trim().replace('\t', ' ').replace(',', ' ').replace(';', ' ').split(" ");
        System.out.println(words.length + " " + String.join("|", words));
        System.out.println(java.util.Arrays.toString(",,a,,b,,".split(",")) + java.util.Arrays.toString(",,,".split(",")) + java.util.Arrays.toString("".split(",")) + java.util.Arrays.toString("a,b,c".split(",", 2)) + java.util.Arrays.toString("x".split(",")) + java.util.Arrays.toString(":a:".split(":")));
        System.out.println(java.util.Arrays.toString("a|b|c".split("\\|")) + java.util.Arrays.toString("k=v=w".split("=", -1)) + java.util.Arrays.toString("a  b".split(" ")) + java.util.Arrays.toString("a,b,,".split(",", -1)));
        System.out.println("a.b.c".split("\\.").length + " " + "path/to/file".lastIndexOf('/') + " " + "CSV;data".toLowerCase().replace(';', ','));

        ArrayList list = new ArrayList();
        String[] ns = { "ann", "bob", "cy", "dee", "eve", "fay" };
        int[] ss = { 50, 70, 50, 90, 70, 50 };
        for (int i = 0; i < ns.length; i++) list.add(new Entry(ns[i], ss[i]));
        Collections.sort(list);
        System.out.println("stable " + list);
        Object[] arr = list.toArray();
        java.util.Arrays.sort(arr);
        System.out.println("again " + java.util.Arrays.toString(arr));

        Hashtable table = new Hashtable();
        for (int i = 0; i < 15; i++) table.put("key" + i, Integer.valueOf(i));
        System.out.println(table.size() + " " + table.get("key9"));
        StringBuilder order = new StringBuilder();
        for (Enumeration e = table.keys(); e.hasMoreElements();) order.append(e.nextElement()).append(' ');
        System.out.println(order);
        Hashtable nums = new Hashtable();
        for (int i = 0; i < 12; i++) nums.put(Integer.valueOf(i * 7), "v" + i);
        StringBuilder numOrder = new StringBuilder();
        for (Enumeration e = nums.elements(); e.hasMoreElements();) numOrder.append(e.nextElement()).append(' ');
        System.out.println(numOrder);

        System.out.println(new int[0].getClass().getName() + " " + new String[0].getClass().getName() + " " + new int[0][0].getClass().getName() + " " + String.class.getName() + " " + Entry.class.getName()
            + " " + Entry.class.getSimpleName() + " " + int.class.getName() + " " + Integer.TYPE.getName());
        System.out.println(new Thread().getName().startsWith("Thread-") + " " + Thread.currentThread().getName());
        Exception e = new IllegalStateException("state");
        System.out.println(e + " | " + e.getMessage() + " | " + e.getLocalizedMessage() + " | " + new Throwable() + " | " + new Error((String) null));
        StringBuilder sb = new StringBuilder();
        for (int row = 1; row <= 4; row++) {
            for (int col = 1; col <= 4; col++) sb.append(String.format("%4d", row * col));
            sb.append('\n');
        }
        System.out.print(sb);
        System.out.print("no newline, ");
        System.out.print(3);
        System.out.print('c');
        System.out.print(2.5);
        System.out.print(true);
        System.out.print((Object) null);
        System.out.print(new char[] { '!', '?' });
        System.out.println();
        System.out.println((String) null);
        System.out.println(1.0f);
        System.out.println(10L);
        System.out.println('z');
        System.out.println(new char[] { 'o', 'k' });
        System.out.println(new StringBuilder("built"));
        System.out.println();
    }
}
