package java.math;

import zrv.vm.Big;

// An immutable arbitrary-precision integer. The value is kept as its minimal
// two's-complement bytes; the arithmetic is done by the engine (zrv.vm.Big).
public class BigInteger extends Number implements Comparable {
    private final byte[] v;
    private final int sign;

    public static final BigInteger ZERO = valueOf(0);
    public static final BigInteger ONE = valueOf(1);
    public static final BigInteger TWO = valueOf(2);
    public static final BigInteger TEN = valueOf(10);

    private static final int[] PRIME_BASES = { 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37 };

    public BigInteger(String text, int radix) {
        if (text == null)
            throw new NullPointerException();
        byte[] parsed = Big.parse(text, radix);
        if (parsed == null)
            throw new NumberFormatException("For input string: \"" + text + "\"");
        v = parsed;
        sign = signOf(v);
    }

    public BigInteger(String text) {
        this(text, 10);
    }

    public BigInteger(byte[] value) {
        if (value.length == 0)
            throw new NumberFormatException("Zero length BigInteger");
        v = minimal((byte[]) value.clone());
        sign = signOf(v);
    }

    public BigInteger(int signum, byte[] magnitude) {
        if (signum < -1 || signum > 1)
            throw new NumberFormatException("Invalid signum value");
        byte[] positive = new byte[magnitude.length + 1];
        System.arraycopy(magnitude, 0, positive, 1, magnitude.length);
        byte[] m = minimal(positive);
        if (signum == 0 && signOf(m) != 0)
            throw new NumberFormatException("signum-magnitude mismatch");
        byte[] value = signum < 0 ? Big.op(2, new byte[] { 0 }, m) : m;
        v = value;
        sign = signOf(v);
    }

    private BigInteger(byte[] value, boolean trusted) {
        v = value == null || value.length == 0 ? new byte[] { 0 } : value;
        sign = signOf(v);
    }

    private static BigInteger of(byte[] value) {
        return new BigInteger(value, true);
    }

    private static int signOf(byte[] value) {
        if (value[0] < 0)
            return -1;
        for (int i = 0; i < value.length; i++) {
            if (value[i] != 0)
                return 1;
        }
        return 0;
    }

    // Drops sign bytes that repeat the next byte's top bit.
    private static byte[] minimal(byte[] value) {
        int start = 0;
        while (start < value.length - 1
                && ((value[start] == 0 && value[start + 1] >= 0) || (value[start] == -1 && value[start + 1] < 0)))
            start++;
        if (start == 0)
            return value;
        byte[] out = new byte[value.length - start];
        System.arraycopy(value, start, out, 0, out.length);
        return out;
    }

    public static BigInteger valueOf(long value) {
        byte[] bytes = new byte[8];
        for (int i = 7; i >= 0; i--) {
            bytes[i] = (byte) value;
            value >>= 8;
        }
        return of(minimal(bytes));
    }

    public BigInteger add(BigInteger other) {
        return of(Big.op(1, v, other.v));
    }

    public BigInteger subtract(BigInteger other) {
        return of(Big.op(2, v, other.v));
    }

    public BigInteger multiply(BigInteger other) {
        return of(Big.op(3, v, other.v));
    }

    public BigInteger divide(BigInteger divisor) {
        if (divisor.sign == 0)
            throw new ArithmeticException("BigInteger divide by zero");
        return of(Big.op(4, v, divisor.v));
    }

    public BigInteger remainder(BigInteger divisor) {
        if (divisor.sign == 0)
            throw new ArithmeticException("BigInteger divide by zero");
        return of(Big.op(5, v, divisor.v));
    }

    public BigInteger[] divideAndRemainder(BigInteger divisor) {
        return new BigInteger[] { divide(divisor), remainder(divisor) };
    }

    public BigInteger mod(BigInteger m) {
        checkModulus(m);
        return of(Big.op(6, v, m.v));
    }

    public BigInteger modInverse(BigInteger m) {
        checkModulus(m);
        return of(Big.op(13, v, m.v));
    }

    public BigInteger modPow(BigInteger exponent, BigInteger m) {
        checkModulus(m);
        return of(Big.modPow(v, exponent.v, m.v));
    }

    private static void checkModulus(BigInteger m) {
        if (m.sign <= 0)
            throw new ArithmeticException("BigInteger: modulus not positive");
    }

    public BigInteger pow(int exponent) {
        if (exponent < 0)
            throw new ArithmeticException("Negative exponent");
        return of(Big.op(12, v, valueOf(exponent).v));
    }

