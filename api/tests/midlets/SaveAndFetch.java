import java.io.IOException;
import java.io.InputStream;

import javax.microedition.io.Connector;
import javax.microedition.io.HttpConnection;
import javax.microedition.io.file.FileConnection;
import javax.microedition.midlet.MIDlet;
import javax.microedition.rms.RecordStore;

// A game that keeps its runs in a record store and fetches a level over
// HTTP from the server whose port a file of its own names (the test writes
// that file into the game's save-data folder before the start).
public class SaveAndFetch extends MIDlet {
    protected void startApp() {
        try {
            saves();
            fetch();
        } catch (Exception e) {
            System.out.println("failed: " + e);
        }
        System.out.println("done");
        notifyDestroyed();
    }

    static void saves() throws Exception {
        RecordStore store = RecordStore.openRecordStore("save", true);
        System.out.println("runs before: " + store.getNumRecords());
        for (int id = 1; id < store.getNextRecordID(); id++)
            System.out.println("  " + id + " " + new String(store.getRecord(id)));
        byte[] run = ("run " + (store.getNumRecords() + 1)).getBytes();
        store.addRecord(run, 0, run.length);
        store.closeRecordStore();
    }

    static String read(InputStream in) throws IOException {
        StringBuffer out = new StringBuffer();
        for (int c; (c = in.read()) >= 0;)
            out.append((char) c);
        return out.toString();
    }

    static void fetch() throws IOException {
        FileConnection portFile = (FileConnection) Connector.open("file:///c/port.txt");
        String port = read(portFile.openInputStream()).trim();
        portFile.close();
        HttpConnection c = (HttpConnection) Connector.open("http://127.0.0.1:" + port + "/level?n=1");
        c.setRequestProperty("User-Agent", "SaveAndFetch/1.0");
        System.out.println("level: " + c.getResponseCode() + " " + c.getResponseMessage() + " ["
                + read(c.openInputStream()) + "]");
        c.close();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
