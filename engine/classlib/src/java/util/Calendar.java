package java.util;

// Proleptic Gregorian dates in a zone of fixed offset. Weeks are counted
// from the first day of the year or month, not by any locale's rules, and
// only YEAR, MONTH, DAY_OF_MONTH, HOUR_OF_DAY, MINUTE, SECOND and
// MILLISECOND decide the time: every other field is derived from it.
public class Calendar {
    public static final int ERA = 0;
    public static final int YEAR = 1;
    public static final int MONTH = 2;
    public static final int WEEK_OF_YEAR = 3;
    public static final int WEEK_OF_MONTH = 4;
    public static final int DATE = 5;
    public static final int DAY_OF_MONTH = 5;
    public static final int DAY_OF_YEAR = 6;
    public static final int DAY_OF_WEEK = 7;
    public static final int DAY_OF_WEEK_IN_MONTH = 8;
    public static final int AM_PM = 9;
    public static final int HOUR = 10;
    public static final int HOUR_OF_DAY = 11;
    public static final int MINUTE = 12;
    public static final int SECOND = 13;
    public static final int MILLISECOND = 14;

    public static final int SUNDAY = 1;
    public static final int MONDAY = 2;
    public static final int TUESDAY = 3;
    public static final int WEDNESDAY = 4;
    public static final int THURSDAY = 5;
    public static final int FRIDAY = 6;
    public static final int SATURDAY = 7;

    public static final int JANUARY = 0;
    public static final int FEBRUARY = 1;
    public static final int MARCH = 2;
    public static final int APRIL = 3;
    public static final int MAY = 4;
    public static final int JUNE = 5;
    public static final int JULY = 6;
    public static final int AUGUST = 7;
    public static final int SEPTEMBER = 8;
    public static final int OCTOBER = 9;
    public static final int NOVEMBER = 10;
    public static final int DECEMBER = 11;

    public static final int AM = 0;
    public static final int PM = 1;

    private static final long DAY = 86400000L;

    protected int[] fields = new int[15];
    protected boolean[] isSet = new boolean[15];
    protected long time;
    private TimeZone zone;

    protected Calendar() {
        this(TimeZone.getDefault());
    }

    private Calendar(TimeZone zone) {
        this.zone = zone;
        time = System.currentTimeMillis();
        computeFields();
    }

    public static synchronized Calendar getInstance() {
        return new Calendar(TimeZone.getDefault());
    }

    public static synchronized Calendar getInstance(TimeZone zone) {
        return new Calendar(zone);
    }

    public final Date getTime() {
        return new Date(time);
    }

    public final void setTime(Date date) {
        setTimeInMillis(date.getTime());
    }

    public long getTimeInMillis() {
        return time;
    }

    public void setTimeInMillis(long millis) {
        time = millis;
        computeFields();
    }

    public void setTimeZone(TimeZone zone) {
        this.zone = zone;
        computeFields();
    }

    public TimeZone getTimeZone() {
        return zone;
    }

    public final int get(int field) {
        return fields[field];
    }

    public final void set(int field, int value) {
        if (field == HOUR)
            fields[HOUR_OF_DAY] = fields[AM_PM] == PM ? value + 12 : value;
        else if (field == AM_PM)
            fields[HOUR_OF_DAY] = fields[HOUR_OF_DAY] % 12 + (value == PM ? 12 : 0);
        else
            fields[field] = value;
        computeTime();
        computeFields();
    }

    public void add(int field, int amount) {
        if (amount == 0)
            return;
        switch (field) {
        case YEAR:
            addMonths((long) amount * 12);
            return;
        case MONTH:
            addMonths(amount);
            return;
        case ERA:
        case AM_PM:
            throw new IllegalArgumentException();
        default:
            setTimeInMillis(time + amount * spanOf(field));
        }
    }

    private static long spanOf(int field) {
        switch (field) {
        case WEEK_OF_YEAR:
        case WEEK_OF_MONTH:
        case DAY_OF_WEEK_IN_MONTH:
            return 7 * DAY;
        case DATE:
        case DAY_OF_YEAR:
        case DAY_OF_WEEK:
            return DAY;
        case HOUR:
        case HOUR_OF_DAY:
            return 3600000L;
        case MINUTE:
            return 60000L;
        case SECOND:
            return 1000L;
        case MILLISECOND:
            return 1L;
        default:
            throw new ArrayIndexOutOfBoundsException(field);
        }
    }

