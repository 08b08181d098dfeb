// Arrays in puzzle code: grids, jagged rows, clones, overlapping copies,
// sorting and filling, and the exceptions bad indexes raise.
import java.util.Arrays;

public class ArrayWork {
    static String show(int[][] g) {
        StringBuilder sb = new StringBuilder();
        for (int[] row : g) sb.append(Arrays.toString(row));
        return sb.toString();
    }

    public static void main(String[] args) {
        int[][] grid = new int[3][4];
        for (int r = 0; r < 3; r++) for (int c = 0; c < 4; c++) grid[r][c] = r * 10 + c;
        System.out.println(show(grid));
        int[][] jag = new int[4][];
        for (int r = 0; r < jag.length; r++) { jag[r] = new int[r + 1]; Arrays.fill(jag[r], r); }
        System.out.println(show(jag) + " " + jag[3].length);
        long[][][] cube = new long[2][3][2];
        cube[1][2][1] = Long.MIN_VALUE;
        System.out.println(cube.length + " " + cube[0].length + " " + cube[0][0].length + " " + cube[1][2][1] + " " + cube[0][1][0]);
        int[][] shallow = grid.clone();
        shallow[0][0] = 99;
        shallow[1] = new int[] { -1 };
        System.out.println(grid[0][0] + " " + grid[1].length + " " + (shallow[2] == grid[2]) + " " + (shallow == grid));
        int[] a = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
        System.arraycopy(a, 0, a, 3, 5);
        System.out.println(Arrays.toString(a));
        int[] b = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
        System.arraycopy(b, 4, b, 1, 6);
        System.out.println(Arrays.toString(b));
        Object[] objs = { "a", "b", "c", "d" };
        System.arraycopy(objs, 1, objs, 0, 3);
        System.out.println(Arrays.toString(objs));
        char[] cs = "hello".toCharArray();
        char[] cs2 = new char[8];
        System.arraycopy(cs, 1, cs2, 2, 4);
        System.out.println((int) cs2[0] + new String(cs2, 2, 4));
        String[] probes = { "neg len", "src range", "dst range", "type", "null", "store" };
        for (String p : probes) {
            try {
                if (p.equals("neg len")) System.arraycopy(a, 0, b, 0, -1);
                else if (p.equals("src range")) System.arraycopy(a, 8, b, 0, 3);
                else if (p.equals("dst range")) System.arraycopy(a, 0, b, 9, 2);
                else if (p.equals("type")) System.arraycopy(a, 0, objs, 0, 1);
                else if (p.equals("null")) System.arraycopy(null, 0, b, 0, 1);
                else { Object[] strs = new String[2]; strs[0] = Integer.valueOf(1); }
                System.out.println(p + ": no error");
            } catch (ArrayIndexOutOfBoundsException e) {
                System.out.println(p + ": AIOOBE");
            } catch (ArrayStoreException e) {
                System.out.println(p + ": ASE");
            } catch (NullPointerException e) {
                System.out.println(p + ": NPE");
            }
        }
        Object[] mixed = { "x", "y" };
        Integer[] nums = { 3, 1, 2 };
        try {
            System.arraycopy(nums, 0, mixed, 0, 3);
        } catch (IndexOutOfBoundsException e) {
            System.out.println("partial copy left " + mixed[0]);
        }
        System.arraycopy(nums, 0, mixed, 0, 2);
        System.out.println(Arrays.toString(mixed));
        try {
            int[] neg = new int[-1];
            System.out.println(neg.length);
        } catch (NegativeArraySizeException e) {
            System.out.println("negative size");
        }
        try {
            int[] small = new int[2];
            small[2] = 1;
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("aioobe " + e.getClass().getName());
        }
        int[] data = { 5, -3, 9, 0, 2, 2, -8, 100, 7 };
        int[] copy = data.clone();
        Arrays.sort(copy);
        System.out.println(Arrays.toString(copy) + " orig " + Arrays.toString(data));
        int[] part = data.clone();
        Arrays.sort(part, 2, 6);
        System.out.println(Arrays.toString(part));
        long[] ls = { 3L, -1L, Long.MAX_VALUE, Long.MIN_VALUE, 0 };
        Arrays.sort(ls);
        System.out.println(Arrays.toString(ls));
        String[] words = { "pear", "Apple", "banana", "apple", "Cherry" };
        Arrays.sort(words);
        System.out.println(Arrays.toString(words));
        Integer[] boxes = { 30, 10, 20, 10 };
        Arrays.sort(boxes);
        System.out.println(Arrays.toString(boxes));
        System.out.println(Arrays.equals(copy, data) + " " + Arrays.equals(new int[] { 1 }, new int[] { 1 }) + " " + Arrays.hashCode(new int[] { 1, 2 }) + " " + Arrays.toString((int[]) null));
        int[] grown = Arrays.copyOf(data, 12);
        int[] range = Arrays.copyOfRange(data, 7, 11);
        System.out.println(Arrays.toString(grown) + Arrays.toString(range));
        boolean[] flags = new boolean[3];
        double[] ds = new double[2];
        float[] fsa = new float[2];
        char[] chs = new char[2];
        byte[] bys = { (byte) 0x80, 0x7f };
        short[] shs = { -1 };
        Object[] os = new Object[1];
        System.out.println(flags[0] + " " + ds[1] + " " + fsa[0] + " " + (int) chs[0] + " " + bys[0] + " " + bys[1] + " " + shs[0] + " " + os[0] + " " + Arrays.toString(bys));
        int[] counts = new int[5];
        counts[2]++;
        counts[2] += 5;
        counts[counts[2] - 4]--;
        System.out.println(Arrays.toString(counts));
        String[][] board = new String[2][2];
        board[0][1] = "X";
        System.out.println(board[0][0] + board[0][1] + board[1].length);
        int[] empty = {};
        System.out.println(empty.length + Arrays.toString(empty) + Arrays.toString(new String[0]));
        char[][] maze = { "#.#".toCharArray(), "...".toCharArray() };
        maze[1][1] = '@';
        for (char[] row : maze) System.out.println(new String(row));
        Object o = new int[0];
        System.out.println((o instanceof int[]) + " " + (o instanceof Object[]) + " " + (new String[0] instanceof Object[]) + " " + (new int[0][0] instanceof Object[]));
    }
}
