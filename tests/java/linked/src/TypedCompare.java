// The typed compareTo members Java SE declares, called as javac binds them
// against the JDK (compareTo(URI), compareTo(LocalTime), ...), beside the
// Comparable form that sorting reaches.
import java.io.File;
import java.math.BigInteger;
import java.net.URI;
import java.time.LocalTime;
import java.util.Arrays;

public class TypedCompare {
    static int sign(int c) {
        return Integer.signum(c);
    }

    public static void main(String[] args) {
        URI[] uris = { URI.create("http://b.example/x"), URI.create("http://a.example/y"),
            URI.create("http://a.example/x"), URI.create("http://a.example/x") };
        for (int i = 0; i + 1 < uris.length; i++)
            System.out.println("uri " + uris[i] + " vs " + uris[i + 1] + ": " + sign(uris[i].compareTo(uris[i + 1])));
        Arrays.sort(uris);
        System.out.println("uris sorted: " + Arrays.toString(uris));

        LocalTime[] times = { LocalTime.of(12, 0), LocalTime.of(9, 30, 15), LocalTime.of(9, 30, 15, 1),
            LocalTime.of(9, 30, 15, 1), LocalTime.MIDNIGHT };
        for (int i = 0; i + 1 < times.length; i++)
            System.out.println("time " + times[i] + " vs " + times[i + 1] + ": " + times[i].compareTo(times[i + 1]));
        Arrays.sort(times);
        System.out.println("times sorted: " + Arrays.toString(times));
        System.out.println("before/after: " + times[0].isBefore(times[1]) + " " + times[1].isAfter(times[0]));

        System.out.println("file: " + sign(new File("a/b").compareTo(new File("a/c"))));
        System.out.println("big: " + BigInteger.valueOf(-5).compareTo(BigInteger.TEN));
    }
}
