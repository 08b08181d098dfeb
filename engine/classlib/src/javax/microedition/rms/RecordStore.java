package javax.microedition.rms;

import java.io.IOException;
import java.util.Hashtable;
import java.util.Vector;

import zrv.vm.Storage;

// A named store of numbered byte records. An open store is held whole in
// memory and written whole, as one "ZRRS" blob through zrv.vm.Storage, after
// every change:
//
//   "ZRRS", next id (int), version (int), last modified (long), record
//   count (int), then per record its id (int), length (int) and bytes;
//   big-endian, nothing after the last record.
//
// A change whose save fails is taken back before RecordStoreException is
// thrown, so memory never holds what the file does not: otherwise the next
// good save would persist a change the game was told had failed.
public class RecordStore {
    public static final int AUTHMODE_PRIVATE = 0;
    public static final int AUTHMODE_ANY = 1;

    private static final int SIZE_AVAILABLE = 4194304;
    private static final int MAX_NAME_LENGTH = 32;
    // Names of the file connections' files, which are no record stores.
    private static final String FILE_PREFIX = "F:";
    private static final byte[] MAGIC = { 'Z', 'R', 'R', 'S' };
    private static final int HEADER_BYTES = 24;

    // Name to the one instance open under it.
    private static final Hashtable open = new Hashtable();

    private final String name;
    private final Vector ids = new Vector();
    private final Vector records = new Vector();
    private final Vector listeners = new Vector();
    private int nextId = 1;
    private int version = 0;
    private long modified;
    private int openCount;

    private RecordStore(String name) {
        this.name = name;
    }

    // ---------------------------------------------------------------- opening

    public static synchronized RecordStore openRecordStore(String recordStoreName, boolean createIfNecessary)
            throws RecordStoreException, RecordStoreFullException, RecordStoreNotFoundException {
        if (recordStoreName == null || recordStoreName.length() == 0
                || recordStoreName.length() > MAX_NAME_LENGTH)
            throw new IllegalArgumentException("record store name");
        RecordStore store = (RecordStore) open.get(recordStoreName);
        if (store == null) {
            store = load(recordStoreName);
            if (store == null) {
                if (!createIfNecessary)
                    throw new RecordStoreNotFoundException(recordStoreName);
                store = new RecordStore(recordStoreName);
                store.modified = System.currentTimeMillis();
                store.save();
            }
            open.put(recordStoreName, store);
        }
        store.openCount++;
        return store;
    }

    public static synchronized RecordStore openRecordStore(String recordStoreName, boolean createIfNecessary,
            int authmode, boolean writable)
            throws RecordStoreException, RecordStoreFullException, RecordStoreNotFoundException {
        return openRecordStore(recordStoreName, createIfNecessary);
    }

    public static RecordStore openRecordStore(String recordStoreName, String vendorName, String suiteName)
            throws RecordStoreException, RecordStoreNotFoundException {
        throw new RecordStoreNotFoundException(recordStoreName);
    }

    public static synchronized void deleteRecordStore(String recordStoreName)
            throws RecordStoreException, RecordStoreNotFoundException {
        RecordStore store = (RecordStore) open.get(recordStoreName);
        if (store != null && store.openCount > 0)
            throw new RecordStoreException("record store is open");
        open.remove(recordStoreName);
        if (!Storage.delete(recordStoreName))
            throw new RecordStoreNotFoundException(recordStoreName);
    }

    public static String[] listRecordStores() {
        String[] all = Storage.list();
        int count = 0;
        for (int i = 0; i < all.length; i++) {
            if (!all[i].startsWith(FILE_PREFIX))
                all[count++] = all[i];
        }
        if (count == 0)
            return null;
        String[] names = new String[count];
        System.arraycopy(all, 0, names, 0, count);
        return names;
    }

    // The stored store, or null when there is none. A damaged file is moved
    // aside and the store comes back from its backup, written anew at once.
    private static RecordStore load(String name) {
        byte[] bytes = Storage.load(name);
        if (bytes == null)
            return null;
        try {
            return decode(name, bytes);
        } catch (RecordStoreException damaged) {
            byte[] backup = Storage.backup(name);
            Storage.setAside(name);
            if (backup == null)
                return null;
            try {
                RecordStore store = decode(name, backup);
                store.save();
                return store;
            } catch (RecordStoreException alsoDamaged) {
                return null;
            }
        }
    }

