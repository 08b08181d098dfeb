package java.security.cert;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Base64;

import zrv.vm.Tls;
import zrv.vm.X509Cert;

// Reads one X.509 certificate, PEM or DER. Nothing is decoded here beyond
// the PEM armour: the TLS layer checks that the bytes are a certificate.
public class CertificateFactory {
    private static final String BEGIN = "-----BEGIN CERTIFICATE-----";
    private static final String END = "-----END CERTIFICATE-----";

    private final String type;

    private CertificateFactory(String type) {
        this.type = type;
    }

    public static final CertificateFactory getInstance(String type) throws CertificateException {
        if (type == null)
            throw new NullPointerException("null type name");
        if (!type.equalsIgnoreCase("X.509") && !type.equalsIgnoreCase("X509"))
            throw new CertificateException(type + " not found");
        return new CertificateFactory(type);
    }

    public final String getType() {
        return type;
    }

    public final Certificate generateCertificate(InputStream in) throws CertificateException {
        if (in == null)
            throw new CertificateException("Missing input stream");
        byte[] der = derOf(readAll(in));
        String reason = Tls.checkCertificate(der);
        if (reason != null)
            throw new CertificateException("Could not parse certificate: " + reason);
        return new X509Cert(der);
    }

    private static byte[] readAll(InputStream in) throws CertificateException {
        ByteArrayOutputStream all = new ByteArrayOutputStream();
        byte[] chunk = new byte[2048];
        try {
            for (int n; (n = in.read(chunk, 0, chunk.length)) > 0;)
                all.write(chunk, 0, n);
        } catch (IOException e) {
            throw new CertificateException("Could not read certificate: " + e.getMessage());
        }
        return all.toByteArray();
    }

    // The body of the first PEM block, or the bytes themselves as DER.
    private static byte[] derOf(byte[] bytes) throws CertificateException {
        char[] chars = new char[bytes.length];
        for (int i = 0; i < bytes.length; i++)
            chars[i] = (char) (bytes[i] & 0xFF);
        String text = new String(chars);
        int begin = text.indexOf(BEGIN);
        if (begin < 0)
            return bytes;
        int end = text.indexOf(END, begin + BEGIN.length());
        if (end < 0)
            throw new CertificateException("Could not parse certificate: missing " + END);
        try {
            return Base64.getMimeDecoder().decode(text.substring(begin + BEGIN.length(), end));
        } catch (IllegalArgumentException e) {
            throw new CertificateException("Could not parse certificate: " + e.getMessage());
        }
    }
}
