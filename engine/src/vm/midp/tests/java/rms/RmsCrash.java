import javax.microedition.rms.RecordStore;
import javax.microedition.rms.RecordStoreException;

// The two halves of the crash test:
//   save   adds records to "crash" for ever, printing "saved <n>" after each
//          save returned (the test kills the process at a random moment)
//   check  opens "crash" and prints "consistent <n>" when it holds exactly
//          the first n records with their contents and counters, else what
//          is wrong
public class RmsCrash {
    static byte[] payload(int id) {
        byte[] b = new byte[700 + id % 300];
        for (int i = 0; i < b.length; i++)
            b[i] = (byte) (id * 31 + i);
        return b;
    }

    public static void main(String[] args) throws Exception {
        if (args[0].equals("save")) {
            RecordStore rs = RecordStore.openRecordStore("crash", true);
            for (;;) {
                byte[] b = payload(rs.getNextRecordID());
                int id = rs.addRecord(b, 0, b.length);
                System.out.println("saved " + id);
            }
        }
        RecordStore rs;
        try {
            rs = RecordStore.openRecordStore("crash", false);
        } catch (RecordStoreException e) {
            System.out.println("consistent 0 (" + e.getClass().getName() + ")");
            return;
        }
        int n = rs.getNumRecords();
        String problem = null;
        if (rs.getVersion() != n || rs.getNextRecordID() != n + 1)
            problem = "counters " + rs.getVersion() + " " + rs.getNextRecordID() + " for " + n + " records";
        for (int id = 1; id <= n && problem == null; id++) {
            byte[] want = payload(id);
            byte[] have = rs.getRecord(id);
            if (have.length != want.length)
                problem = "record " + id + " has " + have.length + " bytes";
            for (int i = 0; i < want.length && problem == null; i++) {
                if (have[i] != want[i])
                    problem = "record " + id + " differs at " + i;
            }
        }
        System.out.println(problem == null ? "consistent " + n : "inconsistent: " + problem);
    }
}
