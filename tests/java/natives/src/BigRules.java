// BigInteger by the library's own rules: underscores between digits, the
// engine's messages, and results too large to build refused with an
// exception instead of exhausting memory.
import java.math.BigInteger;

public class BigRules {
    public static void main(String[] args) {
        System.out.println("1_000 = " + new BigInteger("1_000") + ", ff_ff in 16 = " + new BigInteger("ff_ff", 16));
        String[] bad = { "_5", "++1", "5", "12" };
        int[] radix = { 10, 10, 99, 1 };
        for (int i = 0; i < bad.length; i++) {
            try {
                System.out.println(new BigInteger(bad[i], radix[i]));
            } catch (NumberFormatException e) {
                System.out.println(bad[i] + " radix " + radix[i] + ": " + e.getMessage());
            }
        }
        System.out.println("255 in radix 99 = " + BigInteger.valueOf(255).toString(99));
        BigInteger two = BigInteger.TWO;
        try {
            two.shiftLeft(Integer.MAX_VALUE);
        } catch (ArithmeticException e) {
            System.out.println("2 << 2^31-1: " + e.getMessage());
        }
        try {
            BigInteger.TEN.pow(Integer.MAX_VALUE);
        } catch (ArithmeticException e) {
            System.out.println("10^(2^31-1): " + e.getMessage());
        }
        try {
            two.shiftLeft(Integer.MAX_VALUE - 1);
        } catch (OutOfMemoryError e) {
            System.out.println("2 << 2^31-2: OutOfMemoryError");
        }
        System.out.println("1^(2^31-1) = " + BigInteger.ONE.pow(Integer.MAX_VALUE) + ", -1^(2^31-1) = "
            + BigInteger.ONE.negate().pow(Integer.MAX_VALUE));
        System.out.println("-5 >> 2^31 = " + BigInteger.valueOf(-5).shiftRight(Integer.MIN_VALUE) + ", 5 >> 2^31 = "
            + BigInteger.valueOf(5).shiftRight(Integer.MIN_VALUE));
        BigInteger fact = BigInteger.ONE;
        for (int i = 2; i <= 300; i++)
            fact = fact.multiply(BigInteger.valueOf(i));
        System.out.println("300! has " + fact.toString().length() + " digits, " + fact.bitLength() + " bits");
    }
}
