package java.lang;

// Generic only because javac requires it of the base of every enum; the
// descriptors are those of the erased Java SE class.
public abstract class Enum<E extends Enum<E>> implements Comparable {
    private final String name;
    private final int ordinal;

    protected Enum(String name, int ordinal) {
        this.name = name;
        this.ordinal = ordinal;
    }

    public final String name() {
        return name;
    }

    public final int ordinal() {
        return ordinal;
    }

    public String toString() {
        return name;
    }

    public final boolean equals(Object other) {
        return this == other;
    }

    public final int hashCode() {
        return super.hashCode();
    }

    // Constants of different enumerations, or anything else, do not compare.
    public final int compareTo(Object other) {
        if (other != null && !(other instanceof Enum))
            throw new ClassCastException();
        Enum e = (Enum) other;
        if (getDeclaringClass() != e.getDeclaringClass())
            throw new ClassCastException();
        return ordinal - e.ordinal;
    }

    public final Class getDeclaringClass() {
        Class c = getClass();
        Class s = c.getSuperclass();
        return s == Enum.class ? c : s;
    }

    // Through the enum's own values(), as compiled enums have no other index
    // of their constants.
    public static <T extends Enum<T>> T valueOf(Class<T> enumClass, String name) {
        if (name == null)
            throw new NullPointerException("Name is null");
        try {
            Object[] constants = (Object[]) enumClass.getMethod("values").invoke(null, (Object[]) null);
            for (int i = 0; i < constants.length; i++) {
                Enum e = (Enum) constants[i];
                if (e.name.equals(name))
                    return (T) e;
            }
        } catch (Exception e) {
            // fall through to the missing-constant error
        }
        throw new IllegalArgumentException("No enum constant " + enumClass.getName().replace('$', '.') + "." + name);
    }
}
