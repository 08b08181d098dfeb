package java.util;

// A task for a Timer. Its state and times are guarded by `lock`; the timer
// takes its queue's lock first and this one second, never the other way.
public abstract class TimerTask implements Runnable {
    static final int VIRGIN = 0;
    static final int SCHEDULED = 1;
    static final int EXECUTED = 2;
    static final int CANCELLED = 3;

    final Object lock = new Object();
    int state = VIRGIN;
    // Wall-clock milliseconds of the next run.
    long nextExecutionTime;
    // 0: once; negative: fixed delay of -period ms; positive: fixed rate.
    long period;

    protected TimerTask() {
    }

    public abstract void run();

    // A cancelled task stays in its timer's queue until it reaches the
    // front, where the worker drops it.
    public boolean cancel() {
        synchronized (lock) {
            boolean wasScheduled = state == SCHEDULED;
            state = CANCELLED;
            return wasScheduled;
        }
    }

    public long scheduledExecutionTime() {
        synchronized (lock) {
            return period < 0 ? nextExecutionTime + period : nextExecutionTime - period;
        }
    }
}
