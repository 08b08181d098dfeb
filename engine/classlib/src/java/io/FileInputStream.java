package java.io;

// There is no file system: opening always fails with the path as message.
public class FileInputStream extends InputStream {
    public FileInputStream(String name) throws FileNotFoundException {
        this(new File(name));
    }

    public FileInputStream(File file) throws FileNotFoundException {
        throw new FileNotFoundException(file.getPath());
    }

    public int read() throws IOException {
        return -1;
    }
}
