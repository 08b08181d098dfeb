package java.util;

import java.lang.reflect.Array;

public class Arrays {
    private Arrays() {
    }

    // fill and sort ranges: from > to, then either end outside the array.
    private static void range(int length, int from, int to) {
        if (from > to)
            throw new IllegalArgumentException("fromIndex(" + from + ") > toIndex(" + to + ")");
        if (from < 0)
            throw new ArrayIndexOutOfBoundsException(from);
        if (to > length)
            throw new ArrayIndexOutOfBoundsException(to);
    }

    // The length of a copy of [from, to); also what copyOf's length checks.
    private static int copyLength(int from, int to) {
        if (to < from)
            throw new IllegalArgumentException(from + " > " + to);
        return to - from;
    }

    public static void fill(byte[] a, byte v) {
        for (int i = 0; i < a.length; i++)
            a[i] = v;
    }

    public static void fill(byte[] a, int from, int to, byte v) {
        range(a.length, from, to);
        for (int i = from; i < to; i++)
            a[i] = v;
    }

    public static void fill(char[] a, char v) {
        for (int i = 0; i < a.length; i++)
            a[i] = v;
    }

    public static void fill(char[] a, int from, int to, char v) {
        range(a.length, from, to);
        for (int i = from; i < to; i++)
            a[i] = v;
    }

    public static void fill(short[] a, short v) {
        for (int i = 0; i < a.length; i++)
            a[i] = v;
    }

    public static void fill(short[] a, int from, int to, short v) {
        range(a.length, from, to);
        for (int i = from; i < to; i++)
            a[i] = v;
    }

    public static void fill(int[] a, int v) {
        for (int i = 0; i < a.length; i++)
            a[i] = v;
    }

    public static void fill(int[] a, int from, int to, int v) {
        range(a.length, from, to);
        for (int i = from; i < to; i++)
            a[i] = v;
    }

    public static void fill(long[] a, long v) {
        for (int i = 0; i < a.length; i++)
            a[i] = v;
    }

    public static void fill(long[] a, int from, int to, long v) {
        range(a.length, from, to);
        for (int i = from; i < to; i++)
            a[i] = v;
    }

    public static void fill(float[] a, float v) {
        for (int i = 0; i < a.length; i++)
            a[i] = v;
    }

    public static void fill(float[] a, int from, int to, float v) {
        range(a.length, from, to);
        for (int i = from; i < to; i++)
            a[i] = v;
    }

    public static void fill(double[] a, double v) {
        for (int i = 0; i < a.length; i++)
            a[i] = v;
    }

    public static void fill(double[] a, int from, int to, double v) {
        range(a.length, from, to);
        for (int i = from; i < to; i++)
            a[i] = v;
    }

    public static void fill(boolean[] a, boolean v) {
        for (int i = 0; i < a.length; i++)
            a[i] = v;
    }

    public static void fill(boolean[] a, int from, int to, boolean v) {
        range(a.length, from, to);
        for (int i = from; i < to; i++)
            a[i] = v;
    }

    public static void fill(Object[] a, Object v) {
        for (int i = 0; i < a.length; i++)
            a[i] = v;
    }

    public static void fill(Object[] a, int from, int to, Object v) {
        range(a.length, from, to);
        for (int i = from; i < to; i++)
            a[i] = v;
    }

    public static byte[] copyOf(byte[] a, int length) {
        return copyOfRange(a, 0, length);
    }

    public static byte[] copyOfRange(byte[] a, int from, int to) {
        int n = copyLength(from, to);
        byte[] copy = new byte[n];
        System.arraycopy(a, from, copy, 0, Math.min(a.length - from, n));
        return copy;
    }

    public static char[] copyOf(char[] a, int length) {
        return copyOfRange(a, 0, length);
    }

    public static char[] copyOfRange(char[] a, int from, int to) {
        int n = copyLength(from, to);
        char[] copy = new char[n];
        System.arraycopy(a, from, copy, 0, Math.min(a.length - from, n));
        return copy;
    }

    public static short[] copyOf(short[] a, int length) {
        return copyOfRange(a, 0, length);
    }

    public static short[] copyOfRange(short[] a, int from, int to) {
        int n = copyLength(from, to);
        short[] copy = new short[n];
        System.arraycopy(a, from, copy, 0, Math.min(a.length - from, n));
        return copy;
    }

    public static int[] copyOf(int[] a, int length) {
        return copyOfRange(a, 0, length);
    }

