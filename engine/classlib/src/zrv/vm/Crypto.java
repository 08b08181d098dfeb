package zrv.vm;

// The engine's digests, HMACs, block ciphers and random bytes. Each call
// does the whole operation over all of its input.
public final class Crypto {
    private Crypto() {
    }

    public static native byte[] digest(String algorithm, byte[] data);

    public static native byte[] hmac(String algorithm, byte[] key, byte[] data);

    public static native byte[] block(String algorithm, boolean encrypt, boolean cbc, boolean pad, byte[] key,
            byte[] iv, byte[] data);

    // Fills the array from the operating system's random source.
    public static native void randomBytes(byte[] out);
}
