// Runtime.exit runs the shutdown hooks in order on the exiting thread; a hook
// that throws is reported and the next one still runs; nothing after exit
// runs.
public class ExitProgram {
    public static void main(String[] args) {
        Runtime.getRuntime().addShutdownHook(new Thread(new Runnable() {
            public void run() {
                System.out.println("hook 1 on " + Thread.currentThread().getName());
                throw new IllegalStateException("hook 1 failed");
            }
        }, "first"));
        Runtime.getRuntime().addShutdownHook(new Thread("second") {
            public void run() {
                System.out.println("hook 2 on " + Thread.currentThread().getName());
            }
        });
        System.out.println("exiting");
        System.exit(3);
        System.out.println("after exit");
    }
}
