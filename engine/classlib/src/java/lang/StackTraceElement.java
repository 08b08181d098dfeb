package java.lang;

public final class StackTraceElement {
    private final String declaringClass;
    private final String methodName;
    private final String fileName;
    private final int lineNumber;

    public StackTraceElement(String declaringClass, String methodName, String fileName, int lineNumber) {
        if (declaringClass == null || methodName == null)
            throw new NullPointerException();
        this.declaringClass = declaringClass;
        this.methodName = methodName;
        this.fileName = fileName;
        this.lineNumber = lineNumber;
    }

    // Turns the VM's stack lines ("pkg.Class.method(File.java:12)") back into
    // elements.
    static StackTraceElement[] parse(String[] lines) {
        if (lines == null)
            return new StackTraceElement[0];
        StackTraceElement[] elements = new StackTraceElement[lines.length];
        for (int i = 0; i < lines.length; i++)
            elements[i] = parseLine(lines[i]);
        return elements;
    }

    private static StackTraceElement parseLine(String line) {
        int length = line.length();
        int paren = line.lastIndexOf('(');
        if (paren < 0)
            paren = length;
        int dot = paren > 0 ? line.lastIndexOf('.', paren - 1) : -1;
        String className = dot < 0 ? "" : line.substring(0, dot);
        String method = line.substring(dot + 1, paren);
        String file = null;
        int number = -1;
        if (paren < length) {
            int end = line.endsWith(")") && length - 1 > paren ? length - 1 : length;
            String location = line.substring(paren + 1, end);
            int colon = location.lastIndexOf(':');
            if (colon >= 0) {
                file = location.substring(0, colon);
                try {
                    number = Integer.parseInt(location.substring(colon + 1));
                } catch (NumberFormatException e) {
                    number = -1;
                }
            } else if (!location.equals("Unknown Source")) {
                file = location;
            }
        }
        return new StackTraceElement(className, method, file, number);
    }

    public String getClassName() {
        return declaringClass;
    }

    public String getMethodName() {
        return methodName;
    }

    public String getFileName() {
        return fileName;
    }

    public int getLineNumber() {
        return lineNumber;
    }

    public boolean isNativeMethod() {
        return lineNumber == -2;
    }

    public String toString() {
        String location;
        if (isNativeMethod())
            location = "Native Method)";
        else if (fileName != null && lineNumber >= 0)
            location = fileName + ":" + lineNumber + ")";
        else if (fileName != null)
            location = fileName + ")";
        else
            location = "Unknown Source)";
        return declaringClass + "." + methodName + "(" + location;
    }

    public boolean equals(Object other) {
        if (other == this)
            return true;
        if (!(other instanceof StackTraceElement))
            return false;
        StackTraceElement e = (StackTraceElement) other;
        return declaringClass.equals(e.declaringClass) && methodName.equals(e.methodName)
                && lineNumber == e.lineNumber
                && (fileName == null ? e.fileName == null : fileName.equals(e.fileName));
    }

    public int hashCode() {
        int h = 31 * declaringClass.hashCode() + methodName.hashCode();
        h = 31 * h + (fileName == null ? 0 : fileName.hashCode());
        return 31 * h + lineNumber;
    }
}
