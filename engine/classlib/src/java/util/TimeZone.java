package java.util;

// Fixed-offset zones only: the player's one local zone (its offset from the
// "user.timezone.offset" property, in minutes east of UTC), GMT and UTC.
// No zone keeps daylight time.
public class TimeZone {
    private static final String DEFAULT_ID = "Asia/Ho_Chi_Minh";
    private static final int DEFAULT_OFFSET_MINUTES = 420;
    private static TimeZone defaultZone;

    private final String id;
    private final int rawOffset;

    private TimeZone(String id, int rawOffset) {
        this.id = id;
        this.rawOffset = rawOffset;
    }

    public static synchronized TimeZone getDefault() {
        if (defaultZone == null)
            defaultZone = new TimeZone(DEFAULT_ID, defaultOffsetMinutes() * 60000);
        return defaultZone;
    }

    private static int defaultOffsetMinutes() {
        String text = System.getProperty("user.timezone.offset");
        if (text == null)
            return DEFAULT_OFFSET_MINUTES;
        try {
            return Integer.parseInt(text);
        } catch (NumberFormatException e) {
            return DEFAULT_OFFSET_MINUTES;
        }
    }

    public static TimeZone getTimeZone(String id) {
        if ("GMT".equals(id) || "UTC".equals(id))
            return new TimeZone(id, 0);
        return getDefault();
    }

    public static String[] getAvailableIDs() {
        return new String[] { "GMT", "UTC", DEFAULT_ID };
    }

    public int getOffset(int era, int year, int month, int day, int dayOfWeek, int millis) {
        return rawOffset;
    }

    public int getRawOffset() {
        return rawOffset;
    }

    public boolean useDaylightTime() {
        return false;
    }

    public String getID() {
        return id;
    }
}
