// Keeps COUNT small objects (two int fields) and COUNT int[4] live and
// reports what they take. On OpenJDK the used heap from Runtime after a
// collection is the figure; our VM's own figures come from
// bench_live_objects, which runs this program and reads the heap itself.
public class LiveObjects {
    static class Pair {
        int a;
        int b;
    }

    static Pair[] pairs;
    static int[][] arrays;

    static long used() {
        Runtime rt = Runtime.getRuntime();
        for (int k = 0; k < 3; k++) {
            System.gc();
        }
        return rt.totalMemory() - rt.freeMemory();
    }

    public static void main(String[] args) {
        int count = args.length > 0 ? Integer.parseInt(args[0]) : 200000;
        boolean report = args.length > 1;
        long before = report ? used() : 0;
        pairs = new Pair[count];
        arrays = new int[count][];
        for (int i = 0; i < count; i++) {
            Pair p = new Pair();
            p.a = i;
            p.b = i * 3;
            pairs[i] = p;
            int[] a = new int[4];
            a[i & 3] = i;
            arrays[i] = a;
        }
        long check = 0;
        for (int i = 0; i < count; i++) {
            check = check * 31 + pairs[i].b + arrays[i][i & 3];
        }
        if (report && count > 0) {
            long after = used();
            System.out.println("used heap per object: " + (after - before) / (2.0 * count));
        }
        System.out.println("checksum " + check);
    }
}
