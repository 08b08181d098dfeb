// Long arithmetic: a 64-bit linear congruential generator, division and
// remainder, shifts and a mixing hash.
public class Longs {
    public static void main(String[] args) {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 20000000;
        long seed = 0x5DEECE66DL;
        long acc = 0;
        long h = 1469598103934665603L;
        for (int i = 0; i < n; i++) {
            seed = seed * 6364136223846793005L + 1442695040888963407L;
            long v = seed >>> 17;
            acc += v % 1000003L;
            acc ^= v / 97L;
            h = (h ^ (v & 0xff)) * 1099511628211L;
            h ^= h >> 29;
            if ((v & 1) == 0) {
                acc -= h << 3;
            }
        }
        System.out.println("checksum " + (acc ^ h));
    }
}
