// Interpreter micro-benchmarks: each kernel runs alone (selected by the
// number of arguments) so that run.sh can time it under our VM and under
// java -Xint. The results are checked so that no kernel can be skipped.
public class Loops {
    int field;

    static int fib(int n) {
        return n < 2 ? n : fib(n - 1) + fib(n - 2);
    }

    int get() {
        return field;
    }

    static int arith(int n) {
        int s = 0;
        for (int i = 0; i < n; i++)
            s += i * 3 ^ (s >>> 3);
        return s;
    }

    static int arrays(int n) {
        int[] a = new int[1024];
        int s = 0;
        for (int r = 0; r < n; r++)
            for (int i = 0; i < 1024; i++) {
                a[i] = a[i] + i;
                s += a[i];
            }
        return s;
    }

    static int virt(int n) {
        Loops l = new Loops();
        l.field = 1;
        int s = 0;
        for (int i = 0; i < n; i++)
            s += l.get();
        return s;
    }

    public static void main(String[] args) {
        int which = args.length;
        int r = 0;
        int expected = 0;
        if (which == 1) {
            r = fib(32);
            expected = 2178309;
        } else if (which == 2) {
            r = arith(100000000);
            expected = -690065783;
        } else if (which == 3) {
            r = arrays(50000);
            expected = -310136832;
        } else if (which == 4) {
            r = virt(50000000);
            expected = 50000000;
        }
        if (r != expected)
            throw new RuntimeException("wrong result");
    }
}
