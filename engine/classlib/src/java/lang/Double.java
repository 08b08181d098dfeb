package java.lang;

public final class Double extends Number {
    private final double value;

    public Double(double value) {
        this.value = value;
    }

    public static native String toString(double d);

    public int intValue() {
        return (int) value;
    }

    public long longValue() {
        return (long) value;
    }

    public float floatValue() {
        return (float) value;
    }

    public double doubleValue() {
        return value;
    }

    public String toString() {
        return toString(value);
    }
}
