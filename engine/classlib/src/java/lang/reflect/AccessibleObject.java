package java.lang.reflect;

public class AccessibleObject {
    private boolean accessible;

    protected AccessibleObject() {
    }
}
