package javax.crypto;

// AES-GCM (NIST SP 800-38D) over the engine's AES block function: the hash
// subkey, the tag mask and every counter block come from one AES call.
final class Gcm {
    private Gcm() {
    }

    static byte[] crypt(boolean encrypt, byte[] key, byte[] iv, int tagBits, byte[] aad, byte[] data)
            throws AEADBadTagException {
        int tag = tagBits / 8;
        int textLength = encrypt ? data.length : data.length - tag;
        if (textLength < 0)
            throw new AEADBadTagException("Input data too short to contain an expected tag length of " + tag + "bytes");
        byte[] h = aes(key, new byte[16]);
        byte[] j0 = initialCounter(h, iv);
        int counters = (textLength + 15) / 16;
        byte[] blocks = new byte[(2 + counters) * 16];
        System.arraycopy(j0, 0, blocks, 16, 16);
        byte[] counter = (byte[]) j0.clone();
        for (int i = 0; i < counters; i++) {
            increment(counter);
            System.arraycopy(counter, 0, blocks, (2 + i) * 16, 16);
        }
        byte[] stream = aes(key, blocks);
        byte[] text = new byte[textLength];
        for (int i = 0; i < textLength; i++)
            text[i] = (byte) (data[i] ^ stream[32 + i]);
        byte[] cipherText = encrypt ? text : copy(data, 0, textLength);
        byte[] s = ghash(h, aad, cipherText);
        byte[] computed = new byte[tag];
        for (int i = 0; i < tag; i++)
            computed[i] = (byte) (s[i] ^ stream[16 + i]);
        if (encrypt) {
            byte[] out = new byte[textLength + tag];
            System.arraycopy(text, 0, out, 0, textLength);
            System.arraycopy(computed, 0, out, textLength, tag);
            return out;
        }
        int diff = 0;
        for (int i = 0; i < tag; i++)
            diff |= computed[i] ^ data[textLength + i];
        if (diff != 0)
            throw new AEADBadTagException("Tag mismatch");
        return text;
    }

    private static byte[] aes(byte[] key, byte[] blocks) {
        return zrv.vm.Crypto.block("AES", true, false, false, key, null, blocks);
    }

    private static byte[] copy(byte[] b, int from, int length) {
        byte[] out = new byte[length];
        System.arraycopy(b, from, out, 0, length);
        return out;
    }

    private static byte[] initialCounter(byte[] h, byte[] iv) {
        if (iv.length == 12) {
            byte[] j0 = new byte[16];
            System.arraycopy(iv, 0, j0, 0, 12);
            j0[15] = 1;
            return j0;
        }
        long[] y = new long[2];
        absorb(y, h, iv);
        long[] lengths = { 0, (long) iv.length * 8 };
        mix(y, h, lengths);
        return toBytes(y);
    }

    // inc32: the last four bytes count up, wrapping within themselves.
    private static void increment(byte[] counter) {
        for (int i = 15; i >= 12; i--) {
            if (++counter[i] != 0)
                break;
        }
    }

    private static byte[] ghash(byte[] h, byte[] aad, byte[] cipherText) {
        long[] y = new long[2];
        absorb(y, h, aad);
        absorb(y, h, cipherText);
        long[] lengths = { (long) aad.length * 8, (long) cipherText.length * 8 };
        mix(y, h, lengths);
        return toBytes(y);
    }

    // Folds the zero-padded blocks of the data into y.
    private static void absorb(long[] y, byte[] h, byte[] data) {
        for (int off = 0; off < data.length; off += 16) {
            byte[] block = new byte[16];
            System.arraycopy(data, off, block, 0, Math.min(16, data.length - off));
            mix(y, h, new long[] { word(block, 0), word(block, 8) });
        }
    }

    // y = (y XOR x) * h in GF(2^128), bit by bit, bits numbered from the left.
    private static void mix(long[] y, byte[] h, long[] x) {
        long x0 = y[0] ^ x[0], x1 = y[1] ^ x[1];
        long v0 = word(h, 0), v1 = word(h, 8);
        long z0 = 0, z1 = 0;
        for (int i = 0; i < 128; i++) {
            long bit = i < 64 ? (x0 >>> (63 - i)) & 1 : (x1 >>> (127 - i)) & 1;
            if (bit != 0) {
                z0 ^= v0;
                z1 ^= v1;
            }
            boolean carry = (v1 & 1) != 0;
            v1 = (v1 >>> 1) | (v0 << 63);
            v0 >>>= 1;
            if (carry)
                v0 ^= 0xE100000000000000L;
        }
        y[0] = z0;
        y[1] = z1;
    }

    private static long word(byte[] b, int off) {
        long w = 0;
        for (int i = 0; i < 8; i++)
            w = (w << 8) | (b[off + i] & 0xFF);
        return w;
    }

    private static byte[] toBytes(long[] y) {
        byte[] out = new byte[16];
        for (int i = 0; i < 8; i++) {
            out[i] = (byte) (y[0] >>> (56 - 8 * i));
            out[8 + i] = (byte) (y[1] >>> (56 - 8 * i));
        }
        return out;
    }
}
