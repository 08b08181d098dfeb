package zrv.vm;

import java.net.URL;

import javax.net.ssl.HttpsURLConnection;

// The connection class behind https URLs: the HTTP client over a TLS socket
// whose server HttpsURLConnection checks before the request is sent.
public final class HttpsConnImpl extends HttpsURLConnection {
    public HttpsConnImpl(URL url) {
        super(url);
    }
}
