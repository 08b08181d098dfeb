// Static and instance initialisation order across a class hierarchy,
// lazy class initialisation, constant folding and initialiser failures.
class Log {
    static StringBuilder out = new StringBuilder();

    static int note(String s, int v) {
        out.append(s).append(' ');
        return v;
    }
}

class Parent {
    static int ps = Log.note("Parent.static-field", 1);
    int pf = Log.note("Parent.field", 2);

    static {
        Log.note("Parent.static-block", 0);
    }

    {
        Log.note("Parent.instance-block", 0);
    }

    Parent() {
        Log.note("Parent()", 0);
        hook();
    }

    void hook() {
        Log.note("Parent.hook", 0);
    }
}

class Child extends Parent {
    static int cs = Log.note("Child.static-field", 3);
    int cf = Log.note("Child.field", 4);
    String label = "set";

    static {
        Log.note("Child.static-block", 0);
    }

    Child() {
        this(0);
        Log.note("Child()", 0);
    }

    Child(int x) {
        super();
        Log.note("Child(int) cf=" + cf, 0);
    }

    void hook() {
        Log.note("Child.hook cf=" + cf + " label=" + label, 0);
    }
}

class Lazy {
    static final int CONST = 42;
    static final String NAME = "lazy";
    static int counter = Log.note("Lazy.init", 7);

    static void touch() {
        Log.note("Lazy.touch", 0);
    }
}

class Broken {
    static int value = compute();

    static int compute() {
        Log.note("Broken.compute", 0);
        int[] a = new int[1];
        return a[3];
    }
}


class Singleton {
    static final Singleton INSTANCE = new Singleton();
    static int count = 5;
    static int later;
    int seen;

    Singleton() {
        seen = count;
        count++;
        later++;
    }
}

public class InitOrder {
    static {
        Log.note("InitOrder.static", 0);
    }

    public static void main(String[] args) {
        Log.note("main", 0);
        System.out.println(Log.out);
        Log.out.setLength(0);
        new Child();
        System.out.println(Log.out);
        Log.out.setLength(0);
        new Child(5);
        System.out.println(Log.out);
        Log.out.setLength(0);
        int k = Lazy.CONST;
        String n = Lazy.NAME;
        Log.note("after-constants " + k + n, 0);
        Lazy.touch();
        Log.note("counter=" + Lazy.counter, 0);
        System.out.println(Log.out);
        Log.out.setLength(0);
        Parent[] arr = new Child[2];
        Log.note("array made " + arr.length, 0);
        System.out.println(Log.out);
        Log.out.setLength(0);
        for (int i = 0; i < 2; i++) {
            try {
                System.out.println("value " + Broken.value);
            } catch (ExceptionInInitializerError e) {
                System.out.println("EIIE");
            } catch (NoClassDefFoundError e) {
                System.out.println("NCDFE");
            }
        }
        System.out.println(Log.out);
        System.out.println("singleton " + Singleton.INSTANCE.seen + " " + Singleton.count + " " + Singleton.later);
    }
}
