// URI's own rules: the text is split into its parts as it stands, only a
// blank is refused, and nothing is decoded or checked beyond that, so a
// port that is not a number is cut off and reads -1.
import java.net.URI;
import java.net.URISyntaxException;

public class UriRules {
    static String show(URI u) {
        return "scheme=" + u.getScheme() + " ssp=" + u.getSchemeSpecificPart() + " auth=" + u.getAuthority()
            + " user=" + u.getUserInfo() + " host=" + u.getHost() + " port=" + u.getPort() + " path=" + u.getPath()
            + " query=" + u.getQuery() + " frag=" + u.getFragment() + " abs=" + u.isAbsolute() + " opaque="
            + u.isOpaque() + " raw=" + u.getRawPath() + "|" + u.getRawQuery() + "|" + u.getRawFragment() + "|"
            + u.getRawAuthority() + "|" + u.getRawUserInfo() + "|" + u.getRawSchemeSpecificPart();
    }

    public static void main(String[] args) {
        String[] texts = { "http://user:pw@host:8080/a/b?x=1&y#top", "mailto:x@y", "http://h:x/p", "http://[::1]:81/",
            "http://[::1]/", "https://h:/p", "/just/a/path?q", "relative#f", "urn:isbn:096139210x",
            "http:///nohost", "file:/etc/hosts", "a b", " lead", "x#y#z", "http://h?q#f", "" };
        for (int i = 0; i < texts.length; i++) {
            try {
                System.out.println("'" + texts[i] + "': " + show(new URI(texts[i])));
            } catch (URISyntaxException e) {
                System.out.println("'" + texts[i] + "': " + e.getMessage() + " [" + e.getInput() + " @" + e.getIndex()
                    + "]");
            }
        }
        try {
            URI.create("x y");
        } catch (IllegalArgumentException e) {
            System.out.println("create: " + e.getMessage());
        }
        try {
            new URI(null);
        } catch (NullPointerException e) {
            System.out.println("null text: NullPointerException");
        } catch (URISyntaxException e) {
            System.out.println("null text: " + e);
        }
        URI a = URI.create("http://a/"), b = URI.create("http://b/"), a2 = URI.create("http://a/");
        System.out.println("order " + a.compareTo(b) + " " + b.compareTo(a) + " " + a.compareTo(a2) + " equal "
            + a.equals(a2) + " " + a.equals(b) + " hash " + (a.hashCode() == "http://a/".hashCode()) + " text "
            + a.toString() + " " + a.toASCIIString());
        System.out.println(new URISyntaxException("in", "why").getMessage() + " / "
            + new URISyntaxException("in", "why", 3).getMessage());
    }
}
