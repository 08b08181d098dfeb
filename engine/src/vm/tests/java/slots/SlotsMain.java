// Starts, restarts, stops and reopens two copies of one game through
// Class.newInstance and the copy natives, printing each copy's statics.
import java.lang.reflect.Method;

public class SlotsMain {
    static String state(String copy) throws Exception {
        return (String) Class.forName(copy).getMethod("state").invoke(null);
    }

    static int ticks(String copy) throws Exception {
        return ((Integer) Class.forName(copy).getMethod("ticks").invoke(null)).intValue();
    }

    static void pause() throws InterruptedException {
        Thread.sleep(40);
    }

    // One call site for every call, so that it runs quickened after the
    // first.
    static int counted(int n) {
        return Copy.Counter.twice(n);
    }

    // A static call quickened before its class is reset reaches the class
    // initialiser again after the reset.
    static void resetUnderQuickenedCall() throws Exception {
        System.out.println("before: " + counted(1) + " " + counted(2));
        Class.forName("Copy").newInstance();
        Class.forName("Copy").newInstance();
        System.out.println("after restart: " + counted(3) + " " + counted(4));
        System.exit(0);
    }

    // One site each for setting and reading the field, so that both run
    // quickened after their first use.
    static void setTally(int n) {
        Copy.Tally.count = n;
    }

    static int tally() {
        return Copy.Tally.count;
    }

    // Quickened static field sites reach the class initialiser again after
    // a reset: the first restart is met by a store, the second by a load.
    static void resetUnderQuickenedFields() throws Exception {
        setTally(5);
        System.out.println("before: " + tally());
        setTally(6);
        System.out.println("set again: " + tally());
        Class.forName("Copy").newInstance();
        Class.forName("Copy").newInstance();
        setTally(7);
        System.out.println("after restart: " + tally());
        Class.forName("Copy").newInstance();
        System.out.println("after another restart: " + tally());
        System.exit(0);
    }

    // A static read with the index load after it, and one with an element
    // load of it too (the index in a local above 3, loaded with two bytes),
    // each of which runs in one dispatch once quickened, reaches the class
    // initialiser again after a reset, as the plain read does.
    static String tallyAt(int a, int b, int c, int d, int at) {
        return Copy.Tally.marks[at] + " " + Math.max(Copy.Tally.count, at);
    }

    static void resetUnderQuickenedStaticReads() throws Exception {
        Copy.Tally.marks[1] = 20;
        System.out.println("before: " + tallyAt(0, 0, 0, 0, 1));
        System.out.println("again: " + tallyAt(0, 0, 0, 0, 2));
        Class.forName("Copy").newInstance();
        Class.forName("Copy").newInstance();
        System.out.println("after restart: " + tallyAt(0, 0, 0, 0, 1));
        System.exit(0);
    }

    public static void main(String[] args) throws Exception {
        if (args.length > 0 && args[0].equals("quickened static reads")) {
            resetUnderQuickenedStaticReads();
        }
        if (args.length > 0 && args[0].equals("quickened")) {
            resetUnderQuickenedCall();
        }
        if (args.length > 0 && args[0].equals("quickened fields")) {
            resetUnderQuickenedFields();
        }
        Object first = Class.forName("Copy").newInstance();
        Class.forName("s2.Copy").newInstance();
        pause();
        System.out.println("copy 1: " + state("Copy"));
        System.out.println("copy 2: " + state("s2.Copy"));

        Class.forName("s2.Copy").newInstance();
        int before = ticks("Copy");
        pause();
        System.out.println("copy 2 restarted: " + state("s2.Copy"));
        System.out.println("copy 1 untouched: " + state("Copy") + " still ticking=" + (ticks("Copy") > before));

        first.getClass().getMethod("notifyDestroyed").invoke(first);
        int stopped = ticks("Copy");
        pause();
        System.out.println("copy 1 stopped: " + state("Copy") + " ticking=" + (ticks("Copy") > stopped));

        Class.forName("Copy").newInstance();
        pause();
        System.out.println("copy 1 reopened: " + state("Copy"));

        Object second = Class.forName("s2.Copy").newInstance();
        pause();
        zrv.vm.Midp.slotStop(second);
        zrv.vm.Midp.slotStop(second);
        System.out.println("copy 2 after stop: " + state("s2.Copy"));
        System.exit(0);
    }
}
