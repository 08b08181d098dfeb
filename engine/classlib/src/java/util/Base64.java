package java.util;

// Base64 text of bytes. The MIME encoder is the standard one (no line
// breaks); the MIME decoder skips characters outside the alphabet, the
// others refuse them.
public class Base64 {
    private static final String STD = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    private static final String URL = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

    private Base64() {
    }

    public static Encoder getEncoder() {
        return new Encoder(STD, true);
    }

    public static Encoder getUrlEncoder() {
        return new Encoder(URL, true);
    }

    public static Encoder getMimeEncoder() {
        return new Encoder(STD, true);
    }

    public static Decoder getDecoder() {
        return new Decoder(STD, false);
    }

    public static Decoder getUrlDecoder() {
        return new Decoder(URL, false);
    }

    public static Decoder getMimeDecoder() {
        return new Decoder(STD, true);
    }

    public static class Encoder {
        private final String table;
        private final boolean pad;

        Encoder(String table, boolean pad) {
            this.table = table;
            this.pad = pad;
        }

        public Encoder withoutPadding() {
            return new Encoder(table, false);
        }

        public String encodeToString(byte[] src) {
            StringBuilder b = new StringBuilder((src.length + 2) / 3 * 4);
            int i = 0;
            for (; i + 2 < src.length; i += 3) {
                int bits = (src[i] & 0xff) << 16 | (src[i + 1] & 0xff) << 8 | (src[i + 2] & 0xff);
                b.append(table.charAt(bits >> 18)).append(table.charAt(bits >> 12 & 63));
                b.append(table.charAt(bits >> 6 & 63)).append(table.charAt(bits & 63));
            }
            int left = src.length - i;
            if (left > 0) {
                int bits = (src[i] & 0xff) << 16 | (left == 2 ? (src[i + 1] & 0xff) << 8 : 0);
                b.append(table.charAt(bits >> 18)).append(table.charAt(bits >> 12 & 63));
                if (left == 2)
                    b.append(table.charAt(bits >> 6 & 63));
                if (pad)
                    b.append(left == 2 ? "=" : "==");
            }
            return b.toString();
        }

        public byte[] encode(byte[] src) {
            String s = encodeToString(src);
            byte[] out = new byte[s.length()];
            for (int k = 0; k < out.length; k++)
                out[k] = (byte) s.charAt(k);
            return out;
        }
    }

    public static class Decoder {
        private final int[] values = new int[128];
        private final boolean lenient;

        Decoder(String table, boolean lenient) {
            for (int k = 0; k < values.length; k++)
                values[k] = -1;
            for (int k = 0; k < table.length(); k++)
                values[table.charAt(k)] = k;
            this.lenient = lenient;
        }

        public byte[] decode(byte[] src) {
            char[] chars = new char[src.length];
            for (int k = 0; k < src.length; k++)
                chars[k] = (char) (src[k] & 0xff);
            return decode(new String(chars));
        }

        // Decoding stops at the first "="; strict decoders then check that
        // only padding follows and that it fits the last unit. Missing
        // padding is accepted.
        public byte[] decode(String src) {
            int n = src.length();
            byte[] out = new byte[n / 4 * 3 + 3];
            int o = 0;
            int bits = 0;
            int nbits = 0;
            int units = 0;
            int i = 0;
            for (; i < n; i++) {
                char c = src.charAt(i);
                if (c == '=')
                    break;
                int v = c < 128 ? values[c] : -1;
                if (v < 0) {
                    if (lenient)
                        continue;
                    throw new IllegalArgumentException("Illegal base64 character " + Integer.toHexString(c));
                }
                bits = bits << 6 | v;
                nbits += 6;
                units++;
                if (nbits >= 8) {
                    nbits -= 8;
                    out[o++] = (byte) (bits >> nbits);
                    bits &= (1 << nbits) - 1;
                }
            }
            if (!lenient)
                checkEnding(src, i, units % 4);
            byte[] result = new byte[o];
            System.arraycopy(out, 0, result, 0, o);
            return result;
        }

        private static void checkEnding(String src, int padStart, int lastUnit) {
            for (int k = padStart; k < src.length(); k++)
                if (src.charAt(k) != '=')
                    throw new IllegalArgumentException("Input byte array has incorrect ending byte at " + k);
            int pads = src.length() - padStart;
            boolean fits = pads == 0 || (lastUnit == 2 && pads == 2) || (lastUnit == 3 && pads == 1);
            if (lastUnit == 1 || !fits)
                throw new IllegalArgumentException("Input byte array has wrong 4-byte ending unit");
        }
    }
}
