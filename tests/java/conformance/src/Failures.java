// Exceptions the way game code uses them: custom types with causes,
// nested try/finally, rethrow, finally overriding returns, and the
// runtime exceptions the machine raises itself.
class GameException extends Exception {
    final int code;

    GameException(String msg, int code) {
        super(msg);
        this.code = code;
    }

    GameException(String msg, Throwable cause) {
        super(msg, cause);
        this.code = -1;
    }
}

class LevelMissing extends GameException {
    LevelMissing(int level) {
        super("level " + level + " missing", 404);
    }
}

public class Failures {
    static StringBuilder trail = new StringBuilder();


    static int finallyWins() {
        try {
            return 1;
        } finally {
            return 2;
        }
    }

    static int finallyRuns() {
        int x = 10;
        try {
            return x;
        } finally {
            x = 20;
            trail.append("finally-ran x=").append(x).append(' ');
        }
    }


    static int swallow() {
        try {
            throw new IllegalStateException("lost");
        } finally {
            return -1;
        }
    }

    static void load(int level) throws GameException {
        if (level > 3) throw new LevelMissing(level);
        if (level < 0) throw new GameException("negative", 400);
        trail.append("loaded").append(level).append(' ');
    }

    static int depth(int n) {
        try {
            try {
                if (n == 0) throw new RuntimeException("bottom");
                return depth(n - 1) + 1;
            } finally {
                trail.append('f').append(n);
            }
        } catch (RuntimeException e) {
            trail.append('c').append(n);
            if (n < 2) throw e;
            return 100;
        }
    }

    static String loops() {
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < 5; i++) {
            try {
                if (i == 1) continue;
                if (i == 3) break;
                sb.append("body").append(i);
            } finally {
                sb.append("[fin").append(i).append(']');
            }
        }
        return sb.toString();
    }

    public static void main(String[] args) {
        System.out.println(finallyWins() + " " + finallyRuns() + " " + swallow() + " " + trail);
        trail.setLength(0);
        for (int lv = -1; lv <= 5; lv += 2) {
            try {
                load(lv);
            } catch (LevelMissing e) {
                trail.append("missing(").append(e.getMessage()).append(',').append(e.code).append(") ");
            } catch (GameException e) {
                trail.append("game(").append(e.getMessage()).append(',').append(e.code).append(") ");
            } finally {
                trail.append("| ");
            }
        }
        System.out.println(trail);
        trail.setLength(0);
        System.out.println(depth(4) + " " + trail);
        trail.setLength(0);
        try {
            depth(1);
        } catch (RuntimeException e) {
            System.out.println("escaped " + e.getMessage() + " " + trail);
        }
        System.out.println(loops());
        try {
            try {
                Object o = null;
                o.toString();
            } catch (NullPointerException e) {
                throw new GameException("wrapped", e);
            }
        } catch (GameException e) {
            System.out.println(e.getMessage() + " cause=" + e.getCause().getClass().getName() + " code=" + e.code);
        }
        Throwable t = new GameException("outer", new IllegalArgumentException("inner"));
        System.out.println(t + " | " + t.getCause() + " | " + new RuntimeException() + " | " + new RuntimeException((String) null) + " | " + new Exception(new Error("e")).getMessage());
        String[] kinds = { "div", "ldiv", "mod", "cast", "npe-field", "npe-array", "npe-call", "nfe", "nfe2", "negarr", "sioobe", "ok" };
        int zero = 0;
        long lzero = 0;
        for (String k : kinds) {
            try {
                if (k.equals("div")) System.out.println(1 / zero);
                else if (k.equals("ldiv")) System.out.println(1L / lzero);
                else if (k.equals("mod")) System.out.println(5 % zero);
                else if (k.equals("cast")) { Object o = Integer.valueOf(1); System.out.println((String) o); }
                else if (k.equals("npe-field")) { GameException g = null; System.out.println(g.code); }
                else if (k.equals("npe-array")) { int[] a = null; System.out.println(a.length); }
                else if (k.equals("npe-call")) { String s = null; System.out.println(s.length()); }
                else if (k.equals("nfe")) System.out.println(Integer.parseInt("12a"));
                else if (k.equals("nfe2")) System.out.println(Integer.parseInt(""));
                else if (k.equals("negarr")) System.out.println(new int[zero - 5].length);
                else if (k.equals("sioobe")) System.out.println("abc".substring(2, 1));
                else System.out.println("ok " + (5.0 / zero) + " " + (5 % 3));
            } catch (ArithmeticException e) {
                System.out.println(k + ": " + e);
            } catch (RuntimeException e) {
                System.out.println(k + ": " + e.getClass().getName());
            }
        }
        try {
            throw new Error("custom error");
        } catch (Throwable e) {
            System.out.println("caught " + e + " " + (e instanceof Exception));
        }
        int attempts = 0;
        while (true) {
            try {
                attempts++;
                if (attempts < 3) throw new IllegalStateException("retry " + attempts);
                System.out.println("succeeded after " + attempts);
                break;
            } catch (IllegalStateException e) {
                System.out.println(e.getMessage());
            }
        }
        try {
            rethrow();
        } catch (Exception e) {
            System.out.println("rethrown " + e.getMessage());
        }
        StackOverflowError so = null;
        try {
            recurse(0);
        } catch (StackOverflowError e) {
            so = e;
        }
        System.out.println("stack overflow caught " + (so != null));
    }

    static int recurse(int n) {
        return recurse(n + 1) + 1;
    }

    static void rethrow() throws Exception {
        try {
            throw new Exception("first");
        } catch (Exception e) {
            trail.setLength(0);
            throw e;
        } finally {
            System.out.println("rethrow finally");
        }
    }
}
