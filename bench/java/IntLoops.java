// Integer loops and arrays: a sieve, prefix sums, a bubble pass and nested
// index arithmetic over int[] and byte[].
public class IntLoops {
    public static void main(String[] args) {
        int rounds = args.length > 0 ? Integer.parseInt(args[0]) : 400;
        int check = 0;
        int n = 100000;
        boolean[] composite = new boolean[n + 1];
        int[] values = new int[4096];
        byte[] bytes = new byte[4096];
        for (int r = 0; r < rounds; r++) {
            for (int i = 0; i <= n; i++) {
                composite[i] = false;
            }
            int primes = 0;
            for (int i = 2; i <= n; i++) {
                if (!composite[i]) {
                    primes++;
                    for (int j = i + i; j <= n; j += i) {
                        composite[j] = true;
                    }
                }
            }
            check += primes;
            for (int i = 0; i < values.length; i++) {
                values[i] = (i * 7919 + r) & 1023;
                bytes[i] = (byte) (values[i] ^ r);
            }
            for (int i = 1; i < values.length; i++) {
                values[i] += values[i - 1];
            }
            for (int i = 0; i + 1 < values.length; i++) {
                if (bytes[i] > bytes[i + 1]) {
                    byte t = bytes[i];
                    bytes[i] = bytes[i + 1];
                    bytes[i + 1] = t;
                }
            }
            int acc = 0;
            for (int y = 0; y < 64; y++) {
                for (int x = 0; x < 64; x++) {
                    acc += values[(y << 6) + x] % (x + 1) + bytes[(x << 6) + y];
                }
            }
            check = check * 31 + acc + values[values.length - 1];
        }
        System.out.println("checksum " + check);
    }
}
