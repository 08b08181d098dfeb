package zrv.vm;

import javax.microedition.io.HttpsConnection;

// An HTTP connection over TLS; everything else is HttpConn's.
public final class HttpsConn extends HttpConn implements HttpsConnection {
    HttpsConn(String url) {
        super(url, true);
    }
}
