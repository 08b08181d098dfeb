package java.security.cert;

import java.io.Serializable;

// A certificate carried as its encoded bytes; two certificates are equal
// when their encodings are.
public abstract class Certificate implements Serializable {
    private final String type;

    protected Certificate(String type) {
        this.type = type;
    }

    public final String getType() {
        return type;
    }

    public abstract byte[] getEncoded() throws CertificateEncodingException;

    public abstract String toString();

    public boolean equals(Object other) {
        if (other == this)
            return true;
        if (!(other instanceof Certificate))
            return false;
        try {
            byte[] mine = getEncoded();
            byte[] theirs = ((Certificate) other).getEncoded();
            if (mine.length != theirs.length)
                return false;
            for (int i = 0; i < mine.length; i++)
                if (mine[i] != theirs[i])
                    return false;
            return true;
        } catch (CertificateException e) {
            return false;
        }
    }

    public int hashCode() {
        try {
            byte[] encoded = getEncoded();
            int h = 0;
            for (int i = 1; i < encoded.length; i++)
                h += encoded[i] * i;
            return h;
        } catch (CertificateException e) {
            return 0;
        }
    }
}
