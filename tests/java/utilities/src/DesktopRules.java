// Desktop.browse hands web addresses to the host's platform request and
// drops every other scheme; the desktop is always there, one shared object.
import java.awt.Desktop;
import java.net.URI;

public class DesktopRules {
    public static void main(String[] args) throws Exception {
        System.out.println("supported " + Desktop.isDesktopSupported());
        Desktop d = Desktop.getDesktop();
        System.out.println("shared " + (d == Desktop.getDesktop()));
        String[] texts = { "http://example.com/", "HTTPS://example.com/x", "file:/etc/passwd", "javascript:alert(1)",
            "relative/path" };
        for (int i = 0; i < texts.length; i++) {
            d.browse(new URI(texts[i]));
            System.out.println("browse " + texts[i] + " returned");
        }
        try {
            d.browse(null);
        } catch (NullPointerException e) {
            System.out.println("browse null: NullPointerException");
        }
    }
}
