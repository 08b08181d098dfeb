// A bounded buffer with wait/notifyAll between producers and a consumer.
// Only facts that hold under any interleaving are printed.
public class ProducerConsumer {
    static final int CAPACITY = 3;
    static final int STOP = -1;
    static final Object lock = new Object();
    static final int[] buffer = new int[CAPACITY];
    static int head;
    static int count;
    static int mostBuffered;

    static void put(int value) throws InterruptedException {
        synchronized (lock) {
            while (count == CAPACITY)
                lock.wait();
            buffer[(head + count) % CAPACITY] = value;
            count++;
            if (count > mostBuffered)
                mostBuffered = count;
            lock.notifyAll();
        }
    }

    static int take() throws InterruptedException {
        synchronized (lock) {
            while (count == 0)
                lock.wait();
            int value = buffer[head];
            head = (head + 1) % CAPACITY;
            count--;
            lock.notifyAll();
            return value;
        }
    }

    static class Producer extends Thread {
        final int id;
        final int items;

        Producer(int id, int items) {
            this.id = id;
            this.items = items;
        }

        public void run() {
            try {
                for (int i = 0; i < items; i++)
                    put(id * 1000 + i);
            } catch (InterruptedException e) {
                System.out.println("producer interrupted");
            }
        }
    }

    static class Consumer extends Thread {
        final StringBuffer log = new StringBuffer();
        final int[] next = new int[3];
        int taken;
        boolean inOrder = true;
        long sum;

        public void run() {
            try {
                for (;;) {
                    int value = take();
                    if (value == STOP)
                        return;
                    int producer = value / 1000;
                    if (value % 1000 != next[producer])
                        inOrder = false;
                    next[producer]++;
                    taken++;
                    sum += value;
                    if (producer == 0)
                        log.append(value).append(' ');
                }
            } catch (InterruptedException e) {
                System.out.println("consumer interrupted");
            }
        }
    }

    public static void main(String[] args) throws InterruptedException {
        // One producer: the consumer sees exactly its sequence.
        Consumer consumer = new Consumer();
        Producer producer = new Producer(0, 20);
        consumer.start();
        producer.start();
        producer.join();
        put(STOP);
        consumer.join();
        System.out.println("single: " + consumer.log.toString().trim());
        System.out.println("single taken=" + consumer.taken + " inOrder=" + consumer.inOrder);

        // Three producers into one buffer: each one's items stay in order.
        consumer = new Consumer();
        consumer.start();
        Producer[] producers = new Producer[3];
        for (int p = 0; p < producers.length; p++) {
            producers[p] = new Producer(p, 200);
            producers[p].start();
        }
        for (int p = 0; p < producers.length; p++)
            producers[p].join();
        put(STOP);
        consumer.join();
        System.out.println("multi taken=" + consumer.taken + " inOrder=" + consumer.inOrder + " sum=" + consumer.sum);
        System.out.println("per producer: " + consumer.next[0] + " " + consumer.next[1] + " " + consumer.next[2]);
        System.out.println("never more than " + CAPACITY + " buffered: " + (mostBuffered <= CAPACITY));
        System.out.println("left in buffer: " + count);
    }
}
