public class ThreadsProgram {
    public static void main(String[] args) throws Exception {
        Thread a = new Thread();
        Thread named = new Thread("worker");
        Thread b = new Thread(new Runnable() {
            public void run() {
            }
        });
        Check.line("names", a.getName() + " " + named.getName() + " " + b.getName());
        // Differs from Java SE, which rejects a null name.
        Check.line("null name", new Thread((String) null).getName());
        Check.line("toString", named.toString());
        Check.line("priority", a.getPriority() + " " + Thread.MIN_PRIORITY + " " + Thread.NORM_PRIORITY + " "
                + Thread.MAX_PRIORITY);
        final Thread t = new Thread("p");
        Check.show("setPriority 0", new Check() { void run() { t.setPriority(0); } });
        Check.show("setPriority 11", new Check() { void run() { t.setPriority(11); } });
        t.setPriority(10);
        Check.line("setPriority 10", t.getPriority());
        t.setDaemon(true);
        Check.line("daemon", t.isDaemon() + " " + a.isDaemon());
        t.setName("renamed");
        Check.line("setName", t.getName());
        Check.line("state before start", t.getState());
        Check.line("other thread's stack", t.getStackTrace().length);

        final StringBuffer log = new StringBuffer();
        final Thread worker = new Thread(new Runnable() {
            public void run() {
                log.append("ran on ").append(Thread.currentThread().getName());
            }
        }, "w");
        worker.start();
        Check.show("start twice", new Check() { void run() { worker.start(); } });
        worker.join();
        Check.line("joined", log);
        Check.line("state after end", worker.getState() + " " + worker.isAlive());
        Check.line("current", Thread.currentThread().getName());
        Check.line("Thread.State", Thread.State.values().length + " " + Thread.State.TIMED_WAITING.ordinal() + " "
                + Thread.State.BLOCKED.name());

        // run() without start runs the target on the calling thread.
        new Thread(new Runnable() {
            public void run() {
                Check.line("run() directly on", Thread.currentThread().getName());
            }
        }).run();
        Check.line("next unnamed", new Thread().getName());
    }
}
