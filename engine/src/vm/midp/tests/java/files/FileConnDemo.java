import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Enumeration;

import javax.microedition.io.Connector;
import javax.microedition.io.file.FileConnection;
import javax.microedition.io.file.FileSystemRegistry;

// A game's use of file connections, printed as a log: URLs, directories,
// writing and reading, listing, renaming, truncating, attributes and the
// failures with their texts. The argument "again" is a second run over the
// files the first one left.
public class FileConnDemo {
    static FileConnection open(String url) throws IOException {
        return (FileConnection) Connector.open(url);
    }

    static void show(String what, Throwable t) {
        System.out.println(what + ": " + t.getClass().getName() + " " + t.getMessage());
    }

    static String list(FileConnection fc, String filter, boolean hidden) throws IOException {
        StringBuffer out = new StringBuffer();
        for (Enumeration e = fc.list(filter, hidden); e.hasMoreElements();)
            out.append(' ').append(e.nextElement());
        return out.toString();
    }

    static void write(String url, byte[] data) throws IOException {
        FileConnection fc = open(url);
        OutputStream out = fc.openOutputStream();
        out.write(data, 0, data.length);
        out.close();
        fc.close();
    }

    static String read(String url) throws IOException {
        FileConnection fc = open(url);
        InputStream in = fc.openInputStream();
        StringBuffer out = new StringBuffer();
        for (int c; (c = in.read()) >= 0;)
            out.append((char) c);
        fc.close();
        return out.toString();
    }

    static void describe(String url) throws IOException {
        FileConnection fc = open(url);
        System.out.println(url + " -> url " + fc.getURL() + " path " + fc.getPath() + " name \"" + fc.getName() + "\"");
        fc.close();
    }

    public static void main(String[] args) throws Exception {
        if (args.length > 0 && args[0].equals("again")) {
            again();
            return;
        }
        describe("file:///c/a.txt");
        describe("file://localhost/c/a.txt");
        describe("file:///c/x/../a%20b.txt");
        describe("FILE:///e/./sp%C3%A9cial/%E2%82%AC?#.txt");
        describe("file:///c/deep/..");
        describe("file:///");
        describe("file:///c/");
        describe("file:///c\\back\\slash");

        StringBuffer roots = new StringBuffer();
        for (Enumeration e = FileSystemRegistry.listRoots(); e.hasMoreElements();)
            roots.append(' ').append(e.nextElement());
        System.out.println("roots" + roots);
        FileConnection top = open("file:///");
        System.out.println("list / when empty:" + list(top, "*", false));

        FileConnection saves = open("file:///c/saves/");
        System.out.println("saves exists " + saves.exists());
        saves.mkdir();
        System.out.println("after mkdir exists " + saves.exists() + " directory " + saves.isDirectory()
                + " size " + saves.directorySize(true));
        try {
            saves.mkdir();
        } catch (IOException e) {
            show("mkdir again", e);
        }

        write("file:///c/saves/Slot1.dat", "first slot".getBytes());
        write("file:///c/saves/slot2.dat", "2".getBytes());
        write("file:///c/saves/inner/deep.dat", "deep".getBytes());
        write("file:///c/saves/.hidden", "h".getBytes());
        write("file:///d/f.txt", "d".getBytes());
        write("file:///c/Alpha.txt", "A".getBytes());
        System.out.println("list /:" + list(top, "*", false));
        System.out.println("list saves:" + list(saves, "*", false));
        System.out.println("with hidden:" + list(saves, "*", true));
        System.out.println("filter SLOT*:" + list(saves, "SLOT*", false));
        System.out.println("sizes " + saves.directorySize(false) + " " + saves.directorySize(true));

        FileConnection slot = open("file:///c/saves/Slot1.dat");
        System.out.println("slot size " + slot.fileSize() + " read \"" + read("file:///c/saves/Slot1.dat") + "\"");
        OutputStream at5 = slot.openOutputStream(5);
        at5.write("SLOT".getBytes());
        at5.flush();
        System.out.println("written at 5: \"" + read("file:///c/saves/Slot1.dat") + "\"");
        at5.close();
        try {
            at5.write(1);
        } catch (IOException e) {
            show("write after close", e);
        }
        OutputStream past = slot.openOutputStream(500);
        past.write('!');
        past.close();
        System.out.println("offset capped at the size: \"" + read("file:///c/saves/Slot1.dat") + "\"");
        slot.truncate(100);
        System.out.println("truncate(100) size " + slot.fileSize());
        slot.truncate(4);
        System.out.println("truncate(4) \"" + read("file:///c/saves/Slot1.dat") + "\"");

        slot.setWritable(false);
        try {
            slot.openOutputStream();
        } catch (IOException e) {
            show("read only", e);
        }
        slot.setReadable(false);
        try {
            slot.openInputStream();
        } catch (IOException e) {
            show("unreadable", e);
        }
        System.out.println("can read " + slot.canRead() + " can write " + slot.canWrite());
        slot.setReadable(true);
        slot.setHidden(true);
        System.out.println("hidden " + slot.isHidden() + "; list saves:" + list(saves, "*", false));
        slot.setHidden(false);

        // Two writes of 600 KiB: the first store comes with the second write.
        FileConnection big = open("file:///e/big.bin");
        OutputStream out = big.openOutputStream();
        byte[] chunk = new byte[600 * 1024];
        out.write(chunk, 0, chunk.length);
        System.out.println("after 600 KiB stored " + big.fileSize());
        out.write(chunk, 0, chunk.length);
        System.out.println("after 1200 KiB stored " + big.fileSize());
        out.close();
        System.out.println("after close stored " + big.fileSize() + " used " + big.usedSize() + " available "
                + big.availableSize() + " total " + big.totalSize());
        big.delete();
        System.out.println("deleted big: exists " + big.exists() + " open " + big.isOpen());

        saves.rename("games");
        System.out.println("renamed to " + saves.getURL() + ":" + list(saves, "*", true));
        System.out.println("old name exists " + open("file:///c/saves/").exists() + ", inner read \""
                + read("file:///c/games/inner/deep.dat") + "\"");
        FileConnection inner = open("file:///c/games/");
        inner.setFileConnection("inner");
        System.out.println("setFileConnection inner: " + inner.getURL());
        inner.setFileConnection("deep.dat");
        System.out.println("setFileConnection deep.dat: " + inner.getURL());
        FileConnection up = open("file:///c/games/inner/");
        up.setFileConnection("..");
        System.out.println("setFileConnection ..: " + up.getURL());

        FileConnection fresh = open("file:///c/new.txt");
        fresh.create();
        System.out.println("created size " + fresh.fileSize());
        failures(fresh);

        // Paths a game could aim outside its own files with: they only ever
        // name stores.
        write("file:///../../../etc/zrv-escape", "x".getBytes());
        write("file:////tmp//zrv-escape%00nul", "y".getBytes());
        write("file:///c/%2e%2e/%2e%2e/e/zrv-escape", "z".getBytes());
        System.out.println("escapes read back \"" + read("file:///etc/zrv-escape") + read("file:///tmp/zrv-escape%00nul")
                + read("file:///e/zrv-escape") + "\"");
        System.out.println("list /:" + list(top, "*", false));
    }

