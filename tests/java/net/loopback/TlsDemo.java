// The certificate checks and TLS classes. "tables" runs the checks over a
// certificate authority made by the test (hex DER arguments: root,
// intermediate, localhost leaf, other.example leaf, expired leaf, and the
// root as PEM text); "https" connects to the test's TLS servers (a
// localhost chain and an other.example chain) with several trust settings.
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.URL;
import java.security.KeyStore;
import java.security.cert.Certificate;
import java.security.cert.CertificateException;
import java.security.cert.CertificateFactory;
import java.security.cert.X509Certificate;
import java.util.Enumeration;

import javax.net.ssl.HostnameVerifier;
import javax.net.ssl.HttpsURLConnection;
import javax.net.ssl.SSLContext;
import javax.net.ssl.SSLSession;
import javax.net.ssl.TrustManager;
import javax.net.ssl.TrustManagerFactory;
import javax.net.ssl.X509TrustManager;

import zrv.vm.Tls;

public class TlsDemo {
    static byte[] root, intermediate, leaf, other, expired;
    static String rootPem;

    public static void main(String[] args) throws Exception {
        if (args[0].equals("tables")) {
            root = hex(args[1]);
            intermediate = hex(args[2]);
            leaf = hex(args[3]);
            other = hex(args[4]);
            expired = hex(args[5]);
            rootPem = args[6];
            chains();
            hosts();
            certificates();
            stores();
            contexts();
        } else {
            rootPem = args[3];
            https(Integer.parseInt(args[1]), Integer.parseInt(args[2]));
        }
    }

    static byte[] hex(String text) {
        byte[] out = new byte[text.length() / 2];
        for (int i = 0; i < out.length; i++)
            out[i] = (byte) Integer.parseInt(text.substring(2 * i, 2 * i + 2), 16);
        return out;
    }

    static String reason(String r) {
        return r == null ? "trusted" : r;
    }

    static void chains() {
        byte[] junk = { 0x30, 0x03, 1, 2, 3 };
        Object[][] rows = {
            { "leaf+intermediate to root", new byte[][] { leaf, intermediate }, new byte[][] { root } },
            { "leaf alone to root", new byte[][] { leaf }, new byte[][] { root } },
            { "leaf alone to intermediate", new byte[][] { leaf }, new byte[][] { intermediate } },
            { "built-in roots", new byte[][] { leaf, intermediate }, null },
            { "no anchors", new byte[][] { leaf, intermediate }, new byte[0][] },
            { "expired", new byte[][] { expired, intermediate }, new byte[][] { root } },
            { "other host, same root", new byte[][] { other, intermediate }, new byte[][] { root } },
            { "nulls only", new byte[][] { null, null }, new byte[][] { root } },
            { "nulls skipped", new byte[][] { null, leaf, null, intermediate }, new byte[][] { null, root } },
            { "bad leaf", new byte[][] { junk }, new byte[][] { root } },
            { "bad anchor", new byte[][] { leaf, intermediate }, new byte[][] { junk } },
        };
        for (int i = 0; i < rows.length; i++)
            System.out.println("verifyChain " + rows[i][0] + ": "
                + reason(Tls.verifyChain((byte[][]) rows[i][1], (byte[][]) rows[i][2])));
        try {
            Tls.verifyChain(null, null);
        } catch (NullPointerException e) {
            System.out.println("verifyChain null: NullPointerException " + e.getMessage());
        }
    }

    static void hosts() {
        String[] names = { "localhost", "LOCALHOST", "127.0.0.1", "127.0.0.2", "other.example", "x.localhost", "" };
        for (int i = 0; i < names.length; i++)
            System.out.println("verifyHost '" + names[i] + "': leaf " + Tls.verifyHost(leaf, names[i]) + ", other "
                + Tls.verifyHost(other, names[i]));
        System.out.println("verifyHost junk: " + Tls.verifyHost(new byte[] { 1, 2 }, "localhost"));
        try {
            Tls.verifyHost(leaf, null);
        } catch (NullPointerException e) {
            System.out.println("verifyHost null: NullPointerException " + e.getMessage());
        }
        System.out.println("checkCertificate root: " + reason(Tls.checkCertificate(root)));
        System.out.println("checkCertificate junk: " + reason(Tls.checkCertificate(new byte[] { 0x30, 0 })));
    }

    static Certificate parse(String label, byte[] bytes) {
        try {
            Certificate c = CertificateFactory.getInstance("X.509").generateCertificate(new ByteArrayInputStream(bytes));
            // Signature lengths vary from run to run, so the size is checked, not shown.
            String text = c.toString().equals("X.509 certificate (" + c.getEncoded().length + " bytes)")
                ? "X.509 certificate (its size in bytes)" : c.toString();
            System.out.println(label + ": " + text + " type " + c.getType() + " same as root "
                + java.util.Arrays.equals(c.getEncoded(), root));
            return c;
        } catch (CertificateException e) {
            System.out.println(label + ": CertificateException " + e.getMessage());
            return null;
        }
    }

