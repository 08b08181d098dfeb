// Class initialisation: order, superclass first, interfaces not initialised
// by their implementers, constants before <clinit>, an initialiser that
// throws, and an initialiser that reads its own statics.
public class ClassInit {
    static class Base {
        static int baseValue = trace("Base.<clinit>", 1);
    }

    static class Derived extends Base {
        static int derivedValue = trace("Derived.<clinit>", 2);
        static void touch() {
            Out.line("Derived.touch");
        }
    }

    interface Marker {
        int MARK = trace("Marker.<clinit>", 3);
    }

    static class Implementer implements Marker {
        static int own = trace("Implementer.<clinit>", 4);
    }

    static class Constants {
        static final String TEXT = "constant";
        static final int NUMBER = 99;
        static String seen;
        static {
            seen = TEXT;
            Out.line("Constants.<clinit> sees", seen);
        }
    }

    static class Bad {
        static int value = fail();
        static int fail() {
            Out.line("Bad.<clinit> runs");
            if (value == 0)
                throw new IllegalStateException("bad init");
            return 1;
        }
        static void use() {
            Out.line("Bad.use");
        }
    }

    static class BadError {
        static {
            if (true)
                throw new Error("error passes unchanged");
        }
        static int x;
    }

    static class SelfReader {
        static int a = 5;
        static int b = a * 2;
        static int c = readBack();
        static int readBack() {
            return a + b;
        }
    }

    static class Counter {
        static int created;
        Counter() {
            created++;
        }
        static {
            Out.line("Counter.<clinit>");
        }
    }

    static int trace(String text, int v) {
        Out.line(text);
        return v;
    }

    public static void main(String[] args) {
        Out.line("main starts");
        Derived.touch();
        Out.line("derivedValue", Derived.derivedValue);
        Out.line("baseValue", Base.baseValue);
        Out.line("new Implementer");
        new Implementer();
        Out.line("Implementer.own", Implementer.own);
        Out.line("MARK", Marker.MARK);
        Out.line("Constants.TEXT", Constants.seen);
        Out.line("identity", Constants.seen == "constant");
        for (int k = 0; k < 3; k++) {
            try {
                Bad.use();
            } catch (Throwable t) {
                Out.type("Bad", t);
            }
        }
        try {
            Out.line("BadError.x", BadError.x);
        } catch (Throwable t) {
            Out.exc("BadError", t);
        }
        try {
            Out.line("BadError.x", BadError.x);
        } catch (Throwable t) {
            Out.type("BadError again", t);
        }
        Out.line("SelfReader.c", SelfReader.c);
        Out.line("before new Counter");
        new Counter();
        new Counter();
        Out.line("Counter.created", Counter.created);
    }
}
