// Heap workloads the collector tests run; results are left in statics.
package thr;

class Node {
    int value;
    Node next;

    Node(int value, Node next) {
        this.value = value;
        this.next = next;
    }
}

public class Heapy {
    static int result;

    // A chain held only by a local of the running frame must survive the
    // collection that the big array's budget starts.
    static void localSurvives() {
        Node chain = null;
        for (int i = 0; i < 100; i++)
            chain = new Node(i, chain);
        for (int i = 0; i < 1000; i++)
            new Node(i, null);
        byte[] big = new byte[17 << 20];
        int sum = 0;
        for (Node p = chain; p != null; p = p.next)
            sum += p.value;
        result = sum + big.length;
    }

    // 800,000,000 estimated bytes: collects first, then passes the limit.
    static void huge() {
        try {
            int[] a = new int[200000000];
            result = a.length;
        } catch (OutOfMemoryError e) {
            result = e.getMessage() == null ? -1 : -2;
        }
    }

    static void gcTwice() {
        System.gc();
        System.gc();
        result = 1;
    }
}

// Allocates args[0] short-lived nodes while a ring of 1000 live ones is
// replaced bit by bit; the checksum shows the live set was never damaged.
class Churn {
    static long checksum;

    public static void main(String[] args) {
        int n = Integer.parseInt(args[0]);
        Node[] ring = new Node[1000];
        for (int i = 0; i < ring.length; i++)
            ring[i] = new Node(i, null);
        for (int i = 0; i < n; i++) {
            Node temp = new Node(i, null);
            if ((i & 1023) == 0)
                ring[(i >> 10) % 1000] = new Node(ring[(i >> 10) % 1000].value + 1, temp);
        }
        long sum = 0;
        for (int i = 0; i < ring.length; i++)
            sum += ring[i].value;
        checksum = sum;
    }
}