    public static int[] copyOfRange(int[] a, int from, int to) {
        int n = copyLength(from, to);
        int[] copy = new int[n];
        System.arraycopy(a, from, copy, 0, Math.min(a.length - from, n));
        return copy;
    }

    public static long[] copyOf(long[] a, int length) {
        return copyOfRange(a, 0, length);
    }

    public static long[] copyOfRange(long[] a, int from, int to) {
        int n = copyLength(from, to);
        long[] copy = new long[n];
        System.arraycopy(a, from, copy, 0, Math.min(a.length - from, n));
        return copy;
    }

    public static float[] copyOf(float[] a, int length) {
        return copyOfRange(a, 0, length);
    }

    public static float[] copyOfRange(float[] a, int from, int to) {
        int n = copyLength(from, to);
        float[] copy = new float[n];
        System.arraycopy(a, from, copy, 0, Math.min(a.length - from, n));
        return copy;
    }

    public static double[] copyOf(double[] a, int length) {
        return copyOfRange(a, 0, length);
    }

    public static double[] copyOfRange(double[] a, int from, int to) {
        int n = copyLength(from, to);
        double[] copy = new double[n];
        System.arraycopy(a, from, copy, 0, Math.min(a.length - from, n));
        return copy;
    }

    public static boolean[] copyOf(boolean[] a, int length) {
        return copyOfRange(a, 0, length);
    }

    public static boolean[] copyOfRange(boolean[] a, int from, int to) {
        int n = copyLength(from, to);
        boolean[] copy = new boolean[n];
        System.arraycopy(a, from, copy, 0, Math.min(a.length - from, n));
        return copy;
    }

    public static Object[] copyOf(Object[] a, int length) {
        return copyOfRange(a, 0, length);
    }

    public static Object[] copyOfRange(Object[] a, int from, int to) {
        int n = copyLength(from, to);
        Object[] copy = (Object[]) Array.newInstance(a.getClass().getComponentType(), n);
        System.arraycopy(a, from, copy, 0, Math.min(a.length - from, n));
        return copy;
    }

