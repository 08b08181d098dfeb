package zrv.vm;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.UnsupportedEncodingException;
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.Vector;

import javax.microedition.io.file.ConnectionClosedException;
import javax.microedition.io.file.FileConnection;
import javax.microedition.io.file.FileSystemRegistry;

// A "file://" connection. The game never sees the computer's files: every
// file is one store of zrv.vm.Storage named "F:" + its absolute path,
// holding the file's bytes as they are, so no path a game can write ("..",
// escapes, NUL) names anything but a store of its own. Directories exist
// through the paths of their files or an empty marker store "F:" + dir;
// "/" and every one-component directory (the roots) always exist.
// Attributes live in memory for one run of the game.
public class FileConn implements FileConnection {
    static final String PREFIX = "F:";
    static final long TOTAL = 2147483648L;
    static final int HIDDEN = 1;
    static final int READONLY = 2;
    static final int UNREADABLE = 4;
    private static final int STORE_EVERY = 1048576;

    // Path without trailing "/" to its attribute bits (never 0).
    private static final Hashtable attributes = new Hashtable();

    private final String host;
    private String path;
    private boolean open = true;
    private final Vector outs = new Vector();

    private FileConn(String host, String path) {
        this.host = host;
        this.path = path;
    }

    public static FileConn open(String url, int mode) {
        String rest = url.substring(url.indexOf(':') + 1);
        String host = "";
        String raw = rest;
        if (rest.startsWith("//")) {
            rest = rest.substring(2);
            int slash = rest.indexOf('/');
            host = slash < 0 ? rest : rest.substring(0, slash);
            raw = slash < 0 ? "/" : rest.substring(slash);
        }
        return new FileConn(host, normalise(unescape(raw)));
    }

    // ---------------------------------------------------------------- paths

    // '%' and two hex digits is one byte; runs of such bytes are decoded
    // together as UTF-8. Anything else stays as it is.
    private static String unescape(String text) {
        StringBuffer out = new StringBuffer();
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        int i = 0;
        while (i < text.length()) {
            char c = text.charAt(i);
            if (c == '%' && i + 2 < text.length() && hex(text.charAt(i + 1)) >= 0 && hex(text.charAt(i + 2)) >= 0) {
                bytes.write(hex(text.charAt(i + 1)) * 16 + hex(text.charAt(i + 2)));
                i += 3;
                continue;
            }
            flushBytes(bytes, out);
            out.append(c);
            i++;
        }
        flushBytes(bytes, out);
        return out.toString();
    }

    private static void flushBytes(ByteArrayOutputStream bytes, StringBuffer out) {
        if (bytes.size() == 0)
            return;
        byte[] b = bytes.toByteArray();
        bytes.reset();
        try {
            out.append(new String(b, "UTF-8"));
        } catch (UnsupportedEncodingException e) {
            out.append(new String(b));
        }
    }

