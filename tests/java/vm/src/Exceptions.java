// Exceptions thrown and caught across frames, handler order, finally on
// every path, and exceptions raised by the machine itself.
public class Exceptions {
    static class Custom extends Exception {
        final int code;

        Custom(String message, int code) {
            super(message);
            this.code = code;
        }
    }

    static class Sub extends Custom {
        Sub(String message) {
            super(message, 7);
        }
    }

    static int depth3(int v) throws Custom {
        try {
            if (v > 0)
                throw new Custom("deep", v);
            return v;
        } finally {
            Out.line("finally in depth3");
        }
    }

    static int depth2(int v) throws Custom {
        try {
            return depth3(v) + 1;
        } finally {
            Out.line("finally in depth2");
        }
    }

    static int depth1(int v) throws Custom {
        return depth2(v) * 10;
    }

    static int returnInTry() {
        int x = 1;
        try {
            return x;
        } finally {
            x = 2;
            Out.line("finally after return, x", x);
        }
    }

    static int finallyReturns() {
        try {
            throw new IllegalStateException("lost");
        } finally {
            return 42;
        }
    }

    static void finallyThrows() {
        try {
            throw new IllegalStateException("first");
        } finally {
            throw new IllegalArgumentException("second");
        }
    }

    static void rethrow() throws Custom {
        try {
            depth1(3);
        } catch (Custom e) {
            Out.line("rethrowing", e.code);
            throw e;
        }
    }

    static void order(int which) {
        try {
            switch (which) {
            case 0: throw new Sub("sub");
            case 1: throw new Custom("custom", 1);
            case 2: throw new IllegalArgumentException("iae");
            case 3: throw new Error("err");
            default: Out.line("no throw");
            }
        } catch (Sub e) {
            Out.exc("caught as Sub", e);
        } catch (Custom e) {
            Out.exc("caught as Custom", e);
        } catch (RuntimeException e) {
            Out.exc("caught as RuntimeException", e);
        } catch (Throwable t) {
            Out.exc("caught as Throwable", t);
        } finally {
            Out.line("order done", which);
        }
    }

    static int[] table;
    static Object nothing;

    static void machineRaised(int which) {
        try {
            switch (which) {
            case 0: Out.line("len", table.length); break;
            case 1: Out.line("hash", nothing.hashCode()); break;
            case 2: { int[] a = new int[2]; a[a.length] = 1; break; }
            case 3: Out.line("len", new int[table == null ? -1 : 1].length); break;
            case 4: throw null;
            case 5: { Object o = "text"; Out.line("cast", ((Integer) o).intValue()); break; }
            default: break;
            }
        } catch (RuntimeException e) {
            Out.type("machine raised", e);
        }
    }

    public static void main(String[] args) {
        try {
            Out.line("no throw", depth1(0));
            Out.line("not reached", depth1(5));
        } catch (Custom e) {
            Out.exc("caught in main", e);
            Out.line("code", e.code);
        }
        Out.line("returnInTry", returnInTry());
        Out.line("finallyReturns", finallyReturns());
        try {
            finallyThrows();
        } catch (RuntimeException e) {
            Out.exc("finallyThrows", e);
        }
        try {
            rethrow();
        } catch (Custom e) {
            Out.exc("rethrown", e);
        }
        for (int k = 0; k <= 4; k++)
            order(k);
        for (int k = 0; k <= 5; k++)
            machineRaised(k);
        int survived = 0;
        for (int k = 0; k < 5; k++) {
            try {
                if (k % 2 == 1)
                    throw new RuntimeException("odd");
                survived += 10;
            } catch (RuntimeException e) {
                survived++;
            }
        }
        Out.line("loop with handler", survived);
        try {
            try {
                throw new IllegalStateException("inner");
            } catch (IllegalStateException e) {
                throw new RuntimeException("from catch");
            }
        } catch (RuntimeException e) {
            Out.exc("outer", e);
        }
    }
}