    // The day of the month is cut to the new month's length, so 31 January
    // plus one month is the last day of February.
    private void addMonths(long months) {
        long total = fields[YEAR] * 12L + fields[MONTH] + months;
        int year = (int) floorDiv(total, 12);
        int month = (int) (total - year * 12L);
        fields[YEAR] = year;
        fields[MONTH] = month;
        fields[DAY_OF_MONTH] = Math.min(fields[DAY_OF_MONTH], monthLength(year, month));
        computeTime();
        computeFields();
    }

    public boolean equals(Object o) {
        return o instanceof Calendar && ((Calendar) o).time == time;
    }

    public int hashCode() {
        return (int) (time ^ (time >>> 32));
    }

    public boolean before(Object o) {
        return o instanceof Calendar && time < ((Calendar) o).time;
    }

    public boolean after(Object o) {
        return o instanceof Calendar && time > ((Calendar) o).time;
    }

    public String toString() {
        StringBuilder b = new StringBuilder();
        b.append(fields[YEAR]).append('-');
        pad(b, fields[MONTH] + 1).append('-');
        pad(b, fields[DAY_OF_MONTH]).append(' ');
        pad(b, fields[HOUR_OF_DAY]).append(':');
        pad(b, fields[MINUTE]).append(':');
        return pad(b, fields[SECOND]).toString();
    }

    private static StringBuilder pad(StringBuilder b, int value) {
        if (value >= 0 && value < 10)
            b.append('0');
        return b.append(value);
    }

    protected void computeFields() {
        long local = time + zone.getRawOffset();
        long days = floorDiv(local, DAY);
        int ms = (int) (local - days * DAY);
        long[] civil = civilFromDays(days);
        int year = (int) civil[0];
        int day = (int) civil[2];
        int hour = ms / 3600000;
        int dayOfYear = (int) (days - daysFromCivil(year, 0, 1)) + 1;
        fields[ERA] = 1;
        fields[YEAR] = year;
        fields[MONTH] = (int) civil[1];
        fields[DAY_OF_MONTH] = day;
        fields[DAY_OF_YEAR] = dayOfYear;
        // Day 0, 1970-01-01, was a Thursday.
        fields[DAY_OF_WEEK] = (int) ((days % 7 + 11) % 7) + 1;
        fields[HOUR_OF_DAY] = hour;
        fields[MINUTE] = ms / 60000 % 60;
        fields[SECOND] = ms / 1000 % 60;
        fields[MILLISECOND] = ms % 1000;
        fields[AM_PM] = hour >= 12 ? PM : AM;
        fields[HOUR] = hour % 12;
        fields[DAY_OF_WEEK_IN_MONTH] = (day - 1) / 7 + 1;
        fields[WEEK_OF_YEAR] = (dayOfYear - 1) / 7 + 1;
        fields[WEEK_OF_MONTH] = (day - 1) / 7 + 1;
    }

    protected void computeTime() {
        int month = fields[MONTH];
        long year = fields[YEAR] + floorDiv(month, 12);
        month = (int) (month - floorDiv(month, 12) * 12);
        long days = daysFromCivil(year, month, 1) + fields[DAY_OF_MONTH] - 1;
        long ofDay = fields[HOUR_OF_DAY] * 3600000L + fields[MINUTE] * 60000L + fields[SECOND] * 1000L
                     + fields[MILLISECOND];
        time = days * DAY + ofDay - zone.getRawOffset();
    }

    private static long floorDiv(long a, long b) {
        long q = a / b;
        return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
    }

    private static boolean isLeap(long year) {
        return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    }

    private static int monthLength(long year, int month) {
        if (month == FEBRUARY)
            return isLeap(year) ? 29 : 28;
        return month == APRIL || month == JUNE || month == SEPTEMBER || month == NOVEMBER ? 30 : 31;
    }

    // Days since 1970-01-01 of a date with a 0-based month. Years are counted
    // from March so that the leap day ends each one; an era is 400 years.
    private static long daysFromCivil(long year, int month, int day) {
        long m = month + 1;
        long y = m <= 2 ? year - 1 : year;
        long era = floorDiv(y, 400);
        long yearOfEra = y - era * 400;
        long dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
        long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
        return era * 146097 + dayOfEra - 719468;
    }

    // Year, 0-based month and day of a day number; the inverse of the above.
    private static long[] civilFromDays(long days) {
        long z = days + 719468;
        long era = floorDiv(z, 146097);
        long dayOfEra = z - era * 146097;
        long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        long mp = (5 * dayOfYear + 2) / 153;
        long day = dayOfYear - (153 * mp + 2) / 5 + 1;
        long month = mp < 10 ? mp + 3 : mp - 9;
        long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
        return new long[] { year, month - 1, day };
    }
}
