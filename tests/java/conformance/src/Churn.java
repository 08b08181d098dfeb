// Allocation-heavy work that makes the collector run while structures are
// live: linked lists, trees, string building, deep recursion, and a final
// System.exit from inside try/finally.
public class Churn {
    static class Node {
        final int value;
        Node next;
        Node left, right;

        Node(int value) {
            this.value = value;
        }
    }

    static Node insert(Node root, int v) {
        if (root == null) return new Node(v);
        if (v < root.value) root.left = insert(root.left, v);
        else root.right = insert(root.right, v);
        return root;
    }

    static int height(Node n) {
        return n == null ? 0 : 1 + Math.max(height(n.left), height(n.right));
    }

    static long sumTree(Node n) {
        return n == null ? 0 : n.value + sumTree(n.left) + sumTree(n.right);
    }

    static int depth(int n) {
        return n == 0 ? 0 : depth(n - 1) + 1;
    }

    static void inorder(Node n, StringBuilder sb, int[] budget) {
        if (n == null || budget[0] <= 0) return;
        inorder(n.left, sb, budget);
        if (budget[0]-- > 0) sb.append(n.value).append(' ');
        inorder(n.right, sb, budget);
    }

    public static void main(String[] args) {
        Node head = null;
        for (int i = 0; i < 200000; i++) {
            Node n = new Node(i);
            n.next = head;
            head = n;
            if (i % 3 == 0) head = head.next;
        }
        long sum = 0;
        int count = 0;
        for (Node n = head; n != null; n = n.next) { sum += n.value; count++; }
        System.out.println("list " + count + " " + sum);
        Node root = null;
        int seed = 7;
        for (int i = 0; i < 20000; i++) {
            seed = (seed * 1103515245 + 12345) & 0x7fffffff;
            root = insert(root, seed % 100000);
            int[] garbage = new int[16];
            garbage[i % 16] = i;
        }
        StringBuilder sb = new StringBuilder();
        inorder(root, sb, new int[] { 12 });
        System.out.println("tree " + height(root) + " " + sumTree(root) + " " + sb);
        String s = "";
        for (int i = 0; i < 300; i++) s += (char) ('a' + i % 26);
        StringBuilder big = new StringBuilder();
        for (int i = 0; i < 100000; i++) big.append(i % 10);
        System.out.println(s.length() + " " + s.substring(290) + " " + big.length() + " " + big.charAt(99999) + " " + big.toString().hashCode());
        String[] parts = new String[5000];
        for (int i = 0; i < parts.length; i++) parts[i] = "p" + i;
        int total = 0;
        for (String p : parts) total += p.length();
        System.out.println("parts " + total + " " + parts[4999]);
        System.out.println("depth " + depth(1400));
        int[][] matrix = new int[300][300];
        for (int r = 0; r < 300; r++) for (int c = 0; c < 300; c++) matrix[r][c] = (r * c) % 7;
        long trace = 0;
        for (int k = 0; k < 300; k++) trace += matrix[k][k] * (long) matrix[299 - k][k];
        System.out.println("matrix " + trace);
        try {
            System.out.println("exiting");
            System.exit(0);
        } finally {
            System.out.println("finally must not print");
        }
    }
}
