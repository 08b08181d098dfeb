// Known-answer vectors: FIPS 180-4 (SHA-1, SHA-2), RFC 2202 and 4231 (HMAC),
// SP 800-38A (AES ECB and CBC), the published GCM test cases
// (SP 800-38D), FIPS 81 (DES), Eric Young's Blowfish vectors, and the
// padding, IV, key-length and GCM-reuse errors, as Java SE gives them.
import java.security.MessageDigest;
import java.security.SecureRandom;
import java.util.Random;
import javax.crypto.Cipher;
import javax.crypto.Mac;
import javax.crypto.spec.GCMParameterSpec;
import javax.crypto.spec.IvParameterSpec;
import javax.crypto.spec.SecretKeySpec;

public class CryptoVectors {
    static String hex(byte[] b) {
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < b.length; i++) {
            String h = Integer.toHexString(b[i] & 0xFF);
            sb.append(h.length() < 2 ? "0" : "").append(h);
        }
        return sb.toString();
    }

    static byte[] bytes(String hex) {
        byte[] out = new byte[hex.length() / 2];
        for (int i = 0; i < out.length; i++)
            out[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return out;
    }

    static byte[] repeat(int value, int n) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++)
            b[i] = (byte) value;
        return b;
    }

    static void check(String label, byte[] actual, String expected) {
        String h = hex(actual);
        System.out.println(label + ": " + (h.equals(expected) ? "ok" : "MISMATCH " + h));
    }

    static byte[] digest(String alg, byte[] data) throws Exception {
        return MessageDigest.getInstance(alg).digest(data);
    }

    static byte[] hmac(String alg, byte[] key, byte[] data) throws Exception {
        Mac mac = Mac.getInstance(alg);
        mac.init(new SecretKeySpec(key, alg));
        return mac.doFinal(data);
    }

    static byte[] crypt(String transformation, int mode, byte[] key, String alg, byte[] iv, byte[] data)
            throws Exception {
        Cipher c = Cipher.getInstance(transformation);
        if (iv == null)
            c.init(mode, new SecretKeySpec(key, alg));
        else
            c.init(mode, new SecretKeySpec(key, alg), new IvParameterSpec(iv));
        return c.doFinal(data);
    }

    static void fails(String label, Exception e) {
        System.out.println(label + ": " + e.getClass().getName() + ": " + e.getMessage());
    }

    public static void main(String[] args) throws Exception {
        byte[] abc = "abc".getBytes("UTF-8");
        byte[] two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq".getBytes("UTF-8");
        check("SHA-1 abc", digest("SHA-1", abc), "a9993e364706816aba3e25717850c26c9cd0d89d");
        check("SHA-1 two blocks", digest("sha", two), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
        check("SHA-256 abc", digest("SHA-256", abc), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        check("SHA-256 empty", digest("SHA256", new byte[0]),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        check("SHA-384 abc", digest("SHA-384", abc), "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
            + "8086072ba1e7cc2358baeca134c825a7");
        check("SHA-512 abc", digest("SHA-512", abc), "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
            + "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
        MessageDigest md = MessageDigest.getInstance("SHA-256");
        md.update(abc, 0, 1);
        md.update((byte) 'b');
        md.update(abc, 2, 1);
        check("SHA-256 in pieces", md.digest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        System.out.println("lengths " + md.getDigestLength() + " " + MessageDigest.getInstance("SHA-1").getDigestLength()
            + " isEqual " + MessageDigest.isEqual(abc, "abc".getBytes("UTF-8")) + MessageDigest.isEqual(abc, two));
        try {
            MessageDigest.getInstance("MD5x");
        } catch (java.security.NoSuchAlgorithmException e) {
            fails("MD5x", e);
        }

        byte[] hiThere = "Hi There".getBytes("UTF-8");
        byte[] jefe = "Jefe".getBytes("UTF-8");
        byte[] want = "what do ya want for nothing?".getBytes("UTF-8");
        check("RFC 2202 1", hmac("HmacSHA1", repeat(0x0b, 20), hiThere), "b617318655057264e28bc0b6fb378c8ef146be00");
        check("RFC 2202 2", hmac("HmacSHA1", jefe, want), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
        check("RFC 2202 6", hmac("HmacSHA1", repeat(0xaa, 80),
            "Test Using Larger Than Block-Size Key - Hash Key First".getBytes("UTF-8")),
            "aa4ae5e15272d00e95705637ce8a3b55ed402112");
        check("RFC 4231 1", hmac("HmacSHA256", repeat(0x0b, 20), hiThere),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
        check("RFC 4231 2 SHA-256", hmac("hmacsha256", jefe, want),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
        check("RFC 4231 2 SHA-384", hmac("HmacSHA384", jefe, want), "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47"
            + "e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649");
        check("RFC 4231 2 SHA-512", hmac("HmacSHA512", jefe, want), "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd6"
            + "10270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737");
        try {
            Mac.getInstance("HmacSHA256").update(abc);
        } catch (IllegalStateException e) {
            fails("update before init", e);
        }

        byte[] aesKey = bytes("2b7e151628aed2a6abf7158809cf4f3c");
        byte[] block1 = bytes("6bc1bee22e409f96e93d7e117393172a");
        byte[] iv = bytes("000102030405060708090a0b0c0d0e0f");
        check("SP 800-38A ECB-AES128", crypt("AES/ECB/NoPadding", 1, aesKey, "AES", null, block1),
            "3ad77bb40d7a3660a89ecaf32466ef97");
        check("SP 800-38A CBC-AES128", crypt("AES/CBC/NoPadding", 1, aesKey, "AES", iv, block1),
            "7649abac8119b246cee98e9b12e9197d");
        check("SP 800-38A ECB-AES256", crypt("AES/ECB/NoPadding", 1,
            bytes("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"), "AES", null, block1),
            "f3eed1bdb5d2a03c064b5a7e3db181f8");
        check("SP 800-38A CBC-AES128 decrypt", crypt("AES/CBC/NoPadding", 2, aesKey, "AES", iv,
            bytes("7649abac8119b246cee98e9b12e9197d")), "6bc1bee22e409f96e93d7e117393172a");
        byte[] padded = crypt("AES", 1, aesKey, "AES", null, block1);
        System.out.println("AES alone pads: " + padded.length + " bytes, empty input " + crypt("AES", 1, aesKey, "AES",
            null, new byte[0]).length + ", round trip " + hex(crypt("AES", 2, aesKey, "AES", null, padded)));

        check("FIPS 81 DES", crypt("DES/ECB/NoPadding", 1, bytes("0123456789abcdef"), "DES", null,
            bytes("4e6f772069732074")), "3fa40e8a984d4815");
        byte[] threeKey = bytes("0123456789abcdef23456789abcdef01456789abcdef0123");
        System.out.println("DESede CBC: " + hex(crypt("TripleDES/CBC/PKCS5Padding", 1, threeKey, "DESede",
            bytes("1234567890abcdef"), "Triple DES".getBytes("UTF-8"))));
        byte[] same = bytes("0123456789abcdef0123456789abcdef0123456789abcdef");
        System.out.println("DESede K1=K2=K3 is DES: " + hex(crypt("DESede/ECB/NoPadding", 1, same, "DESede", null,
            bytes("4e6f772069732074"))).equals("3fa40e8a984d4815"));
        check("Blowfish zeros", crypt("Blowfish/ECB/NoPadding", 1, bytes("0000000000000000"), "Blowfish", null,
            bytes("0000000000000000")), "4ef997456198dd78");
        check("Blowfish ones", crypt("Blowfish/ECB/NoPadding", 1, bytes("ffffffffffffffff"), "Blowfish", null,
            bytes("ffffffffffffffff")), "51866fd5b85ecb8a");
        check("Blowfish 3", crypt("Blowfish/ECB/NoPadding", 1, bytes("3000000000000000"), "Blowfish", null,
            bytes("1000000000000001")), "7d856f9a613063f2");

        // The published GCM test cases 1 to 4.
        byte[] zeroKey = new byte[16];
        Cipher g = Cipher.getInstance("AES/GCM/NoPadding");
        g.init(1, new SecretKeySpec(zeroKey, "AES"), new GCMParameterSpec(128, new byte[12]));
        check("GCM 1", g.doFinal(), "58e2fccefa7e3061367f1d57a4e7455a");
        byte[] gcmKey = bytes("feffe9928665731c6d6a8f9467308308");
        String p3 = "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525"
            + "b16aedf5aa0de657ba637b391aafd255";
        String c3 = "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa05"
            + "1ba30b396a0aac973d58e091473f5985";
        g = Cipher.getInstance("AES/GCM/NoPadding");
        g.init(1, new SecretKeySpec(zeroKey, "AES"), new GCMParameterSpec(128, new byte[12]));
        check("GCM 2", g.doFinal(new byte[16]), "0388dace60b6a392f328c2b971b2fe78ab6e47d42cec13bdf53a67b21257bddf");
        g = Cipher.getInstance("AES/GCM/NoPadding");
        g.init(1, new SecretKeySpec(gcmKey, "AES"), new GCMParameterSpec(128, bytes("cafebabefacedbaddecaf888")));
        check("GCM 3", g.doFinal(bytes(p3)), c3 + "4d5c2af327cd64a62cf35abd2ba6fab4");
        String p4 = p3.substring(0, 120);
        g = Cipher.getInstance("AES/GCM/NoPadding");
        g.init(1, new SecretKeySpec(gcmKey, "AES"), new GCMParameterSpec(128, bytes("cafebabefacedbaddecaf888")));
        g.updateAAD(bytes("feedfacedeadbeeffeedfacedeadbeefabaddad2"));
        check("GCM 4", g.doFinal(bytes(p4)), c3.substring(0, 120) + "5bc94fbc3221a5db94fae95ae7121a47");
        g.init(1, new SecretKeySpec(gcmKey, "AES"), new GCMParameterSpec(128, bytes("cafebabefacedbad")));
        g.updateAAD(bytes("feedfacedeadbeeffeedfacedeadbeefabaddad2"));
        check("GCM 5 (8-byte IV)", g.doFinal(bytes(p4)), "61353b4c2806934a777ff51fa22a4755699b2a714fcdc6f83766e5f97b6c"
            + "742373806900e49f24b22b097544d4896b424989b5e1ebac0f07c23f45983612d2e79e3b0785561be14aaca2fccb");
        g.init(2, new SecretKeySpec(gcmKey, "AES"), new GCMParameterSpec(128, bytes("cafebabefacedbaddecaf888")));
        check("GCM 3 decrypt", g.doFinal(bytes(c3 + "4d5c2af327cd64a62cf35abd2ba6fab4")), p3);
        try {
            g.init(2, new SecretKeySpec(gcmKey, "AES"), new GCMParameterSpec(128, bytes("cafebabefacedbaddecaf888")));
            g.doFinal(bytes(c3 + "4d5c2af327cd64a62cf35abd2ba6fab5"));
        } catch (javax.crypto.AEADBadTagException e) {
            System.out.println("tampered tag: AEADBadTagException");
        }
        try {
            g.init(1, new SecretKeySpec(gcmKey, "AES"), new GCMParameterSpec(100, new byte[12]));
        } catch (java.security.InvalidAlgorithmParameterException e) {
            fails("100-bit tag", e);
        }
        // A key and IV pair encrypts once.
        g = Cipher.getInstance("AES/GCM/NoPadding");
        g.init(1, new SecretKeySpec(gcmKey, "AES"), new GCMParameterSpec(128, bytes("cafebabefacedbaddecaf888")));
        g.doFinal(abc);
        try {
            g.doFinal(abc);
        } catch (IllegalStateException e) {
            fails("second GCM encryption", e);
        }
        try {
            g.init(1, new SecretKeySpec(gcmKey, "AES"), new GCMParameterSpec(128, bytes("cafebabefacedbaddecaf888")));
        } catch (java.security.InvalidAlgorithmParameterException e) {
            fails("init with the same IV", e);
        }
        g.init(1, new SecretKeySpec(gcmKey, "AES"), new GCMParameterSpec(128, bytes("cafebabefacedbaddecaf889")));
        System.out.println("new IV encrypts: " + g.doFinal(abc).length + " bytes");

        String[] bad = { "AES/CBC", "DES/GCM/NoPadding" };
        for (int i = 0; i < bad.length; i++) {
            try {
                Cipher.getInstance(bad[i]);
            } catch (Exception e) {
                fails(bad[i], e);
            }
        }
        try {
            crypt("AES/ECB/NoPadding", 2, aesKey, "AES", null, new byte[15]);
        } catch (Exception e) {
            fails("15 bytes, no padding", e);
        }
        try {
            crypt("AES/ECB/PKCS5Padding", 2, aesKey, "AES", null, new byte[15]);
        } catch (Exception e) {
            fails("15 bytes, padding", e);
        }
        try {
            crypt("AES", 2, bytes("000102030405060708090a0b0c0d0e0f"), "AES", null, padded);
        } catch (Exception e) {
            fails("wrong key", e);
        }
        try {
            crypt("AES/CBC/PKCS5Padding", 1, aesKey, "AES", new byte[8], block1);
        } catch (Exception e) {
            fails("8-byte IV", e);
        }
        try {
            crypt("AES", 1, new byte[10], "AES", null, block1);
        } catch (Exception e) {
            fails("10-byte AES key", e);
        }
        try {
            Cipher c = Cipher.getInstance("AES/CBC/PKCS5Padding");
            c.init(2, new SecretKeySpec(aesKey, "AES"));
        } catch (Exception e) {
            fails("CBC decrypt without IV", e);
        }
        Cipher c = Cipher.getInstance("AES/CBC/PKCS5Padding");
        c.init(1, new SecretKeySpec(aesKey, "AES"));
        System.out.println("random CBC IV: " + c.getIV().length + " bytes, output size " + c.getOutputSize(20));

        // SecureRandom draws every value from the system source: seeding the
        // inherited generator does not make it repeat java.util.Random.
        SecureRandom sr = new SecureRandom();
        sr.setSeed(42);
        Random plain = new Random(42);
        boolean differs = false;
        for (int i = 0; i < 4; i++)
            differs |= sr.nextInt() != plain.nextInt();
        byte[] seed = sr.generateSeed(16);
        sr.nextBytes(new byte[0]);
        System.out.println("SecureRandom: differs " + differs + ", seed " + seed.length + " bytes, double in range "
            + (sr.nextDouble() < 1.0));
    }
}
