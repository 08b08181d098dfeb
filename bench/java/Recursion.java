// Recursive static calls: Fibonacci, Ackermann and a recursive sum over
// an array, the call-heavy part of game logic (tree walks, flood fills).
public class Recursion {
    static int fib(int n) {
        return n < 2 ? n : fib(n - 1) + fib(n - 2);
    }

    static int ack(int m, int n) {
        if (m == 0) {
            return n + 1;
        }
        if (n == 0) {
            return ack(m - 1, 1);
        }
        return ack(m - 1, ack(m, n - 1));
    }

    static int sum(int[] a, int from, int to) {
        if (to - from <= 1) {
            return from < to ? a[from] : 0;
        }
        int mid = (from + to) >>> 1;
        return sum(a, from, mid) + sum(a, mid, to);
    }

    public static void main(String[] args) {
        int depth = args.length > 0 ? Integer.parseInt(args[0]) : 32;
        int check = fib(depth);
        for (int k = 0; k < 10; k++) {
            check = check * 31 + ack(2, 300 + k);
        }
        int[] a = new int[10000];
        for (int i = 0; i < a.length; i++) {
            a[i] = i * 3 - 7;
        }
        for (int k = 0; k < 20; k++) {
            check = check * 31 + sum(a, k, a.length);
        }
        System.out.println("checksum " + check);
    }
}
