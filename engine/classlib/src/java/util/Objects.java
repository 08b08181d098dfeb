package java.util;

public final class Objects {
    private Objects() {
    }

    public static boolean equals(Object a, Object b) {
        return a == b || (a != null && a.equals(b));
    }

    // Recurses into Object arrays only; every other value is compared with
    // equals.
    public static boolean deepEquals(Object a, Object b) {
        if (a == b)
            return true;
        if (a == null || b == null)
            return false;
        if (a instanceof Object[] && b instanceof Object[]) {
            Object[] x = (Object[]) a;
            Object[] y = (Object[]) b;
            if (x.length != y.length)
                return false;
            for (int i = 0; i < x.length; i++) {
                if (!deepEquals(x[i], y[i]))
                    return false;
            }
            return true;
        }
        return a.equals(b);
    }

    public static int hashCode(Object o) {
        return o == null ? 0 : o.hashCode();
    }

    public static int hash(Object... values) {
        return Arrays.hashCode(values);
    }

    public static String toString(Object o) {
        return String.valueOf(o);
    }

    public static String toString(Object o, String nullDefault) {
        return o == null ? nullDefault : o.toString();
    }

    public static boolean isNull(Object o) {
        return o == null;
    }

    public static boolean nonNull(Object o) {
        return o != null;
    }

    public static Object requireNonNull(Object o) {
        if (o == null)
            throw new NullPointerException();
        return o;
    }

    public static Object requireNonNull(Object o, String message) {
        if (o == null)
            throw new NullPointerException(message);
        return o;
    }

    public static Object requireNonNullElse(Object o, Object defaultObj) {
        return o != null ? o : requireNonNull(defaultObj, "defaultObj");
    }
}
