// Timer schedules on a clock the test steps: every run is logged with the
// time it ran and its scheduledExecutionTime, relative to the start. One
// task blocks the worker from 350 to 850 ms: the fixed-rate task then
// catches up in a burst, the fixed-delay one just starts again from there.
import java.util.Date;
import java.util.Timer;
import java.util.TimerTask;

public class TimerCounts {
    static long base;
    static StringBuffer log = new StringBuffer();

    static long now() {
        return System.currentTimeMillis() - base;
    }

    static class Counter extends TimerTask {
        final String name;
        int runs;

        Counter(String name) {
            this.name = name;
        }

        public void run() {
            runs++;
            log.append(name).append('@').append(now()).append('/').append(scheduledExecutionTime() - base).append(' ');
        }
    }

    static void expectFailure(String what, Runnable r) {
        try {
            r.run();
            System.out.println(what + ": no exception");
        } catch (RuntimeException e) {
            System.out.println(what + ": " + e.getClass().getName() + " " + e.getMessage());
        }
    }

    public static void main(String[] args) throws Exception {
        base = System.currentTimeMillis();
        final Timer timer = new Timer();
        Counter rate = new Counter("R");
        Counter delay = new Counter("D");
        timer.scheduleAtFixedRate(rate, 0, 100);
        timer.schedule(delay, 0, 100);
        timer.schedule(new TimerTask() {
            public void run() {
                log.append("slow@").append(now()).append(' ');
                try {
                    Thread.sleep(500);
                } catch (InterruptedException e) {
                    log.append("interrupted ");
                }
            }
        }, 350);
        Thread.sleep(1020);
        System.out.println(log);
        log.setLength(0);
        System.out.println("rate " + rate.runs + ", delay " + delay.runs);

        System.out.println("cancel rate: " + rate.cancel() + ", again: " + rate.cancel());
        Thread.sleep(300);
        System.out.println(log);
        log.setLength(0);

        // A task that throws is reported and the timer runs on.
        timer.schedule(new TimerTask() {
            public void run() {
                throw new IllegalStateException("task failed");
            }
        }, 10);
        final Counter once = new Counter("once");
        timer.schedule(once, 50);
        timer.schedule(new Counter("at"), new Date(base + 1400));
        Thread.sleep(200);
        System.out.println(log);
        log.setLength(0);
        System.out.println("once: " + once.runs + ", cancel after run: " + once.cancel());

        expectFailure("scheduled twice", new Runnable() {
            public void run() {
                timer.schedule(once, 10);
            }
        });
        expectFailure("negative delay", new Runnable() {
            public void run() {
                timer.schedule(new Counter("x"), -1);
            }
        });
        expectFailure("zero period", new Runnable() {
            public void run() {
                timer.schedule(new Counter("x"), 0, 0);
            }
        });
        expectFailure("zero rate", new Runnable() {
            public void run() {
                timer.scheduleAtFixedRate(new Counter("x"), new Date(base), 0);
            }
        });
        expectFailure("negative time", new Runnable() {
            public void run() {
                timer.schedule(new Counter("x"), new Date(-5));
            }
        });
        expectFailure("null task", new Runnable() {
            public void run() {
                timer.schedule(null, 10);
            }
        });

        timer.cancel();
        Thread.sleep(150);
        System.out.println("after cancel: " + log + "delay " + delay.runs);
        expectFailure("schedule on cancelled", new Runnable() {
            public void run() {
                timer.schedule(new Counter("x"), 10);
            }
        });
        System.out.println("threads " + Thread.activeCount());
    }
}
