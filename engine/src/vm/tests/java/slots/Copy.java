// One copy of a game: the build compiles this source twice, as the base copy
// and again under the package s2 (a further copy), as a game archive holding
// two copies would.
public class Copy {
    static int starts;
    static int ticks;
    static final StringBuffer log = new StringBuffer();

    static {
        log.append("init;");
    }

    public Copy() {
        starts++;
        new Worker().start();
    }

    public static String state() {
        return "starts=" + starts + " log=" + log + " ticking=" + (ticks > 0);
    }

    public static int ticks() {
        return ticks;
    }

    // Shows a screen while ending, as a game's exit menu does.
    public void notifyDestroyed() {
        zrv.vm.Midp.slotCheck();
    }

    // Its initialiser says so, and its method reads no static: only the
    // call itself initialises the class.
    public static class Counter {
        static {
            System.out.println("counter ready");
        }

        public static int twice(int n) {
            return 2 * n;
        }
    }

    // Its initialiser says so and sets the field: only a use of the field
    // initialises the class.
    public static class Tally {
        static int count = 10;
        static int[] marks = { 1, 2, 3 };

        static {
            System.out.println("tally ready");
        }
    }

    static class Worker extends Thread {
        public void run() {
            while (true) {
                ticks++;
                try {
                    Thread.sleep(5);
                } catch (InterruptedException e) {
                    return;
                }
            }
        }
    }
}
