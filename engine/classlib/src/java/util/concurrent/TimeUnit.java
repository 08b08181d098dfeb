package java.util.concurrent;

// Durations in seven units. Converting to a finer unit saturates at the
// long range; converting to a coarser one truncates towards zero.
public enum TimeUnit {
    NANOSECONDS(1L),
    MICROSECONDS(1000L),
    MILLISECONDS(1000000L),
    SECONDS(1000000000L),
    MINUTES(60000000000L),
    HOURS(3600000000000L),
    DAYS(86400000000000L);

    private final long nanos;

    private TimeUnit(long nanos) {
        this.nanos = nanos;
    }

    private static long convert(long d, long from, long to) {
        if (from == to)
            return d;
        if (from > to) {
            long ratio = from / to;
            if (d > Long.MAX_VALUE / ratio)
                return Long.MAX_VALUE;
            if (d < -(Long.MAX_VALUE / ratio))
                return Long.MIN_VALUE;
            return d * ratio;
        }
        return d / (to / from);
    }

    public long convert(long duration, TimeUnit unit) {
        return convert(duration, unit.nanos, nanos);
    }

    public long toNanos(long d) {
        return convert(d, nanos, NANOSECONDS.nanos);
    }

    public long toMicros(long d) {
        return convert(d, nanos, MICROSECONDS.nanos);
    }

    public long toMillis(long d) {
        return convert(d, nanos, MILLISECONDS.nanos);
    }

    public long toSeconds(long d) {
        return convert(d, nanos, SECONDS.nanos);
    }

    public long toMinutes(long d) {
        return convert(d, nanos, MINUTES.nanos);
    }

    public long toHours(long d) {
        return convert(d, nanos, HOURS.nanos);
    }

    public long toDays(long d) {
        return convert(d, nanos, DAYS.nanos);
    }

    // Rounds a part millisecond up, so a sleep is never shorter than asked.
    public void sleep(long timeout) throws InterruptedException {
        if (timeout <= 0)
            return;
        long ms = toMillis(timeout);
        if (nanos < MILLISECONDS.nanos && timeout % (MILLISECONDS.nanos / nanos) != 0)
            ms++;
        Thread.sleep(ms);
    }

    public void timedJoin(Thread thread, long timeout) throws InterruptedException {
        if (timeout > 0)
            thread.join(toMillis(timeout));
    }
}
