// Dates in the library's fixed zones: the default zone is UTC+7 when the
// offset property is unset. Calendar fields at the epoch, before it, at
// month and year ends and leap days; set and add with their carries; the
// text forms of Calendar and Date.
import java.util.Calendar;
import java.util.Date;
import java.util.TimeZone;

public class DateRules {
    static final int[] FIELDS = { Calendar.ERA, Calendar.YEAR, Calendar.MONTH, Calendar.WEEK_OF_YEAR,
        Calendar.WEEK_OF_MONTH, Calendar.DAY_OF_MONTH, Calendar.DAY_OF_YEAR, Calendar.DAY_OF_WEEK,
        Calendar.DAY_OF_WEEK_IN_MONTH, Calendar.AM_PM, Calendar.HOUR, Calendar.HOUR_OF_DAY, Calendar.MINUTE,
        Calendar.SECOND, Calendar.MILLISECOND };

    static String fields(Calendar c) {
        StringBuilder b = new StringBuilder(c.toString()).append(" [");
        for (int i = 0; i < FIELDS.length; i++)
            b.append(i == 0 ? "" : " ").append(c.get(FIELDS[i]));
        return b.append("] ").append(c.getTimeInMillis()).toString();
    }

    static Calendar at(TimeZone zone, long millis) {
        Calendar c = Calendar.getInstance(zone);
        c.setTimeInMillis(millis);
        return c;
    }

    static Calendar date(int year, int month, int day) {
        Calendar c = Calendar.getInstance(TimeZone.getTimeZone("UTC"));
        c.setTimeInMillis(0);
        c.set(Calendar.YEAR, year);
        c.set(Calendar.MONTH, month);
        c.set(Calendar.DAY_OF_MONTH, day);
        return c;
    }

    public static void main(String[] args) {
        TimeZone local = TimeZone.getDefault();
        TimeZone utc = TimeZone.getTimeZone("UTC");
        System.out.println("default " + local.getID() + " " + local.getRawOffset() + " daylight " + local.useDaylightTime()
                           + " offset " + local.getOffset(1, 2024, 5, 1, 1, 0));
        System.out.println("GMT " + TimeZone.getTimeZone("GMT").getRawOffset() + " other is default: "
                           + (TimeZone.getTimeZone("Europe/Paris") == local) + " null: " + (TimeZone.getTimeZone((String) null) == local)
                           + " same default: " + (TimeZone.getDefault() == local));
        String[] ids = TimeZone.getAvailableIDs();
        System.out.println("ids " + ids.length + " " + ids[0] + " " + ids[1] + " " + ids[2]);

        long[] times = { 0L, -1L, 951782400000L, 951868799999L, 1709164800000L, 1735689599999L, -62135596800000L,
            253402300799999L, 1234567890123L };
        for (int i = 0; i < times.length; i++) {
            System.out.println("utc   " + fields(at(utc, times[i])));
            System.out.println("local " + fields(at(local, times[i])));
        }
        System.out.println("date " + new Date(0) + " / " + new Date(1234567890123L) + " equals "
                           + new Date(5).equals(new Date(5)) + " hash " + new Date(1L << 40).hashCode());

        Calendar c = date(2024, Calendar.JANUARY, 31);
        c.add(Calendar.MONTH, 1);
        System.out.println("31 Jan 2024 + 1 month: " + c);
        c = date(2023, Calendar.JANUARY, 31);
        c.add(Calendar.MONTH, 1);
        System.out.println("31 Jan 2023 + 1 month: " + c);
        c = date(2024, Calendar.FEBRUARY, 29);
        c.add(Calendar.YEAR, 1);
        System.out.println("29 Feb 2024 + 1 year: " + c);
        c = date(2024, Calendar.MARCH, 31);
        c.add(Calendar.MONTH, -13);
        System.out.println("31 Mar 2024 - 13 months: " + c);
        c = date(2024, Calendar.DECEMBER, 31);
        c.add(Calendar.DATE, 1);
        System.out.println("31 Dec 2024 + 1 day: " + c);
        c.add(Calendar.HOUR_OF_DAY, -25);
        System.out.println("- 25 hours: " + c);
        c.add(Calendar.WEEK_OF_YEAR, 2);
        c.add(Calendar.MINUTE, 90);
        c.add(Calendar.SECOND, 30);
        c.add(Calendar.MILLISECOND, 1500);
        System.out.println("+ 2 weeks 90 min 31.5 s: " + fields(c));

        c = date(2024, Calendar.MAY, 10);
        c.set(Calendar.MONTH, 12);
        System.out.println("set MONTH 12: " + c);
        c.set(Calendar.MONTH, -1);
        System.out.println("set MONTH -1: " + c);
        c.set(Calendar.DAY_OF_MONTH, 0);
        System.out.println("set DAY_OF_MONTH 0: " + c);
        c.set(Calendar.DAY_OF_MONTH, 40);
        System.out.println("set DAY_OF_MONTH 40: " + c);
        c.set(Calendar.HOUR_OF_DAY, 15);
        c.set(Calendar.HOUR, 3);
        System.out.println("PM, set HOUR 3: " + c);
        c.set(Calendar.AM_PM, Calendar.AM);
        System.out.println("set AM: " + c);
        c.set(Calendar.DAY_OF_WEEK, 1);
        System.out.println("set DAY_OF_WEEK is recomputed: " + c.get(Calendar.DAY_OF_WEEK));

        Calendar a = at(utc, 1000);
        Calendar b = at(local, 2000);
        System.out.println("before " + a.before(b) + " after " + a.after(b) + " not a calendar " + a.before(new Date(5000))
                           + " equals " + a.equals(at(local, 1000)) + " hash " + at(utc, 1L << 40).hashCode());
        a.setTimeZone(local);
        System.out.println("zone change keeps the time: " + a + " " + a.getTimeInMillis() + " " + (a.getTimeZone() == local));
        a.setTime(new Date(86400000L * 3));
        System.out.println("setTime: " + a + " getTime " + a.getTime().getTime());
        try {
            a.add(Calendar.ERA, 1);
        } catch (IllegalArgumentException e) {
            System.out.println("add ERA: IllegalArgumentException " + e.getMessage());
        }
        a.add(Calendar.AM_PM, 0);
        System.out.println("add 0 does nothing: " + a);
        Calendar now = Calendar.getInstance();
        long lag = now.getTimeInMillis() - System.currentTimeMillis();
        System.out.println("getInstance is now: " + (lag <= 0 && lag > -60000) + " " + (now.getTimeZone() == local));
    }
}
