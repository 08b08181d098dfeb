// Main classes the scheduling tests start.
package fx;

class Returns { public static void main(String[] args) { } }
class Spins { public static void main(String[] args) { for (;;) { } } }
class NoMain { }
class InstanceMain { public void main(String[] args) { } }
class BadInit {
    static { if (true) throw new RuntimeException("x"); }
    public static void main(String[] args) { }
}
class CountsArgs {
    static int count;
    static String first;
    public static void main(String[] args) { count = args.length; first = args[0]; }
}

// Exercises the string, number and arraycopy natives; the results are left
// in statics for the test to read.
class UsesNatives {
    static int[] ints = new int[16];
    static int[] copied = { 1, 2, 3, 4 };
    static int[] shifted = { 1, 2, 3, 4 };
    static String[] messages = new String[4];

    public static void main(String[] args) {
        String s = "abcab";
        String same = new String(new char[] { 'a', 'b', 'c', 'a', 'b' });
        ints[0] = s.length();
        ints[1] = s.charAt(4);
        ints[2] = s.indexOf('b');
        ints[3] = s.indexOf('b', 2);
        ints[4] = s.lastIndexOf('a', 10);
        ints[5] = s.hashCode();
        ints[6] = s.equals(same) ? 1 : 0;
        ints[7] = s.equals(null) ? 1 : 0;
        ints[8] = same == s ? 1 : 0;
        ints[9] = same.intern() == s ? 1 : 0;
        ints[10] = s.lastIndexOf('c', -1);
        ints[11] = "".hashCode();
        ints[12] = s.indexOf(0x1F600);
        System.arraycopy(copied, 0, copied, 1, 3);
        System.arraycopy(shifted, 1, shifted, 0, 3);
        try { s.charAt(5); } catch (StringIndexOutOfBoundsException e) { messages[0] = e.getMessage(); }
        try { System.arraycopy(new int[1], 0, new long[1], 0, 1); } catch (ArrayStoreException e) { messages[1] = e.getMessage(); }
        try { System.arraycopy(new int[1], 2, new int[1], 0, 0); } catch (ArrayIndexOutOfBoundsException e) { messages[2] = e.getMessage(); }
        Object[] mixed = { "x", new Object() };
        String[] target = { "keep", "keep" };
        try { System.arraycopy(mixed, 0, target, 0, 2); } catch (ArrayStoreException e) { messages[3] = e.getMessage() == null ? "none" : e.getMessage(); }
        ints[13] = target[0] == "keep" ? 1 : 0;
    }
}

class Exits {
    public static void main(String[] args) {
        System.exit(3);
        for (;;) { }
    }
}
