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

    public static Object newInstance(Class componentType, int[] dimensions) {
        if (componentType == null || dimensions == null)
            throw new NullPointerException();
        if (dimensions.length == 0 || dimensions.length > 255)
            throw new IllegalArgumentException("Bad dimensions: " + dimensions.length);
        for (int i = 0; i < dimensions.length; i++) {
            if (dimensions[i] < 0)
                throw new NegativeArraySizeException(String.valueOf(dimensions[i]));
        }
        return build(componentType, dimensions, 0);
    }

    // The array of level `level`, its entries filled by the levels below.
    private static Object build(Class componentType, int[] dimensions, int level) {
        int below = dimensions.length - 1 - level;
        if (below == 0)
            return newArray(componentType, dimensions[level]);
        Class element = componentType;
        for (int r = 0; r < below; r++)
            element = newArray(element, 0).getClass();
        Object[] array = (Object[]) newArray(element, dimensions[level]);
        for (int i = 0; i < array.length; i++)
            array[i] = build(componentType, dimensions, level + 1);
        return array;
    }

    public static native int getLength(Object array);

    private static native Object newArray(Class componentType, int length);
}
