package java.lang;

import java.io.ByteArrayInputStream;
import java.io.InputStream;
import java.lang.reflect.Field;
import java.lang.reflect.Method;

// The mirror of one runtime class. The VM makes mirrors itself and records the
// class index in vmClass; Java code can never construct one.
public final class Class<T> {
    private int vmClass;

    private Class() {
    }

    public native String getName();

    public static native Class forName(String name) throws ClassNotFoundException;

    public native Object newInstance() throws InstantiationException, IllegalAccessException;

    public native boolean isInstance(Object object);

    public native boolean isAssignableFrom(Class other);

    public native boolean isInterface();

    public native boolean isArray();

    public native Class getComponentType();

    public native Class getSuperclass();

    public Method getMethod(String name, Class... parameterTypes) throws NoSuchMethodException {
        return findMethod(name, parameterTypes, true);
    }

    public Method getDeclaredMethod(String name, Class... parameterTypes) throws NoSuchMethodException {
        return findMethod(name, parameterTypes, false);
    }

    private Method findMethod(String name, Class[] parameterTypes, boolean publicOnly)
            throws NoSuchMethodException {
        if (parameterTypes == null)
            parameterTypes = new Class[0];
        Method method = getMethod0(name, parameterTypes, publicOnly);
        if (method != null)
            return method;
        StringBuilder text = new StringBuilder();
        text.append(getName()).append('.').append(name).append('(');
        for (int i = 0; i < parameterTypes.length; i++) {
            if (i > 0)
                text.append(", ");
            text.append(parameterTypes[i] == null ? "null" : parameterTypes[i].getName());
        }
        text.append(')');
        throw new NoSuchMethodException(text.toString());
    }

    private native Method getMethod0(String name, Class[] parameterTypes, boolean publicOnly);

    public Field[] getDeclaredFields() {
        return getDeclaredFields0();
    }

    private native Field[] getDeclaredFields0();

    public Field getDeclaredField(String name) throws NoSuchFieldException {
        if (name == null)
            throw new NullPointerException();
        Field[] fields = getDeclaredFields0();
        for (int i = 0; i < fields.length; i++) {
            if (name.equals(fields[i].getName()))
                return fields[i];
        }
        throw new NoSuchFieldException(name);
    }

    public Field getField(String name) throws NoSuchFieldException {
        if (name == null)
            throw new NullPointerException();
        for (Class c = this; c != null; c = c.getSuperclass()) {
            Field[] fields = c.getDeclaredFields0();
            for (int i = 0; i < fields.length; i++) {
                if ((fields[i].getModifiers() & 1) != 0 && name.equals(fields[i].getName()))
                    return fields[i];
            }
        }
        throw new NoSuchFieldException(name);
    }

    public String getSimpleName() {
        if (isArray())
            return getComponentType().getSimpleName() + "[]";
        String name = getName();
        name = name.substring(name.lastIndexOf('.') + 1);
        return name.substring(name.lastIndexOf('$') + 1);
    }

    static native Class getPrimitiveClass(String name);

    public boolean isPrimitive() {
        if (isArray())
            return false;
        String name = getName();
        return name.equals("int") || name.equals("boolean") || name.equals("byte")
                || name.equals("char") || name.equals("short") || name.equals("long")
                || name.equals("float") || name.equals("double") || name.equals("void");
    }

    public InputStream getResourceAsStream(String name) {
        if (name == null)
            return null;
        if (name.startsWith("/")) {
            name = name.substring(1);
        } else {
            String className = getName();
            int dot = className.lastIndexOf('.');
            if (dot >= 0)
                name = className.substring(0, dot).replace('.', '/') + "/" + name;
        }
        byte[] bytes = getResourceBytes(name);
        return bytes == null ? null : new ByteArrayInputStream(bytes);
    }

    private static native byte[] getResourceBytes(String name);

    public String toString() {
        if (isInterface())
            return "interface " + getName();
        if (isPrimitive())
            return getName();
        return "class " + getName();
    }
}
