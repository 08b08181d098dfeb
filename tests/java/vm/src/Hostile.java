import java.lang.reflect.Array;
import java.util.Vector;

// Programs that ask for more memory than a game may have, one per argument.
// Each must end in OutOfMemoryError, caught, after which the program drops
// what it held and goes on allocating.
public class Hostile {
    static Vector kept = new Vector();

    static class Node {
        Node next;
        int value;
    }

    // In a method of its own: what it held is unreachable once the error
    // has left its frame.
    static void exhaust(String mode) {
        if (mode.equals("native-array")) {
            kept.addElement(Array.newInstance(long.class, Integer.MAX_VALUE));
        } else if (mode.equals("clones")) {
            int[] block = new int[1 << 20];
            for (;;)
                kept.addElement(block.clone());
        } else if (mode.equals("objects")) {
            Node head = null;
            for (int i = 0; i < 10000000; i++) {
                Node node = new Node();
                node.next = head;
                node.value = i;
                head = node;
            }
            kept.addElement(head);
        }
    }

    public static void main(String[] args) {
        String mode = args[0];
        try {
            exhaust(mode);
            System.out.println(mode + ": no error");
        } catch (OutOfMemoryError e) {
            kept = null;
            System.out.println(mode + ": " + e.getClass().getName());
        }
        // The handler's world goes on: fresh allocations succeed.
        int[] after = new int[1 << 16];
        StringBuffer text = new StringBuffer();
        for (int i = 0; i < 1000; i++)
            text.append(i);
        System.out.println("after: " + after.length + " " + text.length());
    }
}
