import javax.microedition.rms.InvalidRecordIDException;
import javax.microedition.rms.RecordComparator;
import javax.microedition.rms.RecordEnumeration;
import javax.microedition.rms.RecordFilter;
import javax.microedition.rms.RecordStore;

// Enumerations: snapshot order, filters, comparators and the cursor.
public class RmsEnumeration {
    static String ids(RecordEnumeration e) throws Exception {
        StringBuffer out = new StringBuffer();
        e.reset();
        while (e.hasNextElement())
            out.append(' ').append(e.nextRecordId());
        return out.toString();
    }

    static void add(RecordStore rs, String text) throws Exception {
        byte[] b = text.getBytes();
        rs.addRecord(b, 0, b.length);
    }

    public static void main(String[] args) throws Exception {
        RecordStore rs = RecordStore.openRecordStore("enum", true);
        add(rs, "ccc");
        add(rs, "a");
        add(rs, "bb");
        add(rs, "d");
        add(rs, "eeee");
        add(rs, "");

        RecordEnumeration all = rs.enumerateRecords(null, null, false);
        System.out.println("store order" + ids(all) + " of " + all.numRecords());

        // FOLLOWS whenever the first record is longer: by length, ties in
        // store order.
        RecordComparator byLength = new RecordComparator() {
            public int compare(byte[] a, byte[] b) {
                int la = a == null ? 0 : a.length;
                int lb = b == null ? 0 : b.length;
                return la > lb ? RecordComparator.FOLLOWS : RecordComparator.PRECEDES;
            }
        };
        System.out.println("by length" + ids(rs.enumerateRecords(null, byLength, false)));

        // Only exactly FOLLOWS moves a record: 2 leaves store order.
        RecordComparator two = new RecordComparator() {
            public int compare(byte[] a, byte[] b) {
                return 2;
            }
        };
        System.out.println("answer 2" + ids(rs.enumerateRecords(null, two, false)));

        // The filter is handed a copy; writing into it changes no record.
        RecordFilter shortOnes = new RecordFilter() {
            public boolean matches(byte[] candidate) {
                boolean keep = candidate.length <= 2;
                if (candidate.length > 0)
                    candidate[0] = 'X';
                return keep;
            }
        };
        RecordEnumeration filtered = rs.enumerateRecords(shortOnes, byLength, true);
        System.out.println("short ones" + ids(filtered) + " kept updated " + filtered.isKeptUpdated());
        System.out.println("record 1 still " + new String(rs.getRecord(1)));

        RecordEnumeration e = rs.enumerateRecords(null, null, false);
        System.out.println("next " + e.nextRecordId() + " next " + e.nextRecordId() + " previous "
                + e.previousRecordId() + " has previous " + e.hasPreviousElement());
        System.out.println("next record " + new String(e.nextRecord()));
        e.reset();
        try {
            e.previousRecordId();
        } catch (InvalidRecordIDException x) {
            System.out.println("before the start: " + x.getMessage());
        }
        while (e.hasNextElement())
            e.nextRecordId();
        try {
            e.nextRecordId();
        } catch (InvalidRecordIDException x) {
            System.out.println("past the end: " + x.getMessage());
        }

        // A snapshot: later changes show only after rebuild.
        RecordEnumeration snapshot = rs.enumerateRecords(null, null, false);
        rs.deleteRecord(2);
        add(rs, "ff");
        System.out.println("snapshot" + ids(snapshot));
        snapshot.reset();
        snapshot.nextRecord();
        try {
            snapshot.nextRecord();
        } catch (InvalidRecordIDException x) {
            System.out.println("deleted since the snapshot: " + x.getMessage());
        }
        snapshot.rebuild();
        System.out.println("rebuilt" + ids(snapshot));
        snapshot.destroy();
        System.out.println("destroyed " + snapshot.numRecords() + " " + snapshot.hasNextElement());

        rs.closeRecordStore();
        all.reset();
        try {
            all.nextRecord();
        } catch (Exception x) {
            System.out.println("closed store: " + x.getClass().getName() + " " + x.getMessage());
        }
        RecordStore.deleteRecordStore("enum");
    }
}
