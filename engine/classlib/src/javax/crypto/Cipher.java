package javax.crypto;

import java.io.ByteArrayOutputStream;
import java.security.InvalidAlgorithmParameterException;
import java.security.InvalidKeyException;
import java.security.Key;
import java.security.NoSuchAlgorithmException;
import java.security.SecureRandom;
import java.security.spec.AlgorithmParameterSpec;
import javax.crypto.spec.GCMParameterSpec;
import javax.crypto.spec.IvParameterSpec;

// AES, Blowfish, DES and Triple DES in ECB or CBC with PKCS#5 padding or
// none, and AES-GCM. Input is buffered; doFinal transforms all of it at once.
public class Cipher {
    public static final int ENCRYPT_MODE = 1;
    public static final int DECRYPT_MODE = 2;
    public static final int WRAP_MODE = 3;
    public static final int UNWRAP_MODE = 4;

    private final String transformation;
    private final String alg;
    private final int blockSize;
    private final boolean cbc;
    private final boolean pad;
    private int mode;
    private byte[] key;
    private byte[] iv;
    private ByteArrayOutputStream buf = new ByteArrayOutputStream();
    private boolean gcm;
    private int tagBits = 128;
    private ByteArrayOutputStream aad = new ByteArrayOutputStream();
    // A GCM key and IV pair encrypts once: a second message under the same
    // pair would give away the authentication key.
    private boolean gcmSpent;
    private byte[] spentKey;
    private byte[] spentIv;

    protected Cipher(String transformation, boolean cbc, boolean pad) {
        this(transformation, "AES", cbc, pad, false);
    }

    private Cipher(String transformation, String alg, boolean cbc, boolean pad, boolean gcm) {
        this.transformation = transformation;
        this.alg = alg;
        this.blockSize = alg.equals("AES") ? 16 : 8;
        this.cbc = cbc;
        this.pad = pad;
        this.gcm = gcm;
    }

    public static final Cipher getInstance(String transformation)
            throws NoSuchAlgorithmException, NoSuchPaddingException {
        if (transformation == null)
            throw new NoSuchAlgorithmException("Null transformation");
        String text = transformation.trim().toUpperCase();
        String alg = text, mode = "ECB", padding = "PKCS5PADDING";
        int first = text.indexOf('/');
        if (first >= 0) {
            int second = text.indexOf('/', first + 1);
            if (second < 0)
                throw new NoSuchAlgorithmException("Invalid transformation format:" + transformation);
            alg = text.substring(0, first);
            mode = text.substring(first + 1, second);
            padding = text.substring(second + 1);
        }
        if (alg.equals("TRIPLEDES"))
            alg = "DESEDE";
        boolean knownAlg = alg.equals("AES") || alg.equals("BLOWFISH") || alg.equals("DES") || alg.equals("DESEDE");
        boolean knownMode = mode.equals("CBC") || mode.equals("ECB") || (mode.equals("GCM") && alg.equals("AES"));
        if (!knownAlg || !knownMode)
            throw new NoSuchAlgorithmException("Cannot find any provider supporting " + transformation);
        boolean padded;
        if (padding.equals("PKCS5PADDING") || padding.equals("PKCS7PADDING"))
            padded = true;
        else if (padding.equals("NOPADDING"))
            padded = false;
        else
            throw new NoSuchPaddingException("Unsupported padding " + padding);
        boolean isGcm = mode.equals("GCM");
        return new Cipher(transformation, alg, mode.equals("CBC"), padded && !isGcm, isGcm);
    }

    public final void init(int opmode, Key key) throws InvalidKeyException {
        try {
            init(opmode, key, (AlgorithmParameterSpec) null);
        } catch (InvalidAlgorithmParameterException e) {
            throw new InvalidKeyException(e.getMessage());
        }
    }

    public final void init(int opmode, Key key, SecureRandom random) throws InvalidKeyException {
        init(opmode, key);
    }

    public final void init(int opmode, Key key, AlgorithmParameterSpec params, SecureRandom random)
            throws InvalidKeyException, InvalidAlgorithmParameterException {
        init(opmode, key, params);
    }

    public final void init(int opmode, Key key, AlgorithmParameterSpec params)
            throws InvalidKeyException, InvalidAlgorithmParameterException {
        if (opmode != ENCRYPT_MODE && opmode != DECRYPT_MODE)
            throw new InvalidParameterException("Invalid operation mode");
        if (key == null)
            throw new InvalidKeyException("No installed provider supports this key: (null)");
        byte[] k = key.getEncoded();
        if (k == null)
            k = new byte[0];
        checkKeyLength(k.length);
        byte[] newIv;
        if (gcm) {
            newIv = gcmParameters(opmode, params);
            if (opmode == ENCRYPT_MODE && spentKey != null && java.util.Arrays.equals(k, spentKey)
                    && java.util.Arrays.equals(newIv, spentIv))
                throw new InvalidAlgorithmParameterException("Cannot reuse iv for GCM encryption");
            gcmSpent = false;
            aad = new ByteArrayOutputStream();
        } else if (cbc) {
            newIv = cbcParameters(opmode, params);
        } else {
            if (params != null)
                throw new InvalidAlgorithmParameterException("ECB mode cannot use IV");
            newIv = null;
        }
        mode = opmode;
        this.key = k;
        iv = newIv;
        buf = new ByteArrayOutputStream();
    }

