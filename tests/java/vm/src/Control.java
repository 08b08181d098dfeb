// Branches, both switch forms, loops and a method with more than 256 locals
// (wide loads, stores and iinc).
public class Control {
    static String dense(int k) {
        switch (k) {
        case -2: return "minus two";
        case -1: return "minus one";
        case 0: return "zero";
        case 1: return "one";
        case 2: return "two";
        case 4: return "four";
        default: return "other";
        }
    }

    static String sparse(int k) {
        switch (k) {
        case Integer.MIN_VALUE: return "min";
        case -1000000: return "-1e6";
        case 7: return "seven";
        case 1000: return "thousand";
        case 65536: return "2^16";
        case Integer.MAX_VALUE: return "max";
        default: return "other";
        }
    }

    static int extremes(int k) {
        switch (k) {
        case Integer.MAX_VALUE - 1: return 1;
        case Integer.MAX_VALUE: return 2;
        default: return 0;
        }
    }

    static int wide() {
        int a0 = 0, a1 = 1, a2 = 2, a3 = 3, a4 = 4, a5 = 5, a6 = 6, a7 = 7, a8 = 8, a9 = 9;
        int b0 = 0, b1 = 1, b2 = 2, b3 = 3, b4 = 4, b5 = 5, b6 = 6, b7 = 7, b8 = 8, b9 = 9;
        long c0 = 0, c1 = 1, c2 = 2, c3 = 3, c4 = 4, c5 = 5, c6 = 6, c7 = 7, c8 = 8, c9 = 9;
        long d0 = 0, d1 = 1, d2 = 2, d3 = 3, d4 = 4, d5 = 5, d6 = 6, d7 = 7, d8 = 8, d9 = 9;
        double e0 = 0, e1 = 1, e2 = 2, e3 = 3, e4 = 4, e5 = 5, e6 = 6, e7 = 7, e8 = 8, e9 = 9;
        double f0 = 0, f1 = 1, f2 = 2, f3 = 3, f4 = 4, f5 = 5, f6 = 6, f7 = 7, f8 = 8, f9 = 9;
        long g0 = 0, g1 = 1, g2 = 2, g3 = 3, g4 = 4, g5 = 5, g6 = 6, g7 = 7, g8 = 8, g9 = 9;
        long h0 = 0, h1 = 1, h2 = 2, h3 = 3, h4 = 4, h5 = 5, h6 = 6, h7 = 7, h8 = 8, h9 = 9;
        double j0 = 0, j1 = 1, j2 = 2, j3 = 3, j4 = 4, j5 = 5, j6 = 6, j7 = 7, j8 = 8, j9 = 9;
        double k0 = 0, k1 = 1, k2 = 2, k3 = 3, k4 = 4, k5 = 5, k6 = 6, k7 = 7, k8 = 8, k9 = 9;
        long m0 = 0, m1 = 1, m2 = 2, m3 = 3, m4 = 4, m5 = 5, m6 = 6, m7 = 7, m8 = 8, m9 = 9;
        long n0 = 0, n1 = 1, n2 = 2, n3 = 3, n4 = 4, n5 = 5, n6 = 6, n7 = 7, n8 = 8, n9 = 9;
        double p0 = 0, p1 = 1, p2 = 2, p3 = 3, p4 = 4, p5 = 5, p6 = 6, p7 = 7, p8 = 8, p9 = 9;
        double q0 = 0, q1 = 1, q2 = 2, q3 = 3, q4 = 4, q5 = 5, q6 = 6, q7 = 7, q8 = 8, q9 = 9;
        int far = 10;
        long farLong = 20;
        double farDouble = 0.5;
        for (int r = 0; r < 3; r++) {
            far += 300;
            far++;
            farLong += far;
            farDouble *= 2;
        }
        far -= 200;
        long sum = a0 + a9 + b9 + c9 + d9 + g9 + h9 + m9 + n9 + (long) (e9 + f9 + j9 + k9 + p9 + q9);
        return (int) (far + farLong + (long) farDouble + sum);
    }

    static int loops(int n) {
        int total = 0;
        int k = 0;
        while (true) {
            if (++k > n)
                break;
            if (k % 3 == 0)
                continue;
            int j = k;
            do {
                total += j;
                j -= 4;
            } while (j > 0);
        }
        return total;
    }

    public static void main(String[] args) {
        for (int k = -3; k <= 5; k++) {
            Out.line("dense", k);
            Out.line(dense(k));
        }
        int[] keys = { Integer.MIN_VALUE, -1000000, -1, 7, 8, 1000, 65536, Integer.MAX_VALUE, 0 };
        for (int n = 0; n < keys.length; n++)
            Out.line("sparse", sparse(keys[n]));
        Out.line("extreme max-1", extremes(Integer.MAX_VALUE - 1));
        Out.line("extreme max", extremes(Integer.MAX_VALUE));
        Out.line("extreme min", extremes(Integer.MIN_VALUE));
        Out.line("wide", wide());
        Out.line("loops", loops(20));
        boolean t = loops(1) == 1, f = loops(2) == 5;
        Out.line("and", t && !f);
        Out.line("or", !t || f);
        Out.line("cond", t ? 10 : 20);
    }
}
