package java.security;

import java.io.ByteArrayOutputStream;

// SHA-1 and SHA-2 digests; input is buffered and hashed in one engine call.
public abstract class MessageDigest {
    private final String algorithm;
    private final String canonical;
    private ByteArrayOutputStream buf = new ByteArrayOutputStream();

    protected MessageDigest(String algorithm) {
        this.algorithm = algorithm;
        this.canonical = canonicalName(algorithm);
    }

    private static String canonicalName(String name) {
        if (name == null)
            return null;
        String upper = name.toUpperCase();
        if (upper.equals("SHA-256") || upper.equals("SHA256"))
            return "SHA-256";
        if (upper.equals("SHA-1") || upper.equals("SHA1") || upper.equals("SHA"))
            return "SHA-1";
        if (upper.equals("SHA-384") || upper.equals("SHA384"))
            return "SHA-384";
        if (upper.equals("SHA-512") || upper.equals("SHA512"))
            return "SHA-512";
        return null;
    }

    public static MessageDigest getInstance(String algorithm) throws NoSuchAlgorithmException {
        if (algorithm == null)
            throw new NullPointerException("null algorithm name");
        if (canonicalName(algorithm) == null)
            throw new NoSuchAlgorithmException(algorithm + " MessageDigest not available");
        return new Impl(algorithm);
    }

    public void update(byte input) {
        buf.write(input);
    }

    public void update(byte[] input) {
        if (input == null)
            throw new NullPointerException();
        buf.write(input, 0, input.length);
    }

    public void update(byte[] input, int offset, int length) {
        if (input == null)
            throw new IllegalArgumentException("No input buffer given");
        if (offset < 0 || length < 0 || offset > input.length - length)
            throw new IllegalArgumentException("Bad arguments");
        buf.write(input, offset, length);
    }

    public byte[] digest() {
        byte[] result = zrv.vm.Crypto.digest(canonical, buf.toByteArray());
        reset();
        return result;
    }

    public byte[] digest(byte[] input) {
        update(input);
        return digest();
    }

    public void reset() {
        buf = new ByteArrayOutputStream();
    }

    public final int getDigestLength() {
        if (canonical.equals("SHA-1"))
            return 20;
        if (canonical.equals("SHA-384"))
            return 48;
        if (canonical.equals("SHA-512"))
            return 64;
        return 32;
    }

    public final String getAlgorithm() {
        return algorithm;
    }

    // Looks at every byte, so the time taken does not tell where they differ.
    public static boolean isEqual(byte[] a, byte[] b) {
        if (a == b)
            return true;
        if (a == null || b == null)
            return false;
        if (b.length == 0)
            return a.length == 0;
        int r = a.length - b.length;
        for (int i = 0; i < a.length; i++)
            r |= a[i] ^ b[i % b.length];
        return r == 0;
    }

    public String toString() {
        return algorithm + " Message Digest from Vantorelle";
    }

    private static final class Impl extends MessageDigest {
        Impl(String algorithm) {
            super(algorithm);
        }
    }
}