    static byte[] latin1(String s) throws IOException {
        return s.getBytes("ISO-8859-1");
    }

    static void certificates() throws Exception {
        Certificate a = parse("DER", root);
        Certificate b = parse("PEM with text around", latin1("Our test root\n" + rootPem + "\ntrailing words\n"));
        parse("PEM without end", latin1(rootPem.substring(0, rootPem.indexOf("-----END"))));
        parse("PEM with bad base64", latin1("-----BEGIN CERTIFICATE-----\n@@@@\n-----END CERTIFICATE-----\n"));
        parse("not a certificate", new byte[] { 1, 2, 3, 4 });
        System.out.println("equal " + a.equals(b) + " hash " + (a.hashCode() == b.hashCode()) + " other "
            + a.equals(parse("intermediate", intermediate)));
        try {
            CertificateFactory.getInstance("X.509").generateCertificate(null);
        } catch (CertificateException e) {
            System.out.println("null stream: " + e.getMessage());
        }
        try {
            CertificateFactory.getInstance("PKCS7");
        } catch (CertificateException e) {
            System.out.println("PKCS7: " + e.getMessage());
        }
        System.out.println("type x509: " + CertificateFactory.getInstance("x509").getType());
    }

    static X509TrustManager managerOf(KeyStore store) throws Exception {
        TrustManagerFactory f = TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
        f.init(store);
        return (X509TrustManager) f.getTrustManagers()[0];
    }

    static X509Certificate[] chainOf(byte[][] ders) throws Exception {
        X509Certificate[] chain = new X509Certificate[ders.length];
        CertificateFactory f = CertificateFactory.getInstance("X.509");
        for (int i = 0; i < ders.length; i++)
            chain[i] = (X509Certificate) f.generateCertificate(new ByteArrayInputStream(ders[i]));
        return chain;
    }

    static void trusts(String label, X509TrustManager m, byte[][] ders) throws Exception {
        try {
            m.checkServerTrusted(chainOf(ders), "RSA");
            System.out.println(label + ": trusted");
        } catch (CertificateException e) {
            System.out.println(label + ": CertificateException " + e.getMessage());
        }
    }

    static void stores() throws Exception {
        KeyStore ks = KeyStore.getInstance(KeyStore.getDefaultType());
        try {
            ks.size();
        } catch (java.security.KeyStoreException e) {
            System.out.println("before load: " + e.getMessage());
        }
        try {
            ks.load(new ByteArrayInputStream(new byte[0]), null);
        } catch (IOException e) {
            System.out.println("load stream: " + e.getMessage());
        }
        ks.load(null, null);
        X509Certificate[] certs = chainOf(new byte[][] { root, intermediate });
        ks.setCertificateEntry("Ca", certs[1]);
        ks.setCertificateEntry("CA", certs[0]);
        ks.setCertificateEntry("extra", certs[1]);
        StringBuffer aliases = new StringBuffer();
        for (Enumeration e = ks.aliases(); e.hasMoreElements();)
            aliases.append(e.nextElement()).append(' ');
        System.out.println("store " + ks.getType() + " size " + ks.size() + " aliases " + aliases + "ca is root "
            + ks.getCertificate("ca").equals(certs[0]) + " key entry " + ks.isKeyEntry("ca") + " cert entry "
            + ks.isCertificateEntry("CA"));
        ks.deleteEntry("EXTRA");
        System.out.println("after delete " + ks.size() + " " + ks.containsAlias("extra") + " " + ks.getCertificate("extra"));

        X509TrustManager builtIn = managerOf(null);
        System.out.println("built-in accepted issuers " + builtIn.getAcceptedIssuers().length);
        trusts("built-in roots", builtIn, new byte[][] { leaf, intermediate });
        X509TrustManager ours = managerOf(ks);
        System.out.println("store accepted issuers " + ours.getAcceptedIssuers().length);
        trusts("store", ours, new byte[][] { leaf, intermediate });
        trusts("store, expired", ours, new byte[][] { expired, intermediate });
        KeyStore empty = KeyStore.getInstance("jks");
        empty.load(null, null);
        trusts("empty store", managerOf(empty), new byte[][] { leaf, intermediate });
        try {
            ours.checkServerTrusted(new X509Certificate[0], "RSA");
        } catch (IllegalArgumentException e) {
            System.out.println("empty chain: " + e.getMessage());
        }
        try {
            TrustManagerFactory.getInstance("PKIX").getTrustManagers();
        } catch (IllegalStateException e) {
            System.out.println("factory before init: " + e.getMessage());
        }
        try {
            TrustManagerFactory.getInstance("SunPKIX");
        } catch (java.security.NoSuchAlgorithmException e) {
            System.out.println("SunPKIX: " + e.getMessage());
        }
        System.out.println("x509 factory: " + TrustManagerFactory.getInstance("x509").getAlgorithm());
    }