    private static RecordStore decode(String name, byte[] bytes) throws RecordStoreException {
        if (bytes.length < HEADER_BYTES)
            throw badFile();
        for (int i = 0; i < MAGIC.length; i++) {
            if (bytes[i] != MAGIC[i])
                throw badFile();
        }
        RecordStore store = new RecordStore(name);
        store.nextId = readInt(bytes, 4);
        store.version = readInt(bytes, 8);
        store.modified = ((long) readInt(bytes, 12) << 32) | (readInt(bytes, 16) & 0xFFFFFFFFL);
        int count = readInt(bytes, 20);
        int pos = HEADER_BYTES;
        for (int i = 0; i < count; i++) {
            // Lengths are checked against the bytes at hand before anything
            // is allocated, so a hostile count or length cannot exhaust memory.
            if (bytes.length - pos < 8)
                throw badFile();
            int id = readInt(bytes, pos);
            int length = readInt(bytes, pos + 4);
            pos += 8;
            if (length < 0 || length > bytes.length - pos)
                throw badFile();
            byte[] data = new byte[length];
            System.arraycopy(bytes, pos, data, 0, length);
            pos += length;
            store.ids.addElement(new Integer(id));
            store.records.addElement(data);
        }
        return store;
    }

    private static RecordStoreException badFile() {
        return new RecordStoreException("bad store file");
    }

    private static int readInt(byte[] b, int at) {
        return (b[at] << 24) | ((b[at + 1] & 0xFF) << 16) | ((b[at + 2] & 0xFF) << 8) | (b[at + 3] & 0xFF);
    }

    private static void writeInt(byte[] b, int at, int v) {
        b[at] = (byte) (v >> 24);
        b[at + 1] = (byte) (v >> 16);
        b[at + 2] = (byte) (v >> 8);
        b[at + 3] = (byte) v;
    }

    private byte[] encode() {
        int size = HEADER_BYTES;
        for (int i = 0; i < records.size(); i++)
            size += 8 + ((byte[]) records.elementAt(i)).length;
        byte[] out = new byte[size];
        System.arraycopy(MAGIC, 0, out, 0, MAGIC.length);
        writeInt(out, 4, nextId);
        writeInt(out, 8, version);
        writeInt(out, 12, (int) (modified >> 32));
        writeInt(out, 16, (int) modified);
        writeInt(out, 20, records.size());
        int pos = HEADER_BYTES;
        for (int i = 0; i < records.size(); i++) {
            byte[] data = (byte[]) records.elementAt(i);
            writeInt(out, pos, ((Integer) ids.elementAt(i)).intValue());
            writeInt(out, pos + 4, data.length);
            System.arraycopy(data, 0, out, pos + 8, data.length);
            pos += 8 + data.length;
        }
        return out;
    }

    private void save() throws RecordStoreException {
        try {
            Storage.save(name, encode());
        } catch (IOException e) {
            throw new RecordStoreException(e.getMessage());
        }
    }

    // One change made in memory: raises the version, stamps the time and
    // saves. When the save fails the version and time are put back; the
    // caller puts back the records and the next id.
    private void commit() throws RecordStoreException {
        long modifiedBefore = modified;
        version++;
        modified = System.currentTimeMillis();
        try {
            save();
        } catch (RecordStoreException e) {
            version--;
            modified = modifiedBefore;
            throw e;
        }
    }

    // ---------------------------------------------------------------- the open store

    public synchronized void closeRecordStore() throws RecordStoreNotOpenException, RecordStoreException {
        checkOpen();
        openCount--;
        if (openCount == 0) {
            synchronized (RecordStore.class) {
                if (open.get(name) == this)
                    open.remove(name);
            }
            listeners.removeAllElements();
        }
    }

    public String getName() throws RecordStoreNotOpenException {
        checkOpen();
        return name;
    }

    public int getVersion() throws RecordStoreNotOpenException {
        checkOpen();
        return version;
    }

    public synchronized int getNumRecords() throws RecordStoreNotOpenException {
        checkOpen();
        return ids.size();
    }

    // 16 bytes of header plus 8 per record and its data (the file's header
    // is 24 bytes; this figure is the one games have always seen).
    public synchronized int getSize() throws RecordStoreNotOpenException {
        checkOpen();
        int size = 16;
        for (int i = 0; i < records.size(); i++)
            size += 8 + ((byte[]) records.elementAt(i)).length;
        return size;
    }

    public int getSizeAvailable() throws RecordStoreNotOpenException {
        checkOpen();
        return SIZE_AVAILABLE;
    }

    public long getLastModified() throws RecordStoreNotOpenException {
        checkOpen();
        return modified;
    }

    public synchronized int getNextRecordID() throws RecordStoreNotOpenException, RecordStoreException {
        checkOpen();
        return nextId;
    }