    private static int hex(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // An absolute path without empty, "." or ".." components; ".." never
    // climbs above "/".
    private static String normalise(String text) {
        text = text.replace('\\', '/');
        boolean trailing = text.endsWith("/");
        Vector kept = new Vector();
        int start = 0;
        while (start <= text.length()) {
            int end = text.indexOf('/', start);
            if (end < 0)
                end = text.length();
            String part = text.substring(start, end);
            boolean last = end == text.length();
            if (part.equals("..")) {
                if (!kept.isEmpty())
                    kept.removeElementAt(kept.size() - 1);
                if (last)
                    trailing = true;
            } else if (part.length() > 0 && !part.equals(".")) {
                kept.addElement(part);
            }
            start = end + 1;
        }
        if (kept.isEmpty())
            return "/";
        StringBuffer out = new StringBuffer();
        for (int i = 0; i < kept.size(); i++)
            out.append('/').append((String) kept.elementAt(i));
        if (trailing)
            out.append('/');
        return out.toString();
    }

    // '!' to '~' stay except % # ? " < >; everything else is percent-encoded
    // UTF-8 with upper-case digits.
    private static String escape(String text) {
        StringBuffer out = new StringBuffer();
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c >= '!' && c <= '~' && "%#?\"<>".indexOf(c) < 0) {
                out.append(c);
                continue;
            }
            int n = 1;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.length() && text.charAt(i + 1) >= 0xDC00
                    && text.charAt(i + 1) <= 0xDFFF)
                n = 2;
            byte[] b;
            try {
                b = text.substring(i, i + n).getBytes("UTF-8");
            } catch (UnsupportedEncodingException e) {
                b = text.substring(i, i + n).getBytes();
            }
            for (int k = 0; k < b.length; k++) {
                out.append('%');
                out.append("0123456789ABCDEF".charAt((b[k] >> 4) & 15));
                out.append("0123456789ABCDEF".charAt(b[k] & 15));
            }
            i += n - 1;
        }
        return out.toString();
    }

    private static boolean isRoot(String p) {
        return p.equals("/") || (p.endsWith("/") && p.indexOf('/', 1) == p.length() - 1);
    }

    // The folder holding p: p without its trailing "/" cut after its last
    // "/".
    private static String parentOf(String p) {
        String bare = stripSlash(p);
        int slash = bare.lastIndexOf('/');
        return slash <= 0 ? "/" : bare.substring(0, slash + 1);
    }

    private static String stripSlash(String p) {
        return p.endsWith("/") ? p.substring(0, p.length() - 1) : p;
    }

    private String dir() {
        return path.endsWith("/") ? path : path + "/";
    }

    // ---------------------------------------------------------------- the stores

    // Every file-system path held in a store, without the prefix.
    private static Vector paths() {
        Vector found = new Vector();
        String[] names = Storage.list();
        if (names == null)
            return found;
        for (int i = 0; i < names.length; i++) {
            if (names[i].startsWith(PREFIX))
                found.addElement(names[i].substring(PREFIX.length()));
        }
        return found;
    }

    private static boolean fileExists(String p) {
        return !p.endsWith("/") && Storage.size(PREFIX + p) >= 0;
    }

    private static boolean dirExists(String d) {
        if (isRoot(d) || Storage.size(PREFIX + d) >= 0)
            return true;
        Vector all = paths();
        for (int i = 0; i < all.size(); i++) {
            if (((String) all.elementAt(i)).startsWith(d))
                return true;
        }
        return false;
    }

    static byte[] load(String key) {
        byte[] bytes = Storage.load(key);
        return bytes == null ? new byte[0] : bytes;
    }

    private static int attributesOf(String p) {
        Integer bits = (Integer) attributes.get(stripSlash(p));
        return bits == null ? 0 : bits.intValue();
    }

    private static void setAttribute(String p, int bit, boolean on) {
        int bits = attributesOf(p);
        bits = on ? bits | bit : bits & ~bit;
        if (bits == 0)
            attributes.remove(stripSlash(p));
        else
            attributes.put(stripSlash(p), new Integer(bits));
    }

    private static void moveAttributes(String from, String to) {
        Object bits = attributes.remove(stripSlash(from));
        if (bits != null)
            attributes.put(stripSlash(to), bits);
    }

    private void checkOpen() {
        if (!open)
            throw new ConnectionClosedException("Connection Closed");
    }

    private IOException failure(String what) {
        return new IOException(what + getURL());
    }

    private void closeOutputs() throws IOException {
        while (!outs.isEmpty())
            ((Out) outs.elementAt(0)).close();
    }

    // ---------------------------------------------------------------- names

    public boolean isOpen() {
        return open;
    }

    public void close() {
        open = false;
    }

    public String getName() {
        if (isRoot(path))
            return "";
        String bare = stripSlash(path);
        String name = bare.substring(bare.lastIndexOf('/') + 1);
        return path.endsWith("/") ? name + "/" : name;
    }

    public String getPath() {
        if (isRoot(path))
            return path;
        return parentOf(path);
    }

    public String getURL() {
        return "file://" + host + escape(path);
    }

    public String toString() {
        return getURL();
    }

    // ---------------------------------------------------------------- queries

    public boolean exists() {
        checkOpen();
        if (path.endsWith("/"))
            return dirExists(path);
        return fileExists(path) || dirExists(path + "/");
    }

    public boolean isDirectory() {
        checkOpen();
        if (path.endsWith("/"))
            return dirExists(path);
        return !fileExists(path) && dirExists(path + "/");
    }

    public long fileSize() throws IOException {
        checkOpen();
        if (path.endsWith("/") || (!fileExists(path) && dirExists(path + "/")))
            throw failure("Is A Directory: ");
        return Storage.size(PREFIX + path);
    }

    public long directorySize(boolean includeSubDirs) throws IOException {
        checkOpen();
        if (fileExists(path))
            throw failure("Not A Directory: ");
        String dir = dir();
        if (!dirExists(dir))
            return -1;
        long sum = 0;
        Vector all = paths();
        for (int i = 0; i < all.size(); i++) {
            String p = (String) all.elementAt(i);
            if (p.startsWith(dir) && !p.endsWith("/") && (includeSubDirs || p.indexOf('/', dir.length()) < 0))
                sum += Math.max(0, Storage.size(PREFIX + p));
        }
        return sum;
    }

    public long totalSize() {
        checkOpen();
        return TOTAL;
    }

    public long usedSize() {
        checkOpen();
        long sum = 0;
        Vector all = paths();
        for (int i = 0; i < all.size(); i++)
            sum += Math.max(0, Storage.size(PREFIX + (String) all.elementAt(i)));
        return sum;
    }

    public long availableSize() {
        return Math.max(0, TOTAL - usedSize());
    }

    public boolean canRead() {
        return exists() && (attributesOf(path) & UNREADABLE) == 0;
    }

    public boolean canWrite() {
        return exists() && (attributesOf(path) & READONLY) == 0;
    }

    public boolean isHidden() {
        return exists() && ((attributesOf(path) & HIDDEN) != 0 || getName().startsWith("."));
    }

    public long lastModified() {
        checkOpen();
        if (fileExists(path))
            return Storage.modified(PREFIX + path);
        long marker = Storage.modified(PREFIX + dir());
        return marker > 0 ? marker : 0;
    }

    // ---------------------------------------------------------------- listing

    public Enumeration list() throws IOException {
        return list("*", false);
    }

    public Enumeration list(String filter, boolean includeHidden) throws IOException {
        checkOpen();
        if (filter == null)
            throw new NullPointerException();
        if (filter.indexOf('/') >= 0)
            throw new IllegalArgumentException("Filter Has Path: " + filter);
        if (fileExists(path))
            throw failure("Not A Directory: ");
        String dir = dir();
        if (!dirExists(dir))
            throw failure("Directory Does Not Exist: ");

        Vector entries = new Vector();
        if (dir.equals("/")) {
            for (Enumeration roots = FileSystemRegistry.listRoots(); roots.hasMoreElements();)
                entries.addElement(roots.nextElement());
        }
        Vector all = paths();
        for (int i = 0; i < all.size(); i++) {
            String p = (String) all.elementAt(i);
            if (!p.startsWith(dir) || p.equals(dir))
                continue;
            String rest = p.substring(dir.length());
            int slash = rest.indexOf('/');
            String entry = slash < 0 ? rest : rest.substring(0, slash + 1);
            if (!entries.contains(entry))
                entries.addElement(entry);
        }

        Vector sorted = new Vector();
        for (int i = 0; i < entries.size(); i++) {
            String entry = (String) entries.elementAt(i);
            String name = stripSlash(entry);
            if (!matches(filter.toLowerCase(), 0, name.toLowerCase(), 0))
                continue;
            if (!includeHidden && ((attributesOf(dir + entry) & HIDDEN) != 0 || name.startsWith(".")))
                continue;
            // Insertion: after every entry that is not greater.
            String key = entry.toLowerCase();
            int at = sorted.size();
            while (at > 0 && ((String) sorted.elementAt(at - 1)).toLowerCase().compareTo(key) > 0)
                at--;
            sorted.insertElementAt(entry, at);
        }
        return sorted.elements();
    }

    // '*' matches any run of characters, also none; every other character
    // matches itself.
    private static boolean matches(String pattern, int p, String name, int n) {
        while (p < pattern.length()) {
            char c = pattern.charAt(p);
            if (c == '*') {
                for (int k = n; k <= name.length(); k++) {
                    if (matches(pattern, p + 1, name, k))
                        return true;
                }
                return false;
            }
            if (n >= name.length() || name.charAt(n) != c)
                return false;
            p++;
            n++;
        }
        return n == name.length();
    }

    // ---------------------------------------------------------------- changes

    public void create() throws IOException {
        checkOpen();
        if (path.endsWith("/"))
            throw failure("URL Is A Directory: ");
        if (fileExists(path) || dirExists(path + "/"))
            throw failure("Already Exists: ");
        Storage.save(PREFIX + path, new byte[0]);
    }

    public void mkdir() throws IOException {
        checkOpen();
        String dir = dir();
        if (fileExists(stripSlash(path)) || dirExists(dir))
            throw failure("Already Exists: ");
        Storage.save(PREFIX + dir, new byte[0]);
    }

    public void delete() throws IOException {
        checkOpen();
        if (fileExists(path)) {
            for (int i = 0; i < outs.size(); i++)
                ((Out) outs.elementAt(i)).discard();
            outs.removeAllElements();
            Storage.delete(PREFIX + path);
            attributes.remove(path);
            return;
        }
        String dir = dir();
        if (isRoot(dir))
            throw failure("Cannot Delete Root: ");
        if (!dirExists(dir))
            throw failure("Does Not Exist: ");
        Vector all = paths();
        for (int i = 0; i < all.size(); i++) {
            String p = (String) all.elementAt(i);
            if (p.startsWith(dir) && !p.equals(dir))
                throw failure("Directory Not Empty: ");
        }
        Storage.delete(PREFIX + dir);
        attributes.remove(stripSlash(dir));
    }

    public void rename(String newName) throws IOException {
        checkOpen();
        if (newName == null)
            throw new NullPointerException();
        String name = stripSlash(newName);
        if (name.length() == 0 || name.indexOf('/') >= 0 || name.indexOf('\\') >= 0)
            throw new IllegalArgumentException("Bad Name: " + newName);
        // A root always exists, so it is refused before the existence test.
        if (isRoot(dir()))
            throw new IOException("Cannot Rename Root");
        boolean isFile = fileExists(path);
        String dir = dir();
        if (!isFile && !dirExists(dir))
            throw failure("Does Not Exist: ");
        String parent = parentOf(path);
        String target = parent + name;
        if (fileExists(target) || dirExists(target + "/"))
            throw new IOException("Already Exists: " + parent + name);
        closeOutputs();
        if (isFile) {
            move(path, target);
        } else {
            Vector all = paths();
            for (int i = 0; i < all.size(); i++) {
                String p = (String) all.elementAt(i);
                if (p.startsWith(dir))
                    move(p, target + "/" + p.substring(dir.length()));
            }
            moveAttributes(dir, target);
        }
        path = path.endsWith("/") ? target + "/" : target;
    }

    // One store to a new name: copy, delete, attributes.
    private static void move(String from, String to) throws IOException {
        Storage.save(PREFIX + to, load(PREFIX + from));
        Storage.delete(PREFIX + from);
        moveAttributes(from, to);
    }

    public void truncate(long byteOffset) throws IOException {
        checkOpen();
        if (byteOffset < 0)
            throw new IllegalArgumentException("Negative Offset");
        if (!fileExists(path))
            throw failure(exists() ? "Is A Directory: " : "File Does Not Exist: ");
        if ((attributesOf(path) & READONLY) != 0)
            throw failure("Read Only: ");
        for (int i = 0; i < outs.size(); i++)
            ((Out) outs.elementAt(i)).store();
        byte[] bytes = load(PREFIX + path);
        if (bytes.length > byteOffset) {
            byte[] kept = new byte[(int) byteOffset];
            System.arraycopy(bytes, 0, kept, 0, kept.length);
            Storage.save(PREFIX + path, kept);
        }
    }

    public void setReadable(boolean readable) throws IOException {
        changeAttribute(UNREADABLE, !readable);
    }

    public void setWritable(boolean writable) throws IOException {
        changeAttribute(READONLY, !writable);
    }

    public void setHidden(boolean hidden) throws IOException {
        changeAttribute(HIDDEN, hidden);
    }

    private void changeAttribute(int bit, boolean on) throws IOException {
        if (!exists())
            throw failure("Does Not Exist: ");
        setAttribute(path, bit, on);
    }

    public void setFileConnection(String fileName) throws IOException {
        checkOpen();
        if (fileName == null)
            throw new NullPointerException();
        if (fileExists(path))
            throw failure("Not A Directory: ");
        String dir = dir();
        String next;
        if (fileName.equals("..")) {
            next = parentOf(dir);
        } else {
            String name = stripSlash(fileName);
            if (name.length() == 0 || name.indexOf('/') >= 0)
                throw new IllegalArgumentException("Bad Name: " + fileName);
            if (!fileName.endsWith("/") && fileExists(dir + name))
                next = dir + name;
            else if (dirExists(dir + name + "/"))
                next = dir + name + "/";
            else
                throw new IllegalArgumentException("Does Not Exist: " + dir + fileName);
        }
        closeOutputs();
        path = next;
    }

    // ---------------------------------------------------------------- streams

    public InputStream openInputStream() throws IOException {
        checkOpen();
        if (path.endsWith("/") || !fileExists(path))
            throw failure(dirExists(dir()) ? "Is A Directory: " : "File Does Not Exist: ");
        if ((attributesOf(path) & UNREADABLE) != 0)
            throw failure("Not Readable: ");
        return new ByteArrayInputStream(load(PREFIX + path));
    }

    public DataInputStream openDataInputStream() throws IOException {
        return new DataInputStream(openInputStream());
    }

    public OutputStream openOutputStream() throws IOException {
        return openOutputStream(0);
    }

    public OutputStream openOutputStream(long byteOffset) throws IOException {
        checkOpen();
        if (byteOffset < 0)
            throw new IllegalArgumentException("Negative Offset");
        if (path.endsWith("/") || (!fileExists(path) && dirExists(path + "/")))
            throw failure("Is A Directory: ");
        if ((attributesOf(path) & READONLY) != 0)
            throw failure("Read Only: ");
        if (!fileExists(path))
            Storage.save(PREFIX + path, new byte[0]);
        Out out = new Out(PREFIX + path, Math.min(byteOffset, Storage.size(PREFIX + path)));
        outs.addElement(out);
        return out;
    }

    public DataOutputStream openDataOutputStream() throws IOException {
        return new DataOutputStream(openOutputStream());
    }

    // Bytes written to one file. They reach the store at flush, close, and
    // whenever 1 MiB has gathered; each store step writes the buffered bytes
    // from pos on over the file's latest stored contents.
    class Out extends OutputStream {
        private final String key;
        private long pos;
        private final ByteArrayOutputStream buf = new ByteArrayOutputStream();
        private boolean closed;

        Out(String key, long pos) {
            this.key = key;
            this.pos = pos;
        }

        public void write(int b) throws IOException {
            if (closed)
                throw new IOException("Stream Closed");
            buf.write(b);
        }

        public void write(byte[] b, int off, int len) throws IOException {
            if (closed)
                throw new IOException("Stream Closed");
            buf.write(b, off, len);
            if (buf.size() >= STORE_EVERY)
                store();
        }

        public void flush() throws IOException {
            if (closed)
                throw new IOException("Stream Closed");
            store();
        }

        public void close() throws IOException {
            if (closed)
                return;
            store();
            closed = true;
            outs.removeElement(this);
        }

        void store() throws IOException {
            int n = buf.size();
            if (n == 0)
                return;
            byte[] current = load(key);
            long end = pos + n;
            if (end > Integer.MAX_VALUE)
                throw new IOException("File Too Large");
            byte[] content = new byte[(int) Math.max(current.length, end)];
            System.arraycopy(current, 0, content, 0, current.length);
            System.arraycopy(buf.toByteArray(), 0, content, (int) pos, n);
            Storage.save(key, content);
            pos = end;
            buf.reset();
        }

        void discard() {
            buf.reset();
            closed = true;
        }
    }
}
