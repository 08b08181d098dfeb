package java.lang.reflect;

// Filled in by the VM's reflection natives, field by field.
public final class Field extends AccessibleObject {
    private Class clazz;
    private int slot;
    private String name;
    private int modifiers;
    private String descriptor;

    private Field() {
    }

    public Class getDeclaringClass() {
        return clazz;
    }

    public String getName() {
        return name;
    }

    public int getModifiers() {
        return modifiers;
    }
}
