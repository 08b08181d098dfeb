package java.lang.reflect;

public final class Array {
    private Array() {
    }

    public static Object newInstance(Class componentType, int length) {
        if (componentType == null)
            throw new NullPointerException();
        if (length < 0)
            throw new NegativeArraySizeException(String.valueOf(length));
        return newArray(componentType, length);
    }

    private static native Object newArray(Class componentType, int length);
}
