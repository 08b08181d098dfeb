// Array creation (every element kind and multianewarray shapes), covariance
// and store checks, narrowing element stores, and bounds.
public class Arrays {
    static int i(int v) { return v; }

    public static void main(String[] args) {
        boolean[] z = new boolean[2];
        byte[] b = new byte[2];
        char[] c = new char[2];
        short[] s = new short[2];
        long[] j = new long[2];
        float[] f = new float[2];
        double[] d = new double[2];
        Object[] o = new Object[2];
        Out.line("defaults", z[0] ? 1 : 0 + b[0] + c[0] + s[0] + (int) j[0] + (int) f[0] + (int) d[0]);
        Out.line("null default", o[1] == null);
        b[0] = (byte) i(300);
        b[1] = (byte) i(-129);
        c[0] = (char) i(-1);
        s[0] = (short) i(40000);
        z[1] = true;
        j[1] = Long.MIN_VALUE;
        f[1] = 1.5f;
        d[1] = -2.25;
        Out.line("byte 300", b[0]);
        Out.line("byte -129", b[1]);
        Out.line("char -1", (int) c[0]);
        Out.line("short 40000", s[0]);
        Out.line("boolean", z[1]);
        Out.line("long", j[1]);
        Out.line("float", f[1]);
        Out.line("double", d[1]);

        int[][] grid = new int[2][3];
        Out.line("grid", grid.length);
        Out.line("grid row", grid[1].length);
        Out.line("rows distinct", grid[0] != grid[1]);
        int[][][] box = new int[2][0][5];
        Out.line("box", box.length);
        Out.line("box row", box[1].length);
        int[][] ragged = new int[3][];
        Out.line("ragged row null", ragged[2] == null);
        ragged[2] = new int[4];
        Out.line("ragged filled", ragged[2].length);
        int[][] none = new int[0][5];
        Out.line("none", none.length);
        String[][] names = new String[2][2];
        names[1][1] = "x";
        Out.line("names", names[1][1]);
        long[][][] deep = new long[2][2][2];
        deep[1][1][1] = 5;
        Out.line("deep", deep[1][1][1] + deep[0][0][0]);

        Object[] covariant = new String[2];
        covariant[0] = "fine";
        covariant[1] = null;
        try {
            covariant[1] = new Integer(4);
        } catch (ArrayStoreException e) {
            Out.exc("store check", e);
        }
        Object[][] nested = new Integer[1][1];
        try {
            nested[0] = new String[1];
        } catch (ArrayStoreException e) {
            Out.exc("nested store check", e);
        }
        Object arrayAsObject = grid;
        Out.line("int[][] is Object[]", arrayAsObject instanceof Object[]);
        Out.line("int[][] is int[][]", arrayAsObject instanceof int[][]);
        Out.line("String[] is Object[]", covariant instanceof Object[]);
        Out.line("Object[] is String[]", o instanceof String[]);
        Cloneable cl = grid;
        Out.line("Cloneable", cl != null);
        int[] bounded = new int[3];
        for (int k = -1; k <= 3; k++) {
            try {
                bounded[k] = k;
                Out.line("stored", k);
            } catch (ArrayIndexOutOfBoundsException e) {
                Out.type("bounds", e);
            }
        }
        try {
            Out.line("neg", new int[i(-3)].length);
        } catch (NegativeArraySizeException e) {
            Out.exc("negative", e);
        }
        try {
            Out.line("neg multi", new int[i(3)][i(-1)].length);
        } catch (NegativeArraySizeException e) {
            Out.exc("negative multi", e);
        }
        try {
            Out.line("neg multi", new int[i(-2)][i(-1)].length);
        } catch (NegativeArraySizeException e) {
            Out.exc("negative first", e);
        }
    }
}
