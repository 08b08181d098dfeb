package javax.crypto.spec;

import java.security.MessageDigest;
import java.security.spec.KeySpec;
import javax.crypto.SecretKey;

public class SecretKeySpec implements KeySpec, SecretKey {
    private final byte[] key;
    private final String algorithm;

    public SecretKeySpec(byte[] key, String algorithm) {
        if (key == null || algorithm == null)
            throw new IllegalArgumentException("Missing argument");
        if (key.length == 0)
            throw new IllegalArgumentException("Empty key");
        this.key = (byte[]) key.clone();
        this.algorithm = algorithm;
    }

    public SecretKeySpec(byte[] key, int offset, int length, String algorithm) {
        if (key == null || algorithm == null)
            throw new IllegalArgumentException("Missing argument");
        if (key.length == 0)
            throw new IllegalArgumentException("Empty key");
        if (offset < 0 || length < 0 || key.length - offset < length)
            throw new IllegalArgumentException("Invalid offset/length combination");
        this.key = new byte[length];
        System.arraycopy(key, offset, this.key, 0, length);
        this.algorithm = algorithm;
    }

    public String getAlgorithm() {
        return algorithm;
    }

    public String getFormat() {
        return "RAW";
    }

    public byte[] getEncoded() {
        return (byte[]) key.clone();
    }

    public boolean equals(Object other) {
        if (this == other)
            return true;
        if (!(other instanceof SecretKey))
            return false;
        SecretKey k = (SecretKey) other;
        return algorithm.equalsIgnoreCase(k.getAlgorithm()) && MessageDigest.isEqual(key, k.getEncoded());
    }

    public int hashCode() {
        int sum = 0;
        for (int i = 1; i < key.length; i++)
            sum += key[i] * i;
        return sum ^ algorithm.toLowerCase().hashCode();
    }
}
