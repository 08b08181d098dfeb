import javax.microedition.rms.RecordListener;
import javax.microedition.rms.RecordStore;

// Listeners: told after each saved change, in the order of registration.
public class RmsListeners implements RecordListener {
    private final String name;
    private final boolean leaveWhenDeleted;

    RmsListeners(String name, boolean leaveWhenDeleted) {
        this.name = name;
        this.leaveWhenDeleted = leaveWhenDeleted;
    }

    public void recordAdded(RecordStore rs, int id) {
        System.out.println(name + " added " + id);
    }

    public void recordChanged(RecordStore rs, int id) {
        System.out.println(name + " changed " + id);
    }

    public void recordDeleted(RecordStore rs, int id) {
        System.out.println(name + " deleted " + id);
        if (leaveWhenDeleted)
            rs.removeRecordListener(this);
    }

    public static void main(String[] args) throws Exception {
        RecordStore rs = RecordStore.openRecordStore("listen", true);
        RmsListeners first = new RmsListeners("first", true);
        RmsListeners second = new RmsListeners("second", false);
        rs.addRecordListener(first);
        rs.addRecordListener(second);
        rs.addRecordListener(first);
        int id = rs.addRecord(new byte[] { 1 }, 0, 1);
        rs.setRecord(id, new byte[] { 2 }, 0, 1);
        rs.addRecord(new byte[] { 3 }, 0, 1);
        rs.deleteRecord(id);
        System.out.println("first left while told; second still told:");
        rs.deleteRecord(2);
        rs.removeRecordListener(second);
        rs.addRecord(new byte[0], 0, 0);
        System.out.println("nobody told");

        rs.addRecordListener(second);
        rs.closeRecordStore();
        rs = RecordStore.openRecordStore("listen", false);
        rs.addRecord(new byte[0], 0, 0);
        System.out.println("the last close dropped every listener");
        rs.closeRecordStore();
        rs.addRecordListener(first);
        rs.removeRecordListener(first);
        System.out.println("listeners of a closed store: no exception");
    }
}