    public synchronized int addRecord(byte[] data, int offset, int numBytes)
            throws RecordStoreNotOpenException, RecordStoreException, RecordStoreFullException {
        checkOpen();
        byte[] copy = copyOf(data, offset, numBytes);
        int id = nextId;
        ids.addElement(new Integer(id));
        records.addElement(copy);
        nextId++;
        try {
            commit();
        } catch (RecordStoreException e) {
            ids.removeElementAt(ids.size() - 1);
            records.removeElementAt(records.size() - 1);
            nextId = id;
            throw e;
        }
        RecordListener[] told = listenerSnapshot();
        for (int i = 0; i < told.length; i++)
            told[i].recordAdded(this, id);
        return id;
    }

    public synchronized void deleteRecord(int recordId)
            throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException {
        checkOpen();
        int index = indexOf(recordId);
        Object id = ids.elementAt(index);
        Object data = records.elementAt(index);
        ids.removeElementAt(index);
        records.removeElementAt(index);
        try {
            commit();
        } catch (RecordStoreException e) {
            ids.insertElementAt(id, index);
            records.insertElementAt(data, index);
            throw e;
        }
        RecordListener[] told = listenerSnapshot();
        for (int i = 0; i < told.length; i++)
            told[i].recordDeleted(this, recordId);
    }

    public synchronized int getRecordSize(int recordId)
            throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException {
        checkOpen();
        return ((byte[]) records.elementAt(indexOf(recordId))).length;
    }

    public synchronized int getRecord(int recordId, byte[] buffer, int offset)
            throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException {
        checkOpen();
        byte[] data = (byte[]) records.elementAt(indexOf(recordId));
        System.arraycopy(data, 0, buffer, offset, data.length);
        return data.length;
    }

    public synchronized byte[] getRecord(int recordId)
            throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException {
        checkOpen();
        byte[] data = (byte[]) records.elementAt(indexOf(recordId));
        if (data.length == 0)
            return null;
        return copyOf(data, 0, data.length);
    }

    public synchronized void setRecord(int recordId, byte[] newData, int offset, int numBytes)
            throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException,
            RecordStoreFullException {
        checkOpen();
        int index = indexOf(recordId);
        byte[] copy = copyOf(newData, offset, numBytes);
        Object before = records.elementAt(index);
        records.setElementAt(copy, index);
        try {
            commit();
        } catch (RecordStoreException e) {
            records.setElementAt(before, index);
            throw e;
        }
        RecordListener[] told = listenerSnapshot();
        for (int i = 0; i < told.length; i++)
            told[i].recordChanged(this, recordId);
    }

    public synchronized RecordEnumeration enumerateRecords(RecordFilter filter, RecordComparator comparator,
            boolean keepUpdated) throws RecordStoreNotOpenException {
        checkOpen();
        return new Enumerator(this, filter, comparator);
    }

    public void addRecordListener(RecordListener listener) {
        synchronized (listeners) {
            if (listener != null && !listeners.contains(listener))
                listeners.addElement(listener);
        }
    }

    public void removeRecordListener(RecordListener listener) {
        synchronized (listeners) {
            listeners.removeElement(listener);
        }
    }

    public void setMode(int authmode, boolean writable) throws RecordStoreException {
    }

    // ---------------------------------------------------------------- for Enumerator

    synchronized int[] snapshotIds() {
        int[] snapshot = new int[ids.size()];
        for (int i = 0; i < snapshot.length; i++)
            snapshot[i] = ((Integer) ids.elementAt(i)).intValue();
        return snapshot;
    }

    // A copy of the record's bytes, or null for an id the store does not
    // hold; filters and comparators get copies so they cannot change the
    // store behind its back.
    synchronized byte[] recordCopy(int recordId) {
        for (int i = 0; i < ids.size(); i++) {
            if (((Integer) ids.elementAt(i)).intValue() == recordId) {
                byte[] data = (byte[]) records.elementAt(i);
                return copyOf(data, 0, data.length);
            }
        }
        return null;
    }

    // ---------------------------------------------------------------- helpers

    private void checkOpen() throws RecordStoreNotOpenException {
        if (openCount <= 0)
            throw new RecordStoreNotOpenException(name);
    }

    private int indexOf(int recordId) throws InvalidRecordIDException {
        for (int i = 0; i < ids.size(); i++) {
            if (((Integer) ids.elementAt(i)).intValue() == recordId)
                return i;
        }
        throw new InvalidRecordIDException(String.valueOf(recordId));
    }

    private static byte[] copyOf(byte[] data, int offset, int numBytes) {
        byte[] copy = new byte[numBytes];
        if (numBytes != 0)
            System.arraycopy(data, offset, copy, 0, numBytes);
        return copy;
    }

    // Listeners are told in the order of registration; one that removes
    // itself while being told does not make the next one miss the news.
    private RecordListener[] listenerSnapshot() {
        synchronized (listeners) {
            RecordListener[] snapshot = new RecordListener[listeners.size()];
            listeners.copyInto(snapshot);
            return snapshot;
        }
    }
}
