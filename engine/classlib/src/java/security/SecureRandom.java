package java.security;

// Random values from the operating system's source. Every value is drawn
// from it, nextInt and nextDouble included: the inherited 48-bit generator
// would let anyone who saw a few outputs predict the rest.
public class SecureRandom extends java.util.Random {
    public SecureRandom() {
        super(systemSeed());
    }

    public SecureRandom(byte[] seed) {
        super(systemSeed());
    }

    private static long systemSeed() {
        byte[] b = new byte[8];
        zrv.vm.Crypto.randomBytes(b);
        long seed = 0;
        for (int i = 0; i < 8; i++)
            seed = (seed << 8) | (b[i] & 0xFF);
        return seed;
    }

    public static SecureRandom getInstance(String algorithm) throws NoSuchAlgorithmException {
        if (algorithm == null)
            throw new NullPointerException("null algorithm name");
        return new SecureRandom();
    }

    public String getAlgorithm() {
        return "NativePRNG";
    }

    protected int next(int bits) {
        byte[] b = new byte[4];
        zrv.vm.Crypto.randomBytes(b);
        int value = ((b[0] & 0xFF) << 24) | ((b[1] & 0xFF) << 16) | ((b[2] & 0xFF) << 8) | (b[3] & 0xFF);
        return bits == 32 ? value : value >>> (32 - bits);
    }

    public void nextBytes(byte[] bytes) {
        zrv.vm.Crypto.randomBytes(bytes);
    }

    public byte[] generateSeed(int count) {
        byte[] b = new byte[count];
        zrv.vm.Crypto.randomBytes(b);
        return b;
    }
}
