package zrv.vm;

// Arbitrary-precision arithmetic for java.math.BigInteger. Every value
// travels as its two's-complement bytes, most significant first; results
// are minimal byte forms.
public final class Big {
    private Big() {
    }

    // The byte form of the text, or null when it is no number in the radix.
    public static native byte[] parse(String text, int radix);

    public static native String format(byte[] v, int radix);

    // Operation codes 1 to 13 (add ... modInverse); null for any other code.
    public static native byte[] op(int code, byte[] a, byte[] b);

    public static native byte[] modPow(byte[] base, byte[] exponent, byte[] modulus);

    public static native int compare(byte[] a, byte[] b);

    // Left by n bits for n >= 0, right by -n bits otherwise.
    public static native byte[] shift(byte[] v, int n);
}
