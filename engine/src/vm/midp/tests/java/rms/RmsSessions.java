import javax.microedition.rms.RecordEnumeration;
import javax.microedition.rms.RecordStore;
import javax.microedition.rms.RecordStoreException;

// One step of a game's life with its saves, chosen by the argument:
//   write    adds two records to "save" (a new store in a new folder)
//   read     prints every store and its records
//   missing  opens "save" without creating it, then with
//   failing  changes records whose saves fail, then shows nothing changed
public class RmsSessions {
    public static void main(String[] args) throws Exception {
        String step = args[0];
        if (step.equals("write")) {
            RecordStore rs = RecordStore.openRecordStore("save", true);
            rs.addRecord("level 3".getBytes(), 0, 7);
            rs.addRecord("gold 120".getBytes(), 0, 8);
            rs.closeRecordStore();
            System.out.println("written");
        } else if (step.equals("read")) {
            String[] names = RecordStore.listRecordStores();
            if (names == null) {
                System.out.println("no stores");
                return;
            }
            for (int i = 0; i < names.length; i++)
                print(names[i]);
        } else if (step.equals("missing")) {
            print("save");
            RecordStore.openRecordStore("save", true).closeRecordStore();
            print("save");
        } else if (step.equals("failing")) {
            RecordStore rs = RecordStore.openRecordStore("save", true);
            rs.addRecordListener(new javax.microedition.rms.RecordListener() {
                public void recordAdded(RecordStore s, int id) {
                    System.out.println("told added " + id);
                }

                public void recordChanged(RecordStore s, int id) {
                    System.out.println("told changed " + id);
                }

                public void recordDeleted(RecordStore s, int id) {
                    System.out.println("told deleted " + id);
                }
            });
            String before = counters(rs);
            try {
                rs.addRecord("lost".getBytes(), 0, 4);
            } catch (RecordStoreException e) {
                System.out.println("add failed: " + e.getMessage());
            }
            try {
                rs.setRecord(1, "lost".getBytes(), 0, 4);
            } catch (RecordStoreException e) {
                System.out.println("set failed: " + e.getMessage());
            }
            try {
                rs.deleteRecord(2);
            } catch (RecordStoreException e) {
                System.out.println("delete failed: " + e.getMessage());
            }
            System.out.println("unchanged " + before.equals(counters(rs)));
            print("save");
        }
    }

    static String counters(RecordStore rs) throws RecordStoreException {
        return rs.getNumRecords() + " " + rs.getNextRecordID() + " " + rs.getVersion() + " " + rs.getLastModified();
    }

    static void print(String name) throws RecordStoreException {
        RecordStore rs;
        try {
            rs = RecordStore.openRecordStore(name, false);
        } catch (RecordStoreException e) {
            System.out.println(name + ": " + e.getClass().getName() + " " + e.getMessage());
            return;
        }
        System.out.println(name + ": " + rs.getNumRecords() + " records, next " + rs.getNextRecordID()
                + ", version " + rs.getVersion());
        RecordEnumeration e = rs.enumerateRecords(null, null, false);
        while (e.hasNextElement()) {
            int id = e.nextRecordId();
            byte[] data = rs.getRecord(id);
            System.out.println("  " + id + " " + (data == null ? "(empty)" : new String(data)));
        }
        rs.closeRecordStore();
    }
}
