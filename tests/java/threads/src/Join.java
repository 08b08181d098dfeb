// join with and without a timeout, on running, finished and unstarted threads.
public class Join {
    static class Summer extends Thread {
        final int from;
        final int to;
        long sum;

        Summer(int from, int to) {
            super("summer-" + from);
            this.from = from;
            this.to = to;
        }

        public void run() {
            for (int i = from; i < to; i++) {
                sum += i;
                if (i % 1000 == 0)
                    Thread.yield();
            }
        }
    }

    public static void main(String[] args) throws InterruptedException {
        Summer[] parts = new Summer[4];
        for (int i = 0; i < parts.length; i++) {
            parts[i] = new Summer(i * 25000, (i + 1) * 25000);
            parts[i].start();
        }
        long total = 0;
        for (int i = 0; i < parts.length; i++) {
            parts[i].join();
            System.out.println(parts[i].getName() + " alive after join: " + parts[i].isAlive() + " sum=" + parts[i].sum);
            total += parts[i].sum;
        }
        System.out.println("total=" + total);

        // A finished thread joins at once, again and again.
        parts[0].join();
        parts[0].join(5);
        System.out.println("joined a finished thread twice");

        // A thread that was never started joins at once.
        Thread idle = new Thread("idle");
        idle.join();
        System.out.println("never started: alive=" + idle.isAlive());

        // join(ms) gives up on a thread that is still asleep.
        Thread sleeper = new Thread("sleeper") {
            public void run() {
                try {
                    Thread.sleep(300);
                } catch (InterruptedException e) {
                    System.out.println("sleeper interrupted");
                }
            }
        };
        sleeper.start();
        sleeper.join(20);
        System.out.println("after join(20): alive=" + sleeper.isAlive());
        sleeper.join();
        System.out.println("after join(): alive=" + sleeper.isAlive());

        // A chain: each thread joins the one started before it, then records;
        // the first one sleeps, so all the others are still joining.
        final StringBuffer order = new StringBuffer();
        final Thread[] chain = new Thread[5];
        for (int i = 0; i < chain.length; i++) {
            final int n = i;
            chain[i] = new Thread() {
                public void run() {
                    try {
                        if (n > 0)
                            chain[n - 1].join();
                        else
                            Thread.sleep(30);
                    } catch (InterruptedException e) {
                        order.append('!');
                    }
                    order.append(n);
                }
            };
        }
        for (int i = 0; i < chain.length; i++)
            chain[i].start();
        chain[chain.length - 1].join();
        System.out.println("chain order: " + order);
    }
}
