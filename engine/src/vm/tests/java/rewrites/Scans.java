// Scan loops as javac writes them, for the loader's rewrite.
public class Scans {
    int id;

    static int withNullCheck(Scans[] a, int key) {
        for (int i = 0; i < a.length; i++) {
            if (a[i] != null && a[i].id == key) {
                return i;
            }
        }
        return -1;
    }

    static int plain(Scans[] a, int key) {
        for (int i = 0; i < a.length; i++) {
            if (a[i].id == key) {
                return i;
            }
        }
        return -1;
    }

    static int bottomTest(Scans[] a, int key) {
        int i = 0;
        do {
            if (a[i].id == key) {
                return i;
            }
            i++;
        } while (i < a.length);
        return -1;
    }

    static int stepTwo(Scans[] a, int key) {
        for (int i = 0; i < a.length; i += 2) {
            if (a[i].id == key) {
                return i;
            }
        }
        return -1;
    }
}
