package java.lang.reflect;

// Filled in by the VM's reflection natives, field by field.
public final class Method extends AccessibleObject {
    private Class clazz;
    private int slot;
    private String name;
    private int modifiers;
    private char retKind;
    private String descriptor;

    private Method() {
    }
}
