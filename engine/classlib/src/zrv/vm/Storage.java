package zrv.vm;

import java.io.IOException;

// Named byte blobs that outlive the game: the record stores of
// javax.microedition.rms and, under names beginning "F:", the files of the
// file connections. Each save replaces the whole blob atomically and keeps
// the previous one as a backup.
public final class Storage {
    private Storage() {
    }

    // The blob's bytes (its backup when the blob itself cannot be read), or
    // null.
    public static native byte[] load(String name);

    public static native void save(String name, byte[] data) throws IOException;

    public static native boolean delete(String name);

    // Every blob's name, never null.
    public static native String[] list();

    // The blob's length, or -1.
    public static native long size(String name);

    // Milliseconds since 1970, or 0.
    public static native long modified(String name);

    // The contents before the last save, or null.
    public static native byte[] backup(String name);

    // Moves a damaged blob out of the way, keeping its backup.
    public static native void setAside(String name);
}
