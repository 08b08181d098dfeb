// Seeded generators print the same values as Java SE's: every draw method,
// several seeds (negative, zero, beyond 48 bits), setSeed part way through,
// and a subclass that sees the bits through next().
import java.util.Random;

public class RandomSequence {
    static final long[] SEEDS = { 42L, 0L, -1L, 123456789012345L, Long.MIN_VALUE, 0x5DEECE66DL };
    static final int[] BOUNDS = { 1, 2, 7, 10, 64, 100, 1000, 1 << 30, 0x40000001, Integer.MAX_VALUE };

    static class Counting extends Random {
        int calls;

        Counting(long seed) {
            super(seed);
        }

        protected int next(int bits) {
            calls++;
            return super.next(bits);
        }
    }

    public static void main(String[] args) {
        for (int k = 0; k < SEEDS.length; k++) {
            long seed = SEEDS[k];
            Random r = new Random(seed);
            StringBuilder b = new StringBuilder("seed " + seed + ":");
            for (int i = 0; i < 3; i++)
                b.append(' ').append(r.nextInt());
            for (int i = 0; i < BOUNDS.length; i++)
                b.append(' ').append(r.nextInt(BOUNDS[i]));
            b.append(' ').append(r.nextLong()).append(' ').append(r.nextBoolean());
            b.append(' ').append(r.nextFloat()).append(' ').append(r.nextDouble());
            byte[] bytes = new byte[7];
            r.nextBytes(bytes);
            for (int i = 0; i < bytes.length; i++)
                b.append(i == 0 ? " [" : ",").append(bytes[i]);
            b.append(']');
            b.append(' ').append(r.nextGaussian()).append(' ').append(r.nextGaussian());
            System.out.println(b);
        }

        Random a = new Random(7);
        a.nextInt();
        a.nextGaussian();
        a.setSeed(99);
        Random fresh = new Random(99);
        System.out.println("setSeed restarts: " + (a.nextGaussian() == fresh.nextGaussian()) + " "
                           + (a.nextLong() == fresh.nextLong()));

        Counting c = new Counting(5);
        int sum = 0;
        for (int i = 0; i < 200; i++)
            sum += c.nextInt(1000000007);
        c.nextBytes(new byte[9]);
        c.nextDouble();
        System.out.println("subclass: " + sum + " after " + c.calls + " draws");

        long total = 0;
        Random big = new Random(2024);
        for (int i = 0; i < 10000; i++)
            total += big.nextInt(6) + 1;
        System.out.println("dice total " + total);

        try {
            new Random(1).nextInt(0);
        } catch (IllegalArgumentException e) {
            System.out.println("nextInt(0): " + e.getClass().getName());
        }
        double d = Math.random();
        System.out.println("Math.random in [0,1): " + (d >= 0 && d < 1));
        Random u1 = new Random();
        Random u2 = new Random();
        System.out.println("unseeded differ: " + (u1.nextLong() != u2.nextLong()));
    }
}
