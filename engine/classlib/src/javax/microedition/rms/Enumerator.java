package javax.microedition.rms;

// A snapshot of a store's record ids, filtered and ordered when it is built;
// later changes of the store show only after rebuild(). The cursor lies
// between records, like a list iterator.
class Enumerator implements RecordEnumeration {
    private final RecordStore store;
    private final RecordFilter filter;
    private final RecordComparator comparator;
    private int[] ids;
    private int pos;

    Enumerator(RecordStore store, RecordFilter filter, RecordComparator comparator) {
        this.store = store;
        this.filter = filter;
        this.comparator = comparator;
        rebuild();
    }

    public int numRecords() {
        return ids.length;
    }

    public byte[] nextRecord() throws InvalidRecordIDException, RecordStoreNotOpenException, RecordStoreException {
        return store.getRecord(nextRecordId());
    }

    public int nextRecordId() throws InvalidRecordIDException {
        if (pos >= ids.length)
            throw new InvalidRecordIDException();
        return ids[pos++];
    }

    public byte[] previousRecord() throws InvalidRecordIDException, RecordStoreNotOpenException,
            RecordStoreException {
        return store.getRecord(previousRecordId());
    }

    public int previousRecordId() throws InvalidRecordIDException {
        if (pos <= 0)
            throw new InvalidRecordIDException();
        return ids[--pos];
    }

    public boolean hasNextElement() {
        return pos < ids.length;
    }

    public boolean hasPreviousElement() {
        return pos > 0;
    }

    public void reset() {
        pos = 0;
    }

    // Keeps the ids the filter accepts, then sorts them by straight
    // insertion: an id moves towards the front only while the comparator
    // answers exactly FOLLOWS for the record before it, so ties and any other
    // answer keep store order. Filter and comparator see copies of the
    // records, one per record and rebuild.
    public void rebuild() {
        int[] all = store.snapshotIds();
        int[] kept = new int[all.length];
        byte[][] data = new byte[all.length][];
        int count = 0;
        for (int i = 0; i < all.length; i++) {
            byte[] record = store.recordCopy(all[i]);
            if (filter == null || filter.matches(record)) {
                kept[count] = all[i];
                data[count] = record;
                count++;
            }
        }
        if (comparator != null) {
            for (int i = 1; i < count; i++) {
                for (int j = i; j > 0 && comparator.compare(data[j - 1], data[j]) == RecordComparator.FOLLOWS; j--) {
                    int id = kept[j];
                    kept[j] = kept[j - 1];
                    kept[j - 1] = id;
                    byte[] record = data[j];
                    data[j] = data[j - 1];
                    data[j - 1] = record;
                }
            }
        }
        ids = new int[count];
        System.arraycopy(kept, 0, ids, 0, count);
        pos = 0;
    }

    public void keepUpdated(boolean keepUpdated) {
    }

    public boolean isKeptUpdated() {
        return false;
    }

    public void destroy() {
        ids = new int[0];
    }
}
