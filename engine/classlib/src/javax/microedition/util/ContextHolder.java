package javax.microedition.util;

import android.content.Context;

// For games ported from Android: the one application context.
public class ContextHolder {
    public static Context getAppContext() {
        return Context.app();
    }
}
