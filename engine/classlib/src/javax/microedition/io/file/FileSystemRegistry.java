package javax.microedition.io.file;

import java.util.Enumeration;
import java.util.Vector;

// The roots a game is shown. They never change, so listeners are kept by
// no one and never told.
public class FileSystemRegistry {
    private FileSystemRegistry() {
    }

    public static Enumeration listRoots() {
        Vector roots = new Vector();
        roots.addElement("c/");
        roots.addElement("e/");
        return roots.elements();
    }

    public static boolean addFileSystemListener(FileSystemListener listener) {
        if (listener == null)
            throw new NullPointerException();
        return true;
    }

    public static boolean removeFileSystemListener(FileSystemListener listener) {
        if (listener == null)
            throw new NullPointerException();
        return true;
    }
}
