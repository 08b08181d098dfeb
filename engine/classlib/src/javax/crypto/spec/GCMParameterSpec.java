package javax.crypto.spec;

import java.security.spec.AlgorithmParameterSpec;

public class GCMParameterSpec implements AlgorithmParameterSpec {
    private final int tLen;
    private final byte[] iv;

    public GCMParameterSpec(int tLen, byte[] src) {
        this(tLen, src, 0, src == null ? 0 : src.length);
    }

    public GCMParameterSpec(int tLen, byte[] src, int offset, int length) {
        if (tLen < 0)
            throw new IllegalArgumentException("Length argument is negative");
        if (src == null)
            throw new IllegalArgumentException("src array is null");
        if (offset < 0 || length < 0 || src.length - offset < length)
            throw new IllegalArgumentException("Invalid buffer arguments");
        this.tLen = tLen;
        this.iv = new byte[length];
        System.arraycopy(src, offset, iv, 0, length);
    }

    public int getTLen() {
        return tLen;
    }

    public byte[] getIV() {
        return (byte[]) iv.clone();
    }
}
