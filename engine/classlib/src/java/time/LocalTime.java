package java.time;

import java.util.TimeZone;

// A time of day to the nanosecond, without a date or a zone.
public final class LocalTime implements Comparable {
    public static final LocalTime MIN = new LocalTime(0, 0, 0, 0);
    public static final LocalTime MIDNIGHT = MIN;
    public static final LocalTime MAX = new LocalTime(23, 59, 59, 999999999);
    public static final LocalTime NOON = new LocalTime(12, 0, 0, 0);

    private static final int SECONDS_PER_DAY = 86400;

    private final int hour;
    private final int minute;
    private final int second;
    private final int nano;

    private LocalTime(int hour, int minute, int second, int nano) {
        this.hour = hour;
        this.minute = minute;
        this.second = second;
        this.nano = nano;
    }

    public static LocalTime of(int hour, int minute) {
        return of(hour, minute, 0, 0);
    }

    public static LocalTime of(int hour, int minute, int second) {
        return of(hour, minute, second, 0);
    }

    public static LocalTime of(int hour, int minute, int second, int nano) {
        check("HourOfDay", 23, hour);
        check("MinuteOfHour", 59, minute);
        check("SecondOfMinute", 59, second);
        check("NanoOfSecond", 999999999, nano);
        return new LocalTime(hour, minute, second, nano);
    }

    public static LocalTime ofSecondOfDay(long secondOfDay) {
        check("SecondOfDay", SECONDS_PER_DAY - 1, secondOfDay);
        int s = (int) secondOfDay;
        return new LocalTime(s / 3600, s / 60 % 60, s % 60, 0);
    }

    private static void check(String field, long maximum, long value) {
        if (value < 0 || value > maximum)
            throw new DateTimeException(
                "Invalid value for " + field + " (valid values 0 - " + maximum + "): " + value);
    }

    // The wall clock in the default zone.
    public static LocalTime now() {
        long day = 86400000L;
        long local = System.currentTimeMillis() + TimeZone.getDefault().getRawOffset();
        int ms = (int) (((local % day) + day) % day);
        return new LocalTime(ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000 * 1000000);
    }

    // HH:MM, then :SS and .fraction when the text is long enough.
    public static LocalTime parse(CharSequence text) {
        String s = text.toString();
        try {
            int hour = digits(s, 0, 2);
            int minute = digits(s, 3, 5);
            int second = s.length() >= 8 ? digits(s, 6, 8) : 0;
            int nano = 0;
            if (s.length() > 9) {
                String fraction = s.substring(9);
                while (fraction.length() < 9)
                    fraction += "0";
                nano = digits(fraction, 0, 9);
            }
            return of(hour, minute, second, nano);
        } catch (RuntimeException e) {
            throw new DateTimeException("Text '" + text + "' could not be parsed");
        }
    }

    private static int digits(String s, int from, int to) {
        int v = 0;
        for (int k = from; k < to; k++) {
            int d = Character.digit(s.charAt(k), 10);
            if (d < 0)
                throw new NumberFormatException(s);
            v = v * 10 + d;
        }
        return v;
    }

    public int getHour() {
        return hour;
    }

    public int getMinute() {
        return minute;
    }

    public int getSecond() {
        return second;
    }

    public int getNano() {
        return nano;
    }

    public LocalTime withHour(int hour) {
        return of(hour, minute, second, nano);
    }

    public LocalTime withMinute(int minute) {
        return of(hour, minute, second, nano);
    }

    public LocalTime withSecond(int second) {
        return of(hour, minute, second, nano);
    }

    public LocalTime withNano(int nano) {
        return of(hour, minute, second, nano);
    }

    public int toSecondOfDay() {
        return hour * 3600 + minute * 60 + second;
    }

    // Amounts wrap around midnight; the nanoseconds stay.
    public LocalTime plusSeconds(long seconds) {
        long s = ((toSecondOfDay() + seconds % SECONDS_PER_DAY) % SECONDS_PER_DAY + SECONDS_PER_DAY) % SECONDS_PER_DAY;
        int sod = (int) s;
        return new LocalTime(sod / 3600, sod / 60 % 60, sod % 60, nano);
    }

    public LocalTime plusMinutes(long minutes) {
        return plusSeconds(minutes % 1440 * 60);
    }

    public LocalTime plusHours(long hours) {
        return plusSeconds(hours % 24 * 3600);
    }

    public LocalTime minusSeconds(long seconds) {
        return plusSeconds(-(seconds % SECONDS_PER_DAY));
    }

    public LocalTime minusMinutes(long minutes) {
        return plusSeconds(-(minutes % 1440 * 60));
    }

    public LocalTime minusHours(long hours) {
        return plusSeconds(-(hours % 24 * 3600));
    }

    public boolean isAfter(LocalTime other) {
        return compareTo(other) > 0;
    }

    public boolean isBefore(LocalTime other) {
        return compareTo(other) < 0;
    }

    public int compareTo(Object o) {
        return compareTo((LocalTime) o);
    }

    public int compareTo(LocalTime other) {
        int c = compare(hour, other.hour);
        if (c == 0)
            c = compare(minute, other.minute);
        if (c == 0)
            c = compare(second, other.second);
        if (c == 0)
            c = compare(nano, other.nano);
        return c;
    }

    private static int compare(int a, int b) {
        return a < b ? -1 : (a > b ? 1 : 0);
    }

    public boolean equals(Object o) {
        if (!(o instanceof LocalTime))
            return false;
        LocalTime t = (LocalTime) o;
        return hour == t.hour && minute == t.minute && second == t.second && nano == t.nano;
    }

    public int hashCode() {
        long n = toSecondOfDay() * 1000000000L + nano;
        return (int) (n ^ (n >>> 32));
    }

    // The fraction shows as milliseconds, microseconds or nanoseconds,
    // whichever is the shortest exact form.
    public String toString() {
        StringBuilder b = new StringBuilder(18);
        two(b, hour).append(':');
        two(b, minute);
        if (second > 0 || nano > 0) {
            two(b.append(':'), second);
            if (nano > 0) {
                b.append('.');
                if (nano % 1000000 == 0)
                    b.append(Integer.toString(nano / 1000000 + 1000).substring(1));
                else if (nano % 1000 == 0)
                    b.append(Integer.toString(nano / 1000 + 1000000).substring(1));
                else
                    b.append(Integer.toString(nano + 1000000000).substring(1));
            }
        }
        return b.toString();
    }

    private static StringBuilder two(StringBuilder b, int v) {
        if (v < 10)
            b.append('0');
        return b.append(v);
    }
}
