// Exceptions in a loop: thrown and caught a few frames up, some by the
// VM itself (array bounds, division by zero), some by the program.
public class Throws {
    static final class Stop extends Exception {
        final int code;
        Stop(int code) {
            this.code = code;
        }
    }

    static int deep(int n, int k) throws Stop {
        if (n == 0) {
            if ((k & 3) == 0) {
                throw new Stop(k);
            }
            return k;
        }
        return deep(n - 1, k) + 1;
    }

    public static void main(String[] args) {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 500000;
        int[] a = new int[10];
        int check = 0;
        for (int i = 0; i < n; i++) {
            try {
                check += deep(5, i);
            } catch (Stop s) {
                check ^= s.code;
            }
            try {
                check += a[i % 12];
            } catch (ArrayIndexOutOfBoundsException e) {
                check += 3;
            }
            try {
                check += 100 / (i % 5);
            } catch (ArithmeticException e) {
                check -= 1;
            }
        }
        System.out.println("checksum " + check);
    }
}
