package zrv.vm;

import java.net.HttpURLConnection;
import java.net.URL;

// The connection class behind http URLs; everything is HttpURLConnection's.
public final class HttpConnImpl extends HttpURLConnection {
    public HttpConnImpl(URL url) {
        super(url);
    }
}
