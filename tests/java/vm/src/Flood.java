// Prints far more than the console keeps between two drains, then ends with
// a daemon thread still asleep: vm-run must show every line and stop, as
// java does, once only daemon threads are left.
public class Flood {
    public static void main(String[] args) {
        Thread sleeper = new Thread() {
            public void run() {
                try {
                    Thread.sleep(Long.MAX_VALUE);
                } catch (InterruptedException e) {
                }
            }
        };
        sleeper.setDaemon(true);
        sleeper.start();
        for (int i = 0; i <= 200000; i++)
            System.out.println(i);
    }
}
