// Array descriptors, mixed-width parameters, native and abstract members.
package fixture.old;

public abstract class Arrays {
    static int[][][] cube = new int[2][3][4];
    long[] longs;
    Object[][] grid;
    boolean[] bits;

    public abstract void nothing();
    public native int nativeCall(long a, int b, double c);

    static double[][] mixed(long a, double b, Object[] c, boolean d, byte e, char f, short g, float h, long[][] i) {
        double[][] r = new double[1][1];
        r[0][0] = a + b + c.length + (d ? 1 : 0) + e + f + g + h + i.length;
        return r;
    }

    String[] names(int n, long m) {
        String[] out = new String[n];
        for (int k = 0; k < n; k++)
            out[k] = String.valueOf(m + k);
        return out;
    }

    static void noArgs() {
        cube[1][2][3] = 7;
    }
}