    static void failures(FileConnection fresh) throws IOException {
        try {
            fresh.create();
        } catch (IOException e) {
            show("create again", e);
        }
        try {
            open("file:///c/dir/").create();
        } catch (IOException e) {
            show("create a directory URL", e);
        }
        try {
            open("file:///c/games/").openInputStream();
        } catch (IOException e) {
            show("read a directory", e);
        }
        try {
            open("file:///c/none.txt").openInputStream();
        } catch (IOException e) {
            show("read a missing file", e);
        }
        try {
            open("file:///c/games/").fileSize();
        } catch (IOException e) {
            show("size of a directory", e);
        }
        try {
            fresh.list();
        } catch (IOException e) {
            show("list a file", e);
        }
        try {
            open("file:///c/nowhere/").list();
        } catch (IOException e) {
            show("list a missing directory", e);
        }
        try {
            open("file:///c/").list("a/b", false);
        } catch (IllegalArgumentException e) {
            show("filter with a path", e);
        }
        try {
            open("file:///c/").delete();
        } catch (IOException e) {
            show("delete a root", e);
        }
        try {
            open("file:///c/games/").delete();
        } catch (IOException e) {
            show("delete a full directory", e);
        }
        try {
            open("file:///c/gone.txt").delete();
        } catch (IOException e) {
            show("delete a missing file", e);
        }
        try {
            open("file:///e/").rename("x");
        } catch (IOException e) {
            show("rename a root", e);
        }
        try {
            fresh.rename("Alpha.txt");
        } catch (IOException e) {
            show("rename onto a file", e);
        }
        try {
            fresh.rename("a/b");
        } catch (IllegalArgumentException e) {
            show("rename to a path", e);
        }
        try {
            fresh.truncate(-1);
        } catch (IllegalArgumentException e) {
            show("negative size", e);
        }
        try {
            open("file:///c/games/").truncate(0);
        } catch (IOException e) {
            show("truncate a directory", e);
        }
        try {
            open("file:///c/games/").setFileConnection("nothing");
        } catch (IllegalArgumentException e) {
            show("move to a missing entry", e);
        }
        try {
            fresh.setFileConnection("x");
        } catch (IOException e) {
            show("move from a file", e);
        }
        try {
            open("file:///c/nothing").setHidden(true);
        } catch (IOException e) {
            show("hide a missing file", e);
        }
        try {
            Connector.open("ftp://host/x");
        } catch (IOException e) {
            show("another scheme", e);
        }
        try {
            Connector.open("no scheme");
        } catch (IllegalArgumentException e) {
            show("no scheme", e);
        }
        fresh.close();
        System.out.println("closed: url " + fresh.getURL() + " name " + fresh.getName() + " open " + fresh.isOpen());
        try {
            fresh.exists();
        } catch (RuntimeException e) {
            show("after close", e);
        }
    }

    // The files outlive the run; attributes do not.
    static void again() throws IOException {
        FileConnection slot = open("file:///c/games/Slot1.dat");
        if (!slot.exists()) {
            System.out.println("again: no files" + list(open("file:///"), "*", true));
            return;
        }
        System.out.println("again: \"" + read("file:///c/games/Slot1.dat") + "\" can write " + slot.canWrite());
        DataInputStream in = slot.openDataInputStream();
        System.out.println("first byte " + (char) in.readByte());
        System.out.println("list /c/:" + list(open("file:///c/"), "*", true));
    }
}
