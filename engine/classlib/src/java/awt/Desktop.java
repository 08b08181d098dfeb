package java.awt;

import java.io.IOException;
import java.net.URI;

// The host's browser, as far as a game may reach it: web addresses only.
// Any other scheme (file:, javascript:, a custom handler) is dropped here so
// that game text can never make the host open a local file or a program.
public class Desktop {
    private static Desktop instance;

    private Desktop() {
    }

    public static boolean isDesktopSupported() {
        return true;
    }

    public static synchronized Desktop getDesktop() {
        if (instance == null)
            instance = new Desktop();
        return instance;
    }

    public void browse(URI uri) throws IOException {
        if (uri == null)
            throw new NullPointerException();
        String scheme = uri.getScheme();
        if (scheme == null)
            return;
        scheme = scheme.toLowerCase();
        if (scheme.equals("http") || scheme.equals("https"))
            zrv.vm.Midp.platformRequest(uri.toString());
    }
}
