package java.util;

// Runs TimerTasks on one green thread of its own. The queue is kept sorted
// by next execution time; a task due at the same time as others goes after
// them, so ties run in the order they were scheduled.
public class Timer {
    private final Vector queue = new Vector();
    private final Worker worker;
    private boolean open = true;

    public Timer() {
        worker = new Worker(this);
        worker.setDaemon(true);
        worker.start();
    }

    public void schedule(TimerTask task, long delay) {
        if (delay < 0)
            throw new IllegalArgumentException("Negative delay.");
        sched(task, System.currentTimeMillis() + delay, 0);
    }

    public void schedule(TimerTask task, Date time) {
        sched(task, time.getTime(), 0);
    }

    public void schedule(TimerTask task, long delay, long period) {
        checkDelayAndPeriod(delay, period);
        sched(task, System.currentTimeMillis() + delay, -period);
    }

    public void schedule(TimerTask task, Date first, long period) {
        checkPeriod(period);
        sched(task, first.getTime(), -period);
    }

    public void scheduleAtFixedRate(TimerTask task, long delay, long period) {
        checkDelayAndPeriod(delay, period);
        sched(task, System.currentTimeMillis() + delay, period);
    }

    public void scheduleAtFixedRate(TimerTask task, Date first, long period) {
        checkPeriod(period);
        sched(task, first.getTime(), period);
    }

    public void cancel() {
        synchronized (queue) {
            open = false;
            queue.removeAllElements();
            queue.notifyAll();
        }
    }

    private static void checkDelayAndPeriod(long delay, long period) {
        if (delay < 0)
            throw new IllegalArgumentException("Negative delay.");
        checkPeriod(period);
    }

    private static void checkPeriod(long period) {
        if (period <= 0)
            throw new IllegalArgumentException("Non-positive period.");
    }

    private void sched(TimerTask task, long time, long period) {
        if (task == null)
            throw new NullPointerException();
        if (time < 0)
            throw new IllegalArgumentException("Illegal execution time.");
        synchronized (queue) {
            if (!open)
                throw new IllegalStateException("Timer already cancelled.");
            synchronized (task.lock) {
                if (task.state != TimerTask.VIRGIN)
                    throw new IllegalStateException("Task already scheduled or cancelled");
                task.nextExecutionTime = time;
                task.period = period;
                task.state = TimerTask.SCHEDULED;
            }
            enqueue(task);
            queue.notifyAll();
        }
    }

    // Caller holds the queue's lock.
    private void enqueue(TimerTask task) {
        int at = queue.size();
        while (at > 0 && ((TimerTask) queue.elementAt(at - 1)).nextExecutionTime > task.nextExecutionTime)
            at--;
        queue.insertElementAt(task, at);
    }

    // The next task to run, already moved on in the queue; null once the
    // timer is cancelled.
    private TimerTask takeDue() {
        synchronized (queue) {
            while (true) {
                while (queue.isEmpty() && open) {
                    try {
                        queue.wait();
                    } catch (InterruptedException e) {
                        // Nothing to stop early for: look at the queue again.
                    }
                }
                if (queue.isEmpty())
                    return null;
                TimerTask task = (TimerTask) queue.elementAt(0);
                long now = System.currentTimeMillis();
                long wait;
                synchronized (task.lock) {
                    if (task.state == TimerTask.CANCELLED) {
                        queue.removeElementAt(0);
                        continue;
                    }
                    wait = task.nextExecutionTime - now;
                    if (wait <= 0) {
                        queue.removeElementAt(0);
                        if (task.period == 0) {
                            task.state = TimerTask.EXECUTED;
                        } else {
                            task.nextExecutionTime = task.period < 0 ? now - task.period
                                                                     : task.nextExecutionTime + task.period;
                            enqueue(task);
                        }
                        return task;
                    }
                }
                try {
                    queue.wait(wait);
                } catch (InterruptedException e) {
                    // Look at the queue again.
                }
            }
        }
    }

    private void runTasks() {
        TimerTask task;
        while ((task = takeDue()) != null) {
            // A failing task is reported and the timer goes on with the
            // others: one broken animation must not stop a game's clock.
            try {
                task.run();
            } catch (Throwable t) {
                t.printStackTrace();
            }
        }
    }

    static final class Worker extends Thread {
        private final Timer timer;

        Worker(Timer timer) {
            super("Timer");
            this.timer = timer;
        }

        public void run() {
            timer.runTasks();
        }
    }
}
