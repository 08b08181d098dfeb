// Hierarchies whose member lookup the VM tests check.
package fx;

interface HasSpeed { int speed = 7; }
class BaseSpeed { int speed; }
class PicksSpeed extends BaseSpeed implements HasSpeed { }

interface Mover { void move(); }
abstract class AbstractMover implements Mover { }
class ConcreteMover extends AbstractMover { public void move() { } }

class Runner { void run() { } }
abstract class AbstractRunner extends Runner { abstract void run(); }

class Secretive { private void secret() { } }
class WithStatic { static void helper() { } }

interface Named { String name(); }
interface Tagged { int tag(); }
abstract class TwoFaces implements Named, Tagged { }

class Layout { int a; long b; }
class SubLayout extends Layout {
    static int s0;
    int c;
    static final int FIVE = 5;
    static final String TEXT = "t";
    static final long BIG = 1L << 40;
    static final double HALF = 0.5;
}
