package java.io;

// A path value only: there is no file system behind it, so every query
// answers false, 0 or null and nothing can be created.
public class File implements Comparable {
    public static final char separatorChar = '/';
    public static final String separator = "/";
    public static final char pathSeparatorChar = ':';
    public static final String pathSeparator = ":";

    private final String path;

    public File(String path) {
        if (path == null)
            throw new NullPointerException();
        this.path = path;
    }

    public File(String parent, String child) {
        this.path = join(parent, child);
    }

    public File(File parent, String child) {
        this.path = join(parent == null ? null : parent.path, child);
    }

    private static String join(String parent, String child) {
        if (child == null)
            throw new NullPointerException();
        if (parent == null || parent.length() == 0)
            return child;
        if (parent.endsWith("/"))
            return parent + child;
        return parent + "/" + child;
    }

    public String getName() {
        return path.substring(path.lastIndexOf('/') + 1);
    }

    public String getParent() {
        int slash = path.lastIndexOf('/');
        if (slash > 0)
            return path.substring(0, slash);
        if (slash == 0 && path.length() > 1)
            return "/";
        return null;
    }

    public File getParentFile() {
        String parent = getParent();
        return parent == null ? null : new File(parent);
    }

    public String getPath() {
        return path;
    }

    public boolean isAbsolute() {
        return path.startsWith("/");
    }

    public String getAbsolutePath() {
        return isAbsolute() ? path : "/" + path;
    }

    public File getAbsoluteFile() {
        return new File(getAbsolutePath());
    }

    public String getCanonicalPath() throws IOException {
        return getAbsolutePath();
    }

    public File getCanonicalFile() throws IOException {
        return new File(getAbsolutePath());
    }

    public boolean exists() {
        return false;
    }

    public boolean isFile() {
        return false;
    }

    public boolean isDirectory() {
        return false;
    }

    public boolean canRead() {
        return false;
    }

    public boolean canWrite() {
        return false;
    }

    public boolean isHidden() {
        return false;
    }

    public long length() {
        return 0;
    }

    public long lastModified() {
        return 0;
    }

    public boolean delete() {
        return false;
    }

    public void deleteOnExit() {
    }

    public boolean createNewFile() throws IOException {
        throw new IOException("File system not available");
    }

    public boolean mkdir() {
        return false;
    }

    public boolean mkdirs() {
        return false;
    }

    public boolean renameTo(File dest) {
        return false;
    }

    public boolean setLastModified(long time) {
        return false;
    }

    public boolean setReadOnly() {
        return false;
    }

    public String[] list() {
        return null;
    }

    public File[] listFiles() {
        return null;
    }

    public int compareTo(File other) {
        return path.compareTo(other.path);
    }

    public int compareTo(Object other) {
        return compareTo((File) other);
    }

    public boolean equals(Object o) {
        return o instanceof File && path.equals(((File) o).path);
    }

    public int hashCode() {
        return path.hashCode() ^ 1234321;
    }

    public String toString() {
        return path;
    }
}
