// When classes and interfaces get initialised: through a subclass's
// reference to an inherited static, class literals, Class.forName, arrays,
// interface fields that are not constants, and an initialiser that reads
// a static of a class still being initialised.
class Trace {
    static final StringBuilder LOG = new StringBuilder();

    static int mark(String what, int v) {
        LOG.append(what).append(' ');
        return v;
    }

    static String take() {
        String s = LOG.toString();
        LOG.setLength(0);
        return s;
    }
}

class Super {
    static int inherited = Trace.mark("Super", 10);
}

class Sub extends Super {
    static int own = Trace.mark("Sub", 20);
}

interface Config {
    int CONSTANT = 5;
    int COMPUTED = Trace.mark("Config", 6);
}

class UsesConfig implements Config {
    static int x = Trace.mark("UsesConfig", 1);
}

class Named {
    static {
        Trace.mark("Named", 0);
    }
}

class Cycle1 {
    static int a = Trace.mark("Cycle1.a", 1);
    static int fromOther = Cycle2.b;
    static int c = Trace.mark("Cycle1.c", 3);
}

class Cycle2 {
    static int b = Trace.mark("Cycle2.b sees c=" + Cycle1.c, 2);
}

class Holder {
    static final Holder INSTANCE = new Holder();
    static final long STAMP = Trace.mark("Holder.STAMP", 77);
    static int counter = 100;
    final long seen;
    final int countSeen;

    Holder() {
        seen = STAMP;
        countSeen = counter;
        counter++;
    }
}

public class LazyInit {
    public static void main(String[] args) throws Exception {
        System.out.println(Sub.inherited + " | " + Trace.take());
        System.out.println(Sub.own + " | " + Trace.take());
        System.out.println(Config.CONSTANT + " | " + Trace.take());
        System.out.println(UsesConfig.x + " | " + Trace.take());
        System.out.println(Config.COMPUTED + " | " + Trace.take());
        Class c = Named.class;
        System.out.println(c.getName() + " | " + Trace.take());
        Named[] arr = new Named[3];
        System.out.println(arr.length + " | " + Trace.take());
        Class.forName("Named");
        System.out.println("forName | " + Trace.take());
        Class.forName("Named");
        System.out.println("again | " + Trace.take());
        System.out.println(Cycle1.fromOther + " " + Cycle1.c + " | " + Trace.take());
        System.out.println(Holder.INSTANCE.seen + " " + Holder.INSTANCE.countSeen + " " + Holder.counter + " " + Holder.STAMP + " | " + Trace.take());
        try {
            Class.forName("NoSuchClassAnywhere");
        } catch (ClassNotFoundException e) {
            System.out.println("not found " + e.getMessage());
        }
        Object made = Class.forName("Named").newInstance();
        System.out.println(made.getClass().getName() + " " + (made instanceof Named));
    }
}
