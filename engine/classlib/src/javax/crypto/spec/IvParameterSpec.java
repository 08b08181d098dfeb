package javax.crypto.spec;

import java.security.spec.AlgorithmParameterSpec;

public class IvParameterSpec implements AlgorithmParameterSpec {
    private final byte[] iv;

    public IvParameterSpec(byte[] iv) {
        if (iv == null)
            throw new NullPointerException("IV missing");
        this.iv = (byte[]) iv.clone();
    }

    public IvParameterSpec(byte[] iv, int offset, int length) {
        if (iv == null)
            throw new IllegalArgumentException("IV missing");
        if (offset < 0 || length < 0 || iv.length - offset < length)
            throw new IllegalArgumentException("IV buffer too short for given offset/length combination");
        this.iv = new byte[length];
        System.arraycopy(iv, offset, this.iv, 0, length);
    }

    public byte[] getIV() {
        return (byte[]) iv.clone();
    }
}
