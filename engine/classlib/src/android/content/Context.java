package android.content;

// The little of an Android context that ported games ask for: the content
// resolver they hand to Settings.Secure.
public class Context {
    private static Context app;
    private static ContentResolver resolver;

    Context() {
    }

    public static Context app() {
        if (app == null)
            app = new Context();
        return app;
    }

    public ContentResolver getContentResolver() {
        if (resolver == null)
            resolver = new ContentResolver();
        return resolver;
    }
}
