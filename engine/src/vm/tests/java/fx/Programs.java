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