    public BigInteger gcd(BigInteger other) {
        return of(Big.op(10, v, other.v));
    }

    public BigInteger and(BigInteger other) {
        return of(Big.op(7, v, other.v));
    }

    public BigInteger or(BigInteger other) {
        return of(Big.op(8, v, other.v));
    }

    public BigInteger xor(BigInteger other) {
        return of(Big.op(9, v, other.v));
    }

    public BigInteger andNot(BigInteger other) {
        return of(Big.op(11, v, other.v));
    }

    public BigInteger negate() {
        return ZERO.subtract(this);
    }

    public BigInteger not() {
        return negate().subtract(ONE);
    }

    public BigInteger abs() {
        return sign < 0 ? negate() : this;
    }

    public int signum() {
        return sign;
    }

    public BigInteger shiftLeft(int n) {
        return n == 0 ? this : of(Big.shift(v, n));
    }

    public BigInteger shiftRight(int n) {
        return n == 0 ? this : of(Big.shift(v, -n));
    }

    public boolean testBit(int n) {
        if (n < 0)
            throw new ArithmeticException("Negative bit address");
        return shiftRight(n).and(ONE).sign != 0;
    }

    public BigInteger setBit(int n) {
        return or(ONE.shiftLeft(n));
    }

    public BigInteger clearBit(int n) {
        return andNot(ONE.shiftLeft(n));
    }

    public BigInteger flipBit(int n) {
        return xor(ONE.shiftLeft(n));
    }

    public int bitLength() {
        BigInteger x = sign < 0 ? not() : this;
        int bits = 0;
        while (x.sign != 0) {
            x = x.shiftRight(1);
            bits++;
        }
        return bits;
    }

    public int bitCount() {
        BigInteger x = sign < 0 ? not() : this;
        int count = 0;
        for (int i = 0; i < x.v.length; i++) {
            for (int b = x.v[i] & 0xFF; b != 0; b &= b - 1)
                count++;
        }
        return count;
    }

    public int getLowestSetBit() {
        if (sign == 0)
            return -1;
        int n = 0;
        while (!testBit(n))
            n++;
        return n;
    }

    public int compareTo(BigInteger other) {
        return Big.compare(v, other.v);
    }

    public int compareTo(Object other) {
        return compareTo((BigInteger) other);
    }

    public boolean equals(Object other) {
        return other instanceof BigInteger && compareTo((BigInteger) other) == 0;
    }

    public int hashCode() {
        int h = 0;
        for (int i = 0; i < v.length; i++)
            h = 31 * h + v[i];
        return h;
    }

    public BigInteger min(BigInteger other) {
        return compareTo(other) > 0 ? other : this;
    }

    public BigInteger max(BigInteger other) {
        return compareTo(other) < 0 ? other : this;
    }

    public String toString() {
        return Big.format(v, 10);
    }

    public String toString(int radix) {
        return Big.format(v, radix);
    }

    public byte[] toByteArray() {
        return (byte[]) v.clone();
    }

    public long longValue() {
        long result = sign < 0 ? -1 : 0;
        int from = Math.max(0, v.length - 8);
        for (int i = from; i < v.length; i++)
            result = (result << 8) | (v[i] & 0xFF);
        return result;
    }

    public int intValue() {
        return (int) longValue();
    }

    public double doubleValue() {
        return Double.parseDouble(toString());
    }

    public float floatValue() {
        return (float) doubleValue();
    }

    // Miller-Rabin over the first twelve primes, which decides every value
    // below 3.3 * 10^24 exactly; the certainty is not used.
    public boolean isProbablePrime(int certainty) {
        BigInteger n = abs();
        if (n.compareTo(TWO) < 0)
            return false;
        for (int i = 0; i < PRIME_BASES.length; i++) {
            BigInteger base = valueOf(PRIME_BASES[i]);
            if (n.equals(base))
                return true;
            if (n.mod(base).sign == 0)
                return false;
        }
        BigInteger nMinusOne = n.subtract(ONE);
        BigInteger d = nMinusOne;
        int s = 0;
        while (!d.testBit(0)) {
            d = d.shiftRight(1);
            s++;
        }
        for (int i = 0; i < PRIME_BASES.length; i++) {
            BigInteger x = valueOf(PRIME_BASES[i]).modPow(d, n);
            if (x.equals(ONE) || x.equals(nMinusOne))
                continue;
            boolean passed = false;
            for (int r = 1; r < s && !passed; r++) {
                x = x.modPow(TWO, n);
                passed = x.equals(nMinusOne);
            }
            if (!passed)
                return false;
        }
        return true;
    }
}
