package android.provider;

import android.content.ContentResolver;

// Android's settings holder, reduced to the device id ported games read.
public class Settings {
    Settings() {
    }

    public static class Secure {
        public static final String ANDROID_ID = "android_id";

        Secure() {
        }

        // The device id the user interface set, for "android_id" only.
        public static String getString(ContentResolver resolver, String name) {
            if (ANDROID_ID.equals(name))
                return System.getProperty("zrv.device.id");
            return null;
        }
    }
}