    static void contexts() throws Exception {
        SSLContext c = SSLContext.getInstance("tlsv1.2");
        System.out.println("context " + c.getProtocol());
        try {
            c.getSocketFactory();
        } catch (IllegalStateException e) {
            System.out.println("before init: " + e.getMessage());
        }
        try {
            SSLContext.getInstance("QUIC");
        } catch (java.security.NoSuchAlgorithmException e) {
            System.out.println("QUIC: " + e.getMessage());
        }
        SSLContext d = SSLContext.getDefault();
        System.out.println("default " + d.getProtocol() + " same " + (d == SSLContext.getDefault()) + " suites "
            + d.getSocketFactory().getDefaultCipherSuites().length);
        HttpsURLConnection h = (HttpsURLConnection) new URL("https://localhost/").openConnection();
        try {
            h.getCipherSuite();
        } catch (IllegalStateException e) {
            System.out.println("cipher before open: " + e.getMessage());
        }
        try {
            h.getServerCertificates();
        } catch (IOException e) {
            System.out.println("certificates before open: " + e.getClass().getName() + " " + e.getMessage());
        }
        try {
            h.setHostnameVerifier(null);
        } catch (IllegalArgumentException e) {
            System.out.println("null verifier: " + e.getMessage());
        }
        try {
            HttpsURLConnection.setDefaultSSLSocketFactory(null);
        } catch (IllegalArgumentException e) {
            System.out.println("null default factory: " + e.getMessage());
        }
    }

    static String body(InputStream in) throws IOException {
        ByteArrayOutputStream all = new ByteArrayOutputStream();
        for (int c; (c = in.read()) >= 0;)
            all.write(c);
        return new String(all.toByteArray(), "UTF-8");
    }

    static void fetch(String label, String url, SSLContext context, HostnameVerifier verifier) {
        try {
            HttpsURLConnection c = (HttpsURLConnection) new URL(url).openConnection();
            if (context != null)
                c.setSSLSocketFactory(context.getSocketFactory());
            if (verifier != null)
                c.setHostnameVerifier(verifier);
            String text = body(c.getInputStream());
            System.out.println(label + ": " + c.getResponseCode() + " '" + text + "' suite " + c.getCipherSuite()
                + " chain " + c.getServerCertificates().length);
        } catch (IOException e) {
            System.out.println(label + ": " + e.getClass().getName() + " " + e.getMessage());
        }
    }

    static SSLContext trusting(TrustManager m) throws Exception {
        SSLContext c = SSLContext.getInstance("TLS");
        c.init(null, new TrustManager[] { m }, null);
        return c;
    }

    static void https(int localPort, int otherPort) throws Exception {
        String local = "https://localhost:" + localPort + "/secure";
        String other = "https://localhost:" + otherPort + "/secure";
        fetch("default roots", local, null, null);

        KeyStore ks = KeyStore.getInstance("pkcs12");
        ks.load(null, null);
        ks.setCertificateEntry("test root", CertificateFactory.getInstance("X.509")
            .generateCertificate(new ByteArrayInputStream(latin1(rootPem))));
        TrustManagerFactory f = TrustManagerFactory.getInstance("PKIX");
        f.init(ks);
        SSLContext withRoot = SSLContext.getInstance("TLS");
        withRoot.init(null, f.getTrustManagers(), null);
        fetch("store with the test root", local, withRoot, null);
        fetch("by address", "https://127.0.0.1:" + localPort + "/secure", withRoot, null);
        fetch("wrong host", other, withRoot, null);
        HostnameVerifier any = new HostnameVerifier() {
            public boolean verify(String host, SSLSession session) {
                try {
                    System.out.println("  game verifier asked for " + host + " with "
                        + session.getPeerCertificates().length + " certificates");
                } catch (javax.net.ssl.SSLPeerUnverifiedException e) {
                    System.out.println("  game verifier: " + e);
                }
                return true;
            }
        };
        fetch("wrong host, game verifier", other, withRoot, any);

        KeyStore empty = KeyStore.getInstance("pkcs12");
        empty.load(null, null);
        TrustManagerFactory none = TrustManagerFactory.getInstance("PKIX");
        none.init(empty);
        SSLContext nothing = SSLContext.getInstance("TLS");
        nothing.init(null, none.getTrustManagers(), null);
        fetch("empty store", local, nothing, null);

        X509TrustManager lenient = new X509TrustManager() {
            public void checkClientTrusted(X509Certificate[] chain, String authType) {
            }

            public void checkServerTrusted(X509Certificate[] chain, String authType) {
                System.out.println("  game trust manager saw " + chain.length + " certificates, " + authType);
            }

            public X509Certificate[] getAcceptedIssuers() {
                return new X509Certificate[0];
            }
        };
        fetch("game trust manager", local, trusting(lenient), null);
        HttpsURLConnection.setDefaultSSLSocketFactory(withRoot.getSocketFactory());
        fetch("default factory set", local, null, null);
    }
}
