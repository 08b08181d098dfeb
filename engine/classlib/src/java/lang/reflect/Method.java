package java.lang.reflect;

// Filled in by the VM's reflection natives, field by field. invoke picks the
// native by the method's return kind so that primitive results come back
// unboxed and are boxed here.
public final class Method extends AccessibleObject {
    private Class clazz;
    private int slot;
    private String name;
    private int modifiers;
    private char retKind;
    private String descriptor;

    private Method() {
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

    public Object invoke(Object receiver, Object... args)
            throws IllegalAccessException, IllegalArgumentException, InvocationTargetException {
        if (args == null)
            args = new Object[0];
        switch (retKind) {
        case 'V':
            invokeV(receiver, args);
            return null;
        case 'Z':
            return invokeI(receiver, args) != 0 ? Boolean.TRUE : Boolean.FALSE;
        case 'B':
            return new Byte((byte) invokeI(receiver, args));
        case 'C':
            return new Character((char) invokeI(receiver, args));
        case 'S':
            return new Short((short) invokeI(receiver, args));
        case 'I':
            return new Integer(invokeI(receiver, args));
        case 'J':
            return new Long(invokeJ(receiver, args));
        case 'F':
            return new Float(invokeF(receiver, args));
        case 'D':
            return new Double(invokeD(receiver, args));
        default:
            return invokeL(receiver, args);
        }
    }

    private native void invokeV(Object receiver, Object[] args);

    private native int invokeI(Object receiver, Object[] args);

    private native long invokeJ(Object receiver, Object[] args);

    private native float invokeF(Object receiver, Object[] args);

    private native double invokeD(Object receiver, Object[] args);

    private native Object invokeL(Object receiver, Object[] args);

    public boolean equals(Object other) {
        if (!(other instanceof Method))
            return false;
        Method m = (Method) other;
        return m.clazz == clazz && m.slot == slot;
    }

    public int hashCode() {
        return clazz.getName().hashCode() ^ name.hashCode();
    }

    public String toString() {
        String mods = Modifier.toString(modifiers);
        return (mods.length() > 0 ? mods + " " : "") + clazz.getName() + "." + name + descriptor;
    }
}