    private void checkKeyLength(int n) throws InvalidKeyException {
        boolean ok = alg.equals("AES") ? n == 16 || n == 24 || n == 32
            : alg.equals("BLOWFISH") ? n >= 4 && n <= 56
            : alg.equals("DES") ? n == 8 : n == 16 || n == 24;
        if (!ok)
            throw new InvalidKeyException("Invalid " + alg + " key length: " + n + " bytes");
    }

    private byte[] randomBytes(int n) {
        byte[] b = new byte[n];
        zrv.vm.Crypto.randomBytes(b);
        return b;
    }

    private byte[] cbcParameters(int opmode, AlgorithmParameterSpec params)
            throws InvalidKeyException, InvalidAlgorithmParameterException {
        if (params == null) {
            if (opmode == DECRYPT_MODE)
                throw new InvalidKeyException("Parameters missing");
            return randomBytes(blockSize);
        }
        if (!(params instanceof IvParameterSpec))
            throw new InvalidAlgorithmParameterException("Wrong parameter type: IV expected");
        byte[] v = ((IvParameterSpec) params).getIV();
        if (v.length != blockSize)
            throw new InvalidAlgorithmParameterException("Wrong IV length: must be " + blockSize + " bytes long");
        return v;
    }

    private byte[] gcmParameters(int opmode, AlgorithmParameterSpec params)
            throws InvalidKeyException, InvalidAlgorithmParameterException {
        byte[] v;
        int bits = 128;
        if (params == null) {
            if (opmode == DECRYPT_MODE)
                throw new InvalidKeyException("Parameters missing");
            v = randomBytes(12);
        } else if (params instanceof GCMParameterSpec) {
            v = ((GCMParameterSpec) params).getIV();
            bits = ((GCMParameterSpec) params).getTLen();
        } else if (params instanceof IvParameterSpec) {
            v = ((IvParameterSpec) params).getIV();
        } else {
            throw new InvalidAlgorithmParameterException("Unsupported parameter: " + params);
        }
        if (v.length == 0)
            throw new InvalidAlgorithmParameterException("IV is empty");
        if (bits < 32 || bits > 128 || bits % 8 != 0)
            throw new InvalidAlgorithmParameterException(
                "Unsupported TLen value.  Must be one of {128, 120, 112, 104, 96}");
        tagBits = bits;
        return v;
    }

    private void checkInit() {
        if (key == null)
            throw new IllegalStateException("Cipher not initialized");
        if (gcm && gcmSpent && mode == ENCRYPT_MODE)
            throw new IllegalStateException("Must use either different key or  iv for GCM encryption");
    }

    private static void checkBounds(byte[] b, int offset, int length) {
        if (b == null || offset < 0 || length < 0 || offset > b.length - length)
            throw new IllegalArgumentException("Bad arguments");
    }

    public final byte[] update(byte[] input) {
        checkInit();
        if (input == null)
            throw new IllegalArgumentException("Null input buffer");
        buf.write(input, 0, input.length);
        return new byte[0];
    }

    public final byte[] update(byte[] input, int offset, int length) {
        checkInit();
        checkBounds(input, offset, length);
        buf.write(input, offset, length);
        return new byte[0];
    }

    public final void updateAAD(byte[] src) {
        updateAAD(src, 0, src == null ? 0 : src.length);
    }

    public final void updateAAD(byte[] src, int offset, int length) {
        checkInit();
        if (!gcm)
            throw new IllegalStateException("AAD is only supported in GCM mode");
        checkBounds(src, offset, length);
        aad.write(src, offset, length);
    }

    public final byte[] doFinal() throws IllegalBlockSizeException, BadPaddingException {
        checkInit();
        byte[] data = buf.toByteArray();
        buf = new ByteArrayOutputStream();
        if (gcm) {
            byte[] extra = aad.toByteArray();
            aad = new ByteArrayOutputStream();
            boolean encrypt = mode == ENCRYPT_MODE;
            byte[] out = Gcm.crypt(encrypt, key, iv, tagBits, extra, data);
            if (encrypt) {
                gcmSpent = true;
                spentKey = key;
                spentIv = iv;
            }
            return out;
        }
        return zrv.vm.Crypto.block(alg, mode == ENCRYPT_MODE, cbc, pad, key, iv, data);
    }

    public final byte[] doFinal(byte[] input) throws IllegalBlockSizeException, BadPaddingException {
        update(input);
        return doFinal();
    }

    public final byte[] doFinal(byte[] input, int offset, int length)
            throws IllegalBlockSizeException, BadPaddingException {
        update(input, offset, length);
        return doFinal();
    }

    public final String getAlgorithm() {
        return transformation;
    }

    public final int getBlockSize() {
        return blockSize;
    }

    public final byte[] getIV() {
        return iv == null ? null : (byte[]) iv.clone();
    }

    public final int getOutputSize(int inputLen) {
        int total = buf.size() + inputLen;
        if (gcm)
            return mode == ENCRYPT_MODE ? total + tagBits / 8 : Math.max(0, total - tagBits / 8);
        if (mode == ENCRYPT_MODE && pad)
            return (total / blockSize + 1) * blockSize;
        return total;
    }

    private static final class InvalidParameterException extends IllegalArgumentException {
        InvalidParameterException(String message) {
            super(message);
        }
    }
}
