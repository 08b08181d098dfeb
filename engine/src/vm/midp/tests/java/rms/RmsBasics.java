import javax.microedition.rms.InvalidRecordIDException;
import javax.microedition.rms.RecordStore;
import javax.microedition.rms.RecordStoreException;

// Record store operations and their failures, as a game sees them.
public class RmsBasics {
    static void show(String what, Throwable t) {
        String message = t.getMessage();
        System.out.println(what + ": " + t.getClass().getName() + (message == null ? "" : " " + message));
    }

    static void counters(RecordStore rs) throws RecordStoreException {
        System.out.println("records " + rs.getNumRecords() + " size " + rs.getSize() + " next "
                + rs.getNextRecordID() + " version " + rs.getVersion());
    }

    public static void main(String[] args) throws Exception {
        RecordStore rs = RecordStore.openRecordStore("scores", true);
        System.out.println("name " + rs.getName() + " available " + rs.getSizeAvailable());
        counters(rs);
        System.out.println("modified set " + (rs.getLastModified() > 0));

        int a = rs.addRecord(new byte[] { 1, 2, 3 }, 0, 3);
        int b = rs.addRecord(new byte[] { 9, 9, 4, 5, 6, 7, 8, 9 }, 2, 5);
        System.out.println("ids " + a + " " + b);
        counters(rs);
        rs.deleteRecord(a);
        int c = rs.addRecord(null, 0, 0);
        System.out.println("after delete the next id is " + c);
        counters(rs);
        System.out.println("empty record " + rs.getRecord(c) + " size " + rs.getRecordSize(c));

        byte[] buffer = new byte[7];
        int n = rs.getRecord(b, buffer, 1);
        System.out.println("copied " + n + ": " + buffer[0] + " " + buffer[1] + " " + buffer[5] + " " + buffer[6]);
        byte[] copy = rs.getRecord(b);
        copy[0] = 99;
        System.out.println("a copy, not the record: " + rs.getRecord(b)[0]);
        rs.setRecord(b, new byte[] { 42 }, 0, 1);
        System.out.println("set " + rs.getRecord(b)[0] + " size " + rs.getRecordSize(b) + " version " + rs.getVersion());

        try {
            rs.getRecord(7);
        } catch (InvalidRecordIDException e) {
            show("unknown id", e);
        }
        try {
            rs.deleteRecord(a);
        } catch (InvalidRecordIDException e) {
            show("deleted id", e);
        }
        try {
            rs.addRecord(new byte[2], 1, 2);
        } catch (ArrayIndexOutOfBoundsException e) {
            show("past the data", e);
        }
        try {
            rs.addRecord(new byte[2], 0, -1);
        } catch (NegativeArraySizeException e) {
            show("negative count", e);
        }
        try {
            rs.getRecord(b, new byte[0], 0);
        } catch (ArrayIndexOutOfBoundsException e) {
            show("small buffer", e);
        }
        counters(rs);

        RecordStore again = RecordStore.openRecordStore("scores", false);
        System.out.println("same instance " + (again == rs));
        again.closeRecordStore();
        System.out.println("still open after one close: " + rs.getNumRecords());
        try {
            RecordStore.deleteRecordStore("scores");
        } catch (RecordStoreException e) {
            show("delete while open", e);
        }
        rs.closeRecordStore();
        try {
            rs.getNumRecords();
        } catch (RecordStoreException e) {
            show("after the last close", e);
        }
        try {
            rs.closeRecordStore();
        } catch (RecordStoreException e) {
            show("closed twice", e);
        }

        RecordStore reopened = RecordStore.openRecordStore("scores", false);
        System.out.println("reopened: new instance " + (reopened != rs));
        counters(reopened);
        reopened.closeRecordStore();

        String[] names = { null, "", "123456789012345678901234567890123", "12345678901234567890123456789012" };
        for (int i = 0; i < names.length; i++) {
            try {
                RecordStore s = RecordStore.openRecordStore(names[i], true);
                System.out.println("name of " + names[i].length() + " accepted");
                s.closeRecordStore();
                RecordStore.deleteRecordStore(names[i]);
            } catch (IllegalArgumentException e) {
                show("name " + (names[i] == null ? "null" : "of " + names[i].length()), e);
            }
        }
        try {
            RecordStore.openRecordStore("missing", false);
        } catch (RecordStoreException e) {
            show("missing", e);
        }
        try {
            RecordStore.openRecordStore("scores", "Vendor", "Suite");
        } catch (RecordStoreException e) {
            show("another suite", e);
        }
        try {
            RecordStore.deleteRecordStore("never");
        } catch (RecordStoreException e) {
            show("delete never saved", e);
        }

        String[] stores = RecordStore.listRecordStores();
        for (int i = 0; i < stores.length; i++)
            System.out.println("listed " + stores[i]);
        RecordStore.deleteRecordStore("scores");
        System.out.println("after delete: " + RecordStore.listRecordStores());
    }
}
