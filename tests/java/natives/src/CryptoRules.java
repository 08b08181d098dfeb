// The crypto classes by the library's own rules: two-key Triple DES (K3 =
// K1), the engine natives' own messages, and names Java SE spells apart.
import javax.crypto.Cipher;
import javax.crypto.spec.IvParameterSpec;
import javax.crypto.spec.SecretKeySpec;

public class CryptoRules {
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

    static byte[] ede(byte[] key, byte[] data) throws Exception {
        Cipher c = Cipher.getInstance("TripleDES/CBC/PKCS5Padding");
        c.init(1, new SecretKeySpec(key, "DESede"), new IvParameterSpec(bytes("1234567890abcdef")));
        return c.doFinal(data);
    }

    public static void main(String[] args) throws Exception {
        byte[] text = "Triple DES, sixteen-byte key".getBytes("UTF-8");
        String two = hex(ede(bytes("0123456789abcdef23456789abcdef01"), text));
        String three = hex(ede(bytes("0123456789abcdef23456789abcdef010123456789abcdef"), text));
        System.out.println("two-key DESede is K1 K2 K1: " + two.equals(three));
        String[] names = { "Blowfish", "DES", "DESede", "AES", "RC2" };
        byte[] shortKey = new byte[3];
        for (int i = 0; i < names.length; i++) {
            try {
                zrv.vm.Crypto.block(names[i], true, false, true, shortKey, null, new byte[8]);
            } catch (Exception e) {
                System.out.println(names[i] + ": " + e.getClass().getName() + ": " + e.getMessage());
            }
        }
        try {
            zrv.vm.Crypto.block("AES", true, true, true, new byte[16], new byte[4], new byte[8]);
        } catch (Exception e) {
            System.out.println("short IV: " + e.getMessage());
        }
        // GCM's own texts: the tag check, and input shorter than the tag.
        byte[] key = new byte[16];
        javax.crypto.spec.GCMParameterSpec spec = new javax.crypto.spec.GCMParameterSpec(128, new byte[12]);
        Cipher g = Cipher.getInstance("AES/GCM/NoPadding");
        g.init(1, new SecretKeySpec(key, "AES"), spec);
        byte[] sealed = g.doFinal("secret".getBytes("UTF-8"));
        sealed[0] ^= 1;
        g.init(2, new SecretKeySpec(key, "AES"), spec);
        try {
            g.doFinal(sealed);
        } catch (javax.crypto.AEADBadTagException e) {
            System.out.println("tampered: " + e.getMessage());
        }
        try {
            g.doFinal(new byte[15]);
        } catch (javax.crypto.AEADBadTagException e) {
            System.out.println("short: " + e.getMessage());
        }
        // Modes, paddings and ciphers outside the library's set.
        String[] bad = { "AES/CTR/NoPadding", "AES/ECB/ISO10126Padding", "RC4" };
        for (int i = 0; i < bad.length; i++) {
            try {
                Cipher.getInstance(bad[i]);
            } catch (Exception e) {
                System.out.println(bad[i] + ": " + e.getClass().getName() + ": " + e.getMessage());
            }
        }
        zrv.vm.Crypto.randomBytes(new byte[0]);
        System.out.println("toString: " + java.security.MessageDigest.getInstance("sha-256"));
        System.out.println("algorithm: " + java.security.SecureRandom.getInstance("SHA1PRNG").getAlgorithm());
    }
}
