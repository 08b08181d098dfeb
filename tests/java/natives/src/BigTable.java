// BigInteger where it follows Java SE: byte forms, the four divisions' signs,
// bitwise operations in two's complement, shifts, modular arithmetic,
// primality, radix text and the conversions to primitives.
import java.math.BigInteger;

public class BigTable {
    static String hex(byte[] b) {
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < b.length; i++) {
            String h = Integer.toHexString(b[i] & 0xFF);
            sb.append(h.length() < 2 ? "0" + h : h).append(i + 1 < b.length ? " " : "");
        }
        return sb.toString();
    }

    static BigInteger big(String s) {
        return new BigInteger(s);
    }

    static String safe(Object o) {
        return String.valueOf(o);
    }

    public static void main(String[] args) {
        long[] forms = { 0, 1, -1, 127, 128, -128, -129, 255, -256, 65535, Long.MAX_VALUE, Long.MIN_VALUE };
        for (int i = 0; i < forms.length; i++)
            System.out.println(forms[i] + " bytes " + hex(BigInteger.valueOf(forms[i]).toByteArray()));
        System.out.println("from 00 00 05: " + hex(new BigInteger(new byte[] { 0, 0, 5 }).toByteArray())
            + ", from ff ff 85: " + hex(new BigInteger(new byte[] { -1, -1, -123 }).toByteArray()));
        System.out.println("signum-magnitude: " + new BigInteger(-1, new byte[] { 1, 0 }) + " "
            + new BigInteger(1, new byte[] { (byte) 0xff }) + " " + new BigInteger(0, new byte[0]));
        System.out.println("-1 equal: " + BigInteger.valueOf(-1).equals(big("-1")) + " hash "
            + (BigInteger.valueOf(-1).hashCode() == big("-1").hashCode()));

        String[] nums = { "-7", "7", "0", "123456789012345678901234567890", "-98765432109876543210" };
        String[] dens = { "2", "-2", "3", "-1000000007" };
        for (int i = 0; i < nums.length; i++) {
            for (int j = 0; j < dens.length; j++) {
                BigInteger a = big(nums[i]), b = big(dens[j]);
                String mod = b.signum() > 0 ? a.mod(b).toString() : "-";
                System.out.println(a + " / " + b + " = " + a.divide(b) + " rem " + a.remainder(b) + " mod " + mod
                    + " and " + a.and(b) + " or " + a.or(b) + " xor " + a.xor(b) + " andNot " + a.andNot(b)
                    + " gcd " + a.gcd(b) + " cmp " + a.compareTo(b) + " min " + a.min(b) + " max " + a.max(b));
            }
        }
        BigInteger n = big("-3");
        System.out.println("-3 >> 1 = " + n.shiftRight(1) + ", << -1 = " + n.shiftLeft(-1) + ", -1 >> 5 = "
            + BigInteger.ONE.negate().shiftRight(5) + ", 5 << 70 = " + BigInteger.valueOf(5).shiftLeft(70));
        BigInteger x = big("-123456789123456789");
        System.out.println("bits " + x.bitLength() + " " + x.bitCount() + " " + x.getLowestSetBit() + " test "
            + x.testBit(0) + x.testBit(3) + x.testBit(200) + " set " + x.setBit(70) + " clear " + x.clearBit(0)
            + " flip " + x.flipBit(2) + " not " + x.not() + " abs " + x.abs() + " neg " + x.negate());
        System.out.println("modInverse 3 mod 7 = " + BigInteger.valueOf(3).modInverse(BigInteger.valueOf(7))
            + ", mod 1 = " + BigInteger.valueOf(3).modInverse(BigInteger.ONE));
        try {
            BigInteger.valueOf(2).modInverse(BigInteger.valueOf(4));
        } catch (ArithmeticException e) {
            System.out.println("2 mod 4: " + e.getMessage());
        }
        System.out.println("modPow 3^-1 mod 7 = " + BigInteger.valueOf(3).modPow(BigInteger.ONE.negate(), BigInteger.valueOf(7))
            + ", -5^3 mod 7 = " + BigInteger.valueOf(-5).modPow(BigInteger.valueOf(3), BigInteger.valueOf(7))
            + ", 2^100 mod 1000000007 = " + BigInteger.TWO.modPow(BigInteger.valueOf(100), BigInteger.valueOf(1000000007))
            + ", x mod 1 = " + BigInteger.TEN.modPow(BigInteger.TEN, BigInteger.ONE));
        String[] errors = { "divide", "mod", "modPow", "pow", "testBit" };
        for (int i = 0; i < errors.length; i++) {
            try {
                if (i == 0) BigInteger.ONE.divide(BigInteger.ZERO);
                if (i == 1) BigInteger.ONE.mod(BigInteger.valueOf(-3));
                if (i == 2) BigInteger.ONE.modPow(BigInteger.ONE, BigInteger.ZERO);
                if (i == 3) BigInteger.ONE.pow(-1);
                if (i == 4) BigInteger.ONE.testBit(-1);
            } catch (ArithmeticException e) {
                System.out.println(errors[i] + ": " + e.getMessage());
            }
        }
        System.out.println("pow 0^0 = " + BigInteger.ZERO.pow(0) + ", 3^40 = " + BigInteger.valueOf(3).pow(40)
            + ", -2^63 = " + BigInteger.valueOf(-2).pow(63));
        long[] primes = { 1, 2, 3, 4, 561, 1105, 41041, 7919, 2147483647L, 1000000007L, 999999999989L, 25326001L };
        StringBuilder sb = new StringBuilder("prime");
        for (int i = 0; i < primes.length; i++)
            sb.append(' ').append(primes[i]).append('=').append(BigInteger.valueOf(primes[i]).isProbablePrime(20));
        System.out.println(sb);
        System.out.println("ff radix 16 = " + new BigInteger("ff", 16) + ", 255 in 16 = "
            + BigInteger.valueOf(255).toString(16) + ", -255 in 2 = " + BigInteger.valueOf(-255).toString(2)
            + ", zz in 36 = " + new BigInteger("-zz", 36) + ", +5 = " + big("+5"));
        String[] bad = { "++1", "+-5", "-", "", " 5", "5 ", "1.0", "--1" };
        for (int i = 0; i < bad.length; i++) {
            try {
                System.out.println("'" + bad[i] + "' = " + big(bad[i]));
            } catch (NumberFormatException e) {
                System.out.println("'" + bad[i] + "': NumberFormatException");
            }
        }
        BigInteger big = big("123456789012345678901234567890");
        System.out.println("long " + big.longValue() + " int " + big.intValue() + " double " + big.doubleValue()
            + " float " + big.floatValue() + " neg long " + big.negate().longValue());
        System.out.println("constants " + BigInteger.ZERO + BigInteger.ONE + BigInteger.TWO + BigInteger.TEN);
    }
}
