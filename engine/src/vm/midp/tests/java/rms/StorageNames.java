import zrv.vm.Storage;

// The zrv.vm.Storage natives as the class library calls them: names with
// unpaired surrogates, null names, backups and setting aside.
public class StorageNames {
    static String text(byte[] b) {
        return b == null ? "null" : "\"" + new String(b) + "\"";
    }

    public static void main(String[] args) throws Exception {
        // An unpaired surrogate is stored as U+FFFD, so both names meet.
        Storage.save("\uD800x", "one".getBytes());
        System.out.println("load by U+FFFD " + text(Storage.load("\uFFFDx")) + " size " + Storage.size("\uFFFDx"));
        Storage.save("\uFFFDx", "two".getBytes());
        System.out.println("backup " + text(Storage.backup("\uDC00x")));
        System.out.println("modified known " + (Storage.modified("\uFFFDx") > 0));
        String[] names = Storage.list();
        System.out.println("listed " + names.length + " " + names[0].equals("\uFFFDx"));

        System.out.println("null: " + text(Storage.load(null)) + " " + text(Storage.backup(null)) + " "
                + Storage.delete(null) + " " + Storage.size(null) + " " + Storage.modified(null));
        Storage.save(null, "x".getBytes());
        Storage.save("y", null);
        Storage.setAside(null);
        System.out.println("after null saves " + Storage.list().length);

        Storage.setAside("\uFFFDx");
        System.out.println("set aside: load " + text(Storage.load("\uFFFDx")) + " size " + Storage.size("\uFFFDx"));
        System.out.println("delete " + Storage.delete("\uFFFDx") + " again " + Storage.delete("\uFFFDx"));
        System.out.println("empty store " + text(new byte[0]) + " saved");
        Storage.save("", new byte[0]);
        System.out.println("load empty name " + text(Storage.load("")) + " size " + Storage.size(""));
    }
}
