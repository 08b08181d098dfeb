package java.lang.reflect;

// The flag is stored for callers that set it; reflection here never checks
// access, so nothing reads it.
public class AccessibleObject {
    private boolean accessible;

    protected AccessibleObject() {
    }

    public void setAccessible(boolean flag) {
        accessible = flag;
    }

    public boolean isAccessible() {
        return accessible;
    }
}
