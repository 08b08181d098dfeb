package zrv.vm;

import javax.net.ssl.HostnameVerifier;
import javax.net.ssl.SSLSession;

// Accepts a host when the server's own certificate names it.
public final class DefaultHostnameVerifier implements HostnameVerifier {
    public DefaultHostnameVerifier() {
    }

    public boolean verify(String host, SSLSession session) {
        if (!(session instanceof TlsSession))
            return false;
        try {
            return Tls.verifyHost(((TlsSession) session).leaf().getEncoded(), host);
        } catch (Exception e) {
            return false;
        }
    }
}
