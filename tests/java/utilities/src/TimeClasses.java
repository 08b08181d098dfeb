// LocalTime and TimeUnit where they follow Java SE: range checks and their
// texts, parsing, arithmetic across midnight, order, hashing, text forms,
// and unit conversions with saturation and truncation.
import java.time.DateTimeException;
import java.time.LocalTime;
import java.util.concurrent.TimeUnit;

public class TimeClasses {
    static void attempt(String what, int h, int m, int s, int n) {
        try {
            System.out.println(what + ": " + LocalTime.of(h, m, s, n));
        } catch (DateTimeException e) {
            System.out.println(what + ": " + e.getMessage());
        }
    }

    public static void main(String[] args) throws Exception {
        System.out.println("constants " + LocalTime.MIN + " " + LocalTime.MAX + " " + LocalTime.NOON + " "
                           + (LocalTime.MIN == LocalTime.MIDNIGHT));
        attempt("24h", 24, 0, 0, 0);
        attempt("60m", 23, 60, 0, 0);
        attempt("-1s", 0, 0, -1, 0);
        attempt("nano", 0, 0, 0, 1000000000);
        attempt("all bad", 24, 60, 60, -1);
        attempt("fine", 1, 2, 3, 4);
        System.out.println("forms " + LocalTime.of(7, 5) + " " + LocalTime.of(7, 5, 9) + " " + LocalTime.of(7, 5, 0, 500000000)
                           + " " + LocalTime.of(7, 5, 0, 1000) + " " + LocalTime.of(7, 5, 0, 1) + " " + LocalTime.of(7, 5, 1, 120000));
        try {
            LocalTime.ofSecondOfDay(86400);
        } catch (DateTimeException e) {
            System.out.println("ofSecondOfDay: " + e.getMessage());
        }
        System.out.println("ofSecondOfDay " + LocalTime.ofSecondOfDay(45296) + " " + LocalTime.ofSecondOfDay(45296).toSecondOfDay());

        String[] texts = { "07:05", "07:05:09", "07:05:09.5", "23:59:59.999999999", "00:00:00.000001" };
        for (int i = 0; i < texts.length; i++) {
            LocalTime t = LocalTime.parse(texts[i]);
            System.out.println("parse " + texts[i] + " -> " + t + " nano " + t.getNano());
        }

        LocalTime eleven = LocalTime.of(23, 0);
        System.out.println("plusHours(25) " + eleven.plusHours(25) + " minusSeconds(1) on midnight "
                           + LocalTime.MIDNIGHT.minusSeconds(1) + " plusMinutes(-61) " + eleven.plusMinutes(-61)
                           + " minusMinutes(1500) " + eleven.minusMinutes(1500) + " minusHours(49) " + eleven.minusHours(49)
                           + " plusSeconds(86401) " + LocalTime.of(1, 2, 3, 4).plusSeconds(86401));
        LocalTime t = LocalTime.of(10, 20, 30, 40);
        System.out.println("get " + t.getHour() + " " + t.getMinute() + " " + t.getSecond() + " " + t.getNano() + " with "
                           + t.withHour(1) + " " + t.withMinute(2) + " " + t.withSecond(3) + " " + t.withNano(0));
        try {
            t.withMinute(99);
        } catch (DateTimeException e) {
            System.out.println("withMinute: " + e.getMessage());
        }
        LocalTime a = LocalTime.of(8, 0);
        LocalTime b = LocalTime.of(8, 0, 0, 1);
        System.out.println("order " + a.isBefore(b) + " " + a.isAfter(b) + " " + a.compareTo(b) + " " + b.compareTo(a) + " "
                           + a.compareTo(LocalTime.of(8, 0)) + " equals " + a.equals(LocalTime.of(8, 0)) + " " + a.equals(b)
                           + " " + a.equals("08:00"));
        System.out.println("hash " + a.hashCode() + " " + b.hashCode() + " " + LocalTime.MAX.hashCode());
        LocalTime now = LocalTime.now();
        System.out.println("now in range " + (now.getHour() >= 0 && now.getHour() < 24));

        TimeUnit[] units = TimeUnit.values();
        StringBuilder names = new StringBuilder("units");
        for (int i = 0; i < units.length; i++)
            names.append(' ').append(units[i]).append(units[i].ordinal());
        System.out.println(names);
        long[] amounts = { 1, -1500, 1500, 123456789, Long.MAX_VALUE, Long.MIN_VALUE, -3 };
        for (int i = 0; i < units.length; i++) {
            for (int k = 0; k < amounts.length; k++) {
                TimeUnit u = units[i];
                long d = amounts[k];
                System.out.println(u + " " + d + ": " + u.toNanos(d) + " " + u.toMicros(d) + " " + u.toMillis(d) + " "
                                   + u.toSeconds(d) + " " + u.toMinutes(d) + " " + u.toHours(d) + " " + u.toDays(d) + " "
                                   + TimeUnit.SECONDS.convert(d, u) + " " + u.convert(d, TimeUnit.HOURS));
            }
        }
        long start = System.currentTimeMillis();
        TimeUnit.MICROSECONDS.sleep(1500);
        TimeUnit.SECONDS.sleep(0);
        TimeUnit.MILLISECONDS.sleep(-5);
        System.out.println("slept at least 2 ms: " + (System.currentTimeMillis() - start >= 2));
        Thread worker = new Thread() {
            public void run() {
            }
        };
        worker.start();
        TimeUnit.SECONDS.timedJoin(worker, 5);
        TimeUnit.SECONDS.timedJoin(worker, 0);
        System.out.println("joined: " + !worker.isAlive());
    }
}
