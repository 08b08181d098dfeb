// Recursive searches: n-queens, permutations, subsets, Hanoi, flood fill
// and memoised counting.
import java.util.ArrayList;

public class Puzzles {
    static int solutions;
    static int[] firstSolution;

    static void queens(int[] cols, int row, int n) {
        if (row == n) {
            if (solutions++ == 0) firstSolution = cols.clone();
            return;
        }
        for (int c = 0; c < n; c++) {
            boolean ok = true;
            for (int r = 0; r < row; r++) {
                if (cols[r] == c || Math.abs(cols[r] - c) == row - r) { ok = false; break; }
            }
            if (ok) {
                cols[row] = c;
                queens(cols, row + 1, n);
            }
        }
    }

    static void permute(char[] a, int k, ArrayList out) {
        if (k == a.length) {
            out.add(new String(a));
            return;
        }
        for (int i = k; i < a.length; i++) {
            char t = a[k]; a[k] = a[i]; a[i] = t;
            permute(a, k + 1, out);
            t = a[k]; a[k] = a[i]; a[i] = t;
        }
    }

    static void hanoi(int n, char from, char to, char via, StringBuilder sb) {
        if (n == 0) return;
        hanoi(n - 1, from, via, to, sb);
        sb.append(from).append(to).append(' ');
        hanoi(n - 1, via, to, from, sb);
    }

    static int fill(char[][] g, int r, int c) {
        if (r < 0 || c < 0 || r >= g.length || c >= g[r].length || g[r][c] != '.') return 0;
        g[r][c] = '~';
        return 1 + fill(g, r + 1, c) + fill(g, r - 1, c) + fill(g, r, c + 1) + fill(g, r, c - 1);
    }

    static long[][] memo = new long[40][40];

    static long paths(int r, int c) {
        if (r == 0 || c == 0) return 1;
        if (memo[r][c] != 0) return memo[r][c];
        return memo[r][c] = paths(r - 1, c) + paths(r, c - 1);
    }

    static int ackermann(int m, int n) {
        if (m == 0) return n + 1;
        if (n == 0) return ackermann(m - 1, 1);
        return ackermann(m - 1, ackermann(m, n - 1));
    }

    static boolean sudokuOk(int[][] b, int r, int c, int v) {
        for (int i = 0; i < 4; i++) if (b[r][i] == v || b[i][c] == v) return false;
        int br = r / 2 * 2, bc = c / 2 * 2;
        for (int i = br; i < br + 2; i++) for (int j = bc; j < bc + 2; j++) if (b[i][j] == v) return false;
        return true;
    }

    static boolean sudoku(int[][] b, int pos) {
        if (pos == 16) return true;
        int r = pos / 4, c = pos % 4;
        if (b[r][c] != 0) return sudoku(b, pos + 1);
        for (int v = 1; v <= 4; v++) {
            if (sudokuOk(b, r, c, v)) {
                b[r][c] = v;
                if (sudoku(b, pos + 1)) return true;
                b[r][c] = 0;
            }
        }
        return false;
    }

    public static void main(String[] args) {
        for (int n = 1; n <= 8; n++) {
            solutions = 0;
            firstSolution = null;
            queens(new int[n], 0, n);
            System.out.println(n + "-queens: " + solutions + (firstSolution == null ? "" : " first " + java.util.Arrays.toString(firstSolution)));
        }
        ArrayList perms = new ArrayList();
        permute("abcd".toCharArray(), 0, perms);
        System.out.println(perms.size() + " " + perms);
        StringBuilder subsets = new StringBuilder();
        int[] set = { 1, 2, 3 };
        for (int mask = 0; mask < 1 << set.length; mask++) {
            subsets.append('{');
            for (int i = 0; i < set.length; i++) if ((mask & (1 << i)) != 0) subsets.append(set[i]);
            subsets.append('}');
        }
        System.out.println(subsets);
        StringBuilder moves = new StringBuilder();
        hanoi(4, 'A', 'C', 'B', moves);
        System.out.println(moves.toString().trim());
        char[][] map = { "..#....".toCharArray(), ".##.##.".toCharArray(), "...#...".toCharArray(), "####.#.".toCharArray() };
        System.out.println("filled " + fill(map, 0, 0));
        for (char[] row : map) System.out.println(new String(row));
        System.out.println("paths " + paths(16, 16) + " " + paths(30, 30) + " ack " + ackermann(2, 3) + " " + ackermann(3, 3));
        int[][] board = { { 1, 0, 0, 0 }, { 0, 0, 3, 0 }, { 0, 4, 0, 0 }, { 0, 0, 0, 2 } };
        System.out.println("sudoku " + sudoku(board, 0));
        for (int[] row : board) System.out.println(java.util.Arrays.toString(row));
    }
}
