package javax.crypto;

import java.io.ByteArrayOutputStream;
import java.security.InvalidAlgorithmParameterException;
import java.security.InvalidKeyException;
import java.security.Key;
import java.security.NoSuchAlgorithmException;
import java.security.spec.AlgorithmParameterSpec;

// HMAC over SHA-1 and SHA-2; input is buffered and signed in one engine call.
public class Mac {
    private final String algorithm;
    private final String canonical;
    private byte[] key;
    private ByteArrayOutputStream buf = new ByteArrayOutputStream();

    private Mac(String algorithm, String canonical) {
        this.algorithm = algorithm;
        this.canonical = canonical;
    }

    public static Mac getInstance(String algorithm) throws NoSuchAlgorithmException {
        if (algorithm == null)
            throw new NullPointerException("null algorithm name");
        String upper = algorithm.toUpperCase();
        String canonical = upper.equals("HMACSHA256") ? "HmacSHA256"
            : upper.equals("HMACSHA1") ? "HmacSHA1"
            : upper.equals("HMACSHA384") ? "HmacSHA384"
            : upper.equals("HMACSHA512") ? "HmacSHA512" : null;
        if (canonical == null)
            throw new NoSuchAlgorithmException("Algorithm " + algorithm + " not available");
        return new Mac(algorithm, canonical);
    }

    public final String getAlgorithm() {
        return algorithm;
    }

    public final int getMacLength() {
        if (canonical.equals("HmacSHA1"))
            return 20;
        if (canonical.equals("HmacSHA384"))
            return 48;
        if (canonical.equals("HmacSHA512"))
            return 64;
        return 32;
    }

    public final void init(Key key) throws InvalidKeyException {
        byte[] encoded = key == null ? null : key.getEncoded();
        if (encoded == null)
            throw new InvalidKeyException("Missing key data");
        this.key = encoded;
        buf = new ByteArrayOutputStream();
    }

    public final void init(Key key, AlgorithmParameterSpec params)
            throws InvalidKeyException, InvalidAlgorithmParameterException {
        if (params != null)
            throw new InvalidAlgorithmParameterException("HMAC does not use parameters");
        init(key);
    }

    private void checkInit() {
        if (key == null)
            throw new IllegalStateException("MAC not initialized");
    }

    public final void update(byte input) {
        checkInit();
        buf.write(input);
    }

    public final void update(byte[] input) {
        checkInit();
        if (input != null)
            buf.write(input, 0, input.length);
    }

    public final void update(byte[] input, int offset, int length) {
        checkInit();
        if (input == null || offset < 0 || length < 0 || offset > input.length - length)
            throw new IllegalArgumentException("Bad arguments");
        buf.write(input, offset, length);
    }

    public final byte[] doFinal() {
        checkInit();
        byte[] tag = zrv.vm.Crypto.hmac(canonical, key, buf.toByteArray());
        buf = new ByteArrayOutputStream();
        return tag;
    }

    public final byte[] doFinal(byte[] input) {
        update(input);
        return doFinal();
    }

    public final void reset() {
        buf = new ByteArrayOutputStream();
    }
}
