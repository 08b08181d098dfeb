// Output helpers of the collection and stream programs: every check prints
// one line, so the expected text shows each result and each failure.
abstract class Show {
    abstract void run() throws Exception;

    // Runs the body and prints what it threw, or "ok".
    static void thrown(String label, Show body) {
        try {
            body.run();
            System.out.println(label + ": ok");
        } catch (Throwable t) {
            System.out.println(label + ": " + t);
        }
    }

    // Only the class of what the body threw, for failures whose message is
    // the virtual machine's own wording.
    static void kind(String label, Show body) {
        try {
            body.run();
            System.out.println(label + ": ok");
        } catch (Throwable t) {
            System.out.println(label + ": " + t.getClass().getName());
        }
    }

    static void line(String label, Object value) {
        System.out.println(label + ": " + value);
    }

    static String keys(java.util.Enumeration e) {
        StringBuffer b = new StringBuffer("[");
        while (e.hasMoreElements()) {
            if (b.length() > 1)
                b.append(' ');
            b.append(e.nextElement());
        }
        return b.append(']').toString();
    }

    static String iterate(java.util.Iterator it) {
        StringBuffer b = new StringBuffer("[");
        while (it.hasNext()) {
            if (b.length() > 1)
                b.append(' ');
            b.append(it.next());
        }
        return b.append(']').toString();
    }

    static String hex(byte[] bytes) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < bytes.length; i++) {
            if (i > 0)
                b.append(' ');
            String h = Integer.toHexString(bytes[i] & 0xFF);
            b.append(h.length() == 1 ? "0" + h : h);
        }
        return b.toString();
    }

    static String units(String s) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            if (i > 0)
                b.append(' ');
            b.append(Integer.toHexString(s.charAt(i)));
        }
        return b.toString();
    }
}
