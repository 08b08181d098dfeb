// The machine's own exception texts, which differ from OpenJDK's; the
// expected lines are written out in machine_test.cpp.
public class Texts {
    static int i(int v) { return v; }
    static Object o(Object v) { return v; }

    static class Holder {
        int field;
    }

    static class Failing {
        static int value = boom();
        static int boom() {
            if (value == 0)
                throw new RuntimeException("x");
            return 1;
        }
    }

    public static void main(String[] args) {
        int[] ten = new int[10];
        try { ten[i(10)] = 1; } catch (RuntimeException e) { Out.exc("store 10", e); }
        try { Out.line("load -1", ten[i(-1)]); } catch (RuntimeException e) { Out.exc("load -1", e); }
        try { Out.line("new -3", new int[i(-3)].length); } catch (RuntimeException e) { Out.exc("new -3", e); }
        try { Out.line("anew -5", new String[i(-5)].length); } catch (RuntimeException e) { Out.exc("anew -5", e); }
        try { Object[] s = new String[1]; s[0] = new Integer(1); } catch (RuntimeException e) { Out.exc("aastore", e); }
        try { String s = (String) o(new Object()); Out.line(s); } catch (RuntimeException e) { Out.exc("checkcast", e); }
        try { Integer n = (Integer) o(new int[1]); Out.line("n", n.intValue()); } catch (RuntimeException e) { Out.exc("checkcast array", e); }
        try { Out.line("div", 1 / i(0)); } catch (RuntimeException e) { Out.exc("idiv", e); }
        Holder h = (Holder) o(null);
        try { Out.line("getfield", h.field); } catch (RuntimeException e) { Out.exc("getfield", e); }
        try { h.field = 1; } catch (RuntimeException e) { Out.exc("putfield", e); }
        int[] none = (int[]) o(null);
        try { Out.line("length", none.length); } catch (RuntimeException e) { Out.exc("arraylength", e); }
        try { Out.line("iaload", none[0]); } catch (RuntimeException e) { Out.exc("iaload", e); }
        try { synchronized (o(null)) { Out.line("locked"); } } catch (RuntimeException e) { Out.exc("monitorenter", e); }
        try { Out.line("call", o(null).hashCode()); } catch (RuntimeException e) { Out.exc("invokevirtual", e); }
        try { RuntimeException r = (RuntimeException) o(null); throw r; } catch (RuntimeException e) { Out.exc("athrow", e); }
        try { Out.line("first", Failing.value); } catch (Throwable t) { Out.exc("init", t); }
        try { Out.line("second", Failing.value); } catch (Throwable t) { Out.exc("init again", t); }
    }
}
