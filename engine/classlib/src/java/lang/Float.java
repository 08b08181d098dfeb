package java.lang;

public final class Float extends Number {
    private final float value;

    public Float(float value) {
        this.value = value;
    }

    public static native String toString(float f);

    public int intValue() {
        return (int) value;
    }

    public long longValue() {
        return (long) value;
    }

    public float floatValue() {
        return value;
    }

    public double doubleValue() {
        return value;
    }

    public String toString() {
        return toString(value);
    }
}