    public static boolean equals(byte[] a, byte[] b) {
        if (a == b)
            return true;
        if (a == null || b == null || a.length != b.length)
            return false;
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    public static boolean equals(char[] a, char[] b) {
        if (a == b)
            return true;
        if (a == null || b == null || a.length != b.length)
            return false;
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    public static boolean equals(short[] a, short[] b) {
        if (a == b)
            return true;
        if (a == null || b == null || a.length != b.length)
            return false;
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    public static boolean equals(int[] a, int[] b) {
        if (a == b)
            return true;
        if (a == null || b == null || a.length != b.length)
            return false;
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    public static boolean equals(long[] a, long[] b) {
        if (a == b)
            return true;
        if (a == null || b == null || a.length != b.length)
            return false;
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    public static boolean equals(boolean[] a, boolean[] b) {
        if (a == b)
            return true;
        if (a == null || b == null || a.length != b.length)
            return false;
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    public static boolean equals(Object[] a, Object[] b) {
        if (a == b)
            return true;
        if (a == null || b == null || a.length != b.length)
            return false;
        for (int i = 0; i < a.length; i++) {
            if (!(a[i] == null ? b[i] == null : a[i].equals(b[i])))
                return false;
        }
        return true;
    }

    public static int hashCode(byte[] a) {
        if (a == null)
            return 0;
        int h = 1;
        for (int i = 0; i < a.length; i++)
            h = 31 * h + a[i];
        return h;
    }

    public static int hashCode(int[] a) {
        if (a == null)
            return 0;
        int h = 1;
        for (int i = 0; i < a.length; i++)
            h = 31 * h + a[i];
        return h;
    }

    public static int hashCode(Object[] a) {
        if (a == null)
            return 0;
        int h = 1;
        for (int i = 0; i < a.length; i++)
            h = 31 * h + (a[i] == null ? 0 : a[i].hashCode());
        return h;
    }

    public static String toString(int[] a) {
        if (a == null)
            return "null";
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < a.length; i++) {
            if (i > 0)
                b.append(", ");
            b.append(a[i]);
        }
        return b.append(']').toString();
    }

    public static String toString(byte[] a) {
        if (a == null)
            return "null";
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < a.length; i++) {
            if (i > 0)
                b.append(", ");
            b.append(a[i]);
        }
        return b.append(']').toString();
    }

    public static String toString(long[] a) {
        if (a == null)
            return "null";
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < a.length; i++) {
            if (i > 0)
                b.append(", ");
            b.append(a[i]);
        }
        return b.append(']').toString();
    }

    public static String toString(Object[] a) {
        if (a == null)
            return "null";
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < a.length; i++) {
            if (i > 0)
                b.append(", ");
            b.append(String.valueOf(a[i]));
        }
        return b.append(']').toString();
    }

    // A new, growable list holding a copy of the elements.
    public static List asList(Object... a) {
        ArrayList list = new ArrayList(a.length);
        for (int i = 0; i < a.length; i++)
            list.add(a[i]);
        return list;
    }

    // Stable merge sort with one scratch array the length of the range:
    // ranges of up to 16 elements by insertion sort; a merge is skipped when
    // the halves are already in order and takes from the right half only
    // when it is strictly smaller.
    public static void sort(int[] a) {
        sortRange(a, 0, a.length);
    }

    public static void sort(int[] a, int from, int to) {
        range(a.length, from, to);
        sortRange(a, from, to);
    }

    private static void sortRange(int[] a, int from, int to) {
        if (to - from < 2)
            return;
        mergeSort(a, new int[to - from], from, from, to);
    }

    private static void mergeSort(int[] a, int[] scratch, int base, int lo, int hi) {
        int n = hi - lo;
        if (n < 2)
            return;
        if (n <= 16) {
            for (int i = lo + 1; i < hi; i++) {
                int x = a[i];
                int j = i;
                while (j > lo && a[j - 1] > x) {
                    a[j] = a[j - 1];
                    j--;
                }
                a[j] = x;
            }
            return;
        }
        int mid = (lo + hi) >>> 1;
        mergeSort(a, scratch, base, lo, mid);
        mergeSort(a, scratch, base, mid, hi);
        if (a[mid - 1] <= a[mid])
            return;
        int i = lo, j = mid, k = lo - base;
        while (i < mid && j < hi)
            scratch[k++] = a[j] < a[i] ? a[j++] : a[i++];
        while (i < mid)
            scratch[k++] = a[i++];
        while (j < hi)
            scratch[k++] = a[j++];
        System.arraycopy(scratch, lo - base, a, lo, n);
    }

    public static void sort(Object[] a) {
        sortRange(a, 0, a.length);
    }

    public static void sort(Object[] a, int from, int to) {
        range(a.length, from, to);
        sortRange(a, from, to);
    }

    private static void sortRange(Object[] a, int from, int to) {
        if (to - from < 2)
            return;
        mergeSort(a, new Object[to - from], from, from, to);
    }

    private static int compare(Object x, Object y) {
        return ((Comparable) x).compareTo(y);
    }

    private static void mergeSort(Object[] a, Object[] scratch, int base, int lo, int hi) {
        int n = hi - lo;
        if (n < 2)
            return;
        if (n <= 16) {
            for (int i = lo + 1; i < hi; i++) {
                Object x = a[i];
                int j = i;
                while (j > lo && compare(a[j - 1], x) > 0) {
                    a[j] = a[j - 1];
                    j--;
                }
                a[j] = x;
            }
            return;
        }
        int mid = (lo + hi) >>> 1;
        mergeSort(a, scratch, base, lo, mid);
        mergeSort(a, scratch, base, mid, hi);
        if (compare(a[mid - 1], a[mid]) <= 0)
            return;
        int i = lo, j = mid, k = lo - base;
        while (i < mid && j < hi)
            scratch[k++] = compare(a[j], a[i]) < 0 ? a[j++] : a[i++];
        while (i < mid)
            scratch[k++] = a[i++];
        while (j < hi)
            scratch[k++] = a[j++];
        System.arraycopy(scratch, lo - base, a, lo, n);
    }

    // Plain insertion sorts of the whole array.
    public static void sort(long[] a) {
        for (int i = 1; i < a.length; i++) {
            long x = a[i];
            int j = i;
            while (j > 0 && a[j - 1] > x) {
                a[j] = a[j - 1];
                j--;
            }
            a[j] = x;
        }
    }

    public static void sort(byte[] a) {
        for (int i = 1; i < a.length; i++) {
            byte x = a[i];
            int j = i;
            while (j > 0 && a[j - 1] > x) {
                a[j] = a[j - 1];
                j--;
            }
            a[j] = x;
        }
    }
}
