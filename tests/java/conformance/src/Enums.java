// Enums with fields, constructors, methods and constant bodies, switched
// on, compared, listed; plus switches on ints, chars and strings.
enum Dir {
    NORTH(0, -1), EAST(1, 0), SOUTH(0, 1), WEST(-1, 0);

    final int dx, dy;

    Dir(int dx, int dy) {
        this.dx = dx;
        this.dy = dy;
    }

    Dir turnRight() {
        return values()[(ordinal() + 1) % values().length];
    }

    Dir opposite() {
        switch (this) {
            case NORTH: return SOUTH;
            case SOUTH: return NORTH;
            case EAST: return WEST;
            default: return EAST;
        }
    }
}

enum Piece {
    PAWN(1) {
        String move() { return "forward"; }
    },
    KNIGHT(3) {
        String move() { return "L-shape"; }
    },
    QUEEN(9) {
        String move() { return "any"; }
        public String toString() { return "Queen!"; }
    };

    private final int value;

    Piece(int value) {
        this.value = value;
    }

    int value() {
        return value;
    }

    abstract String move();
}

enum Empty {
}

public class Enums {
    enum Level { EASY, HARD }

    static String grade(int score) {
        switch (score / 10) {
            case 10:
            case 9: return "A";
            case 8: return "B";
            case 7: return "C";
            case -1: return "negative";
            default: return "F";
        }
    }

    static int sparse(int k) {
        switch (k) {
            case -1000000: return 1;
            case 7: return 2;
            case 1 << 20: return 3;
            case Integer.MAX_VALUE: return 4;
            case Integer.MIN_VALUE: return 5;
            default: return 0;
        }
    }

    static String command(String s) {
        switch (s) {
            case "up": return "U";
            case "down": return "D";
            case "Aa": return "collide1";
            case "BB": return "collide2";
            default: return "?" + s;
        }
    }

    static int keyCode(char c) {
        int r;
        switch (c) {
            case '2': r = 1; break;
            case '4': r = 2; break;
            case '6': r = 3;
            case '8': r = 4; break;
            case '*': r = 5; break;
            default: r = -1;
        }
        return r;
    }

    public static void main(String[] args) {
        int x = 0, y = 0;
        Dir d = Dir.NORTH;
        String path = "FFRFFRFLF";
        for (char c : path.toCharArray()) {
            if (c == 'F') { x += d.dx; y += d.dy; }
            else if (c == 'R') d = d.turnRight();
            else d = d.opposite().turnRight();
        }
        System.out.println("at " + x + "," + y + " facing " + d + " ord " + d.ordinal());
        for (Dir e : Dir.values())
            System.out.print(e.name() + ":" + e.opposite() + ":" + e.compareTo(Dir.EAST) + " ");
        System.out.println();
        System.out.println(Dir.valueOf("WEST") + " " + (Dir.valueOf("EAST") == Dir.EAST) + " " + Piece.valueOf("QUEEN").move() + " " + Enum.valueOf(Dir.class, "SOUTH").dy + " " + Dir.SOUTH.equals(Dir.SOUTH) + " " + Dir.class.getName() + " " + Dir.NORTH.getDeclaringClass().getName());
        String[] tries = { "UP", "north", "", null };
        for (String t : tries) {
            try {
                System.out.println(Dir.valueOf(t));
            } catch (IllegalArgumentException e) {
                System.out.println("no " + t + ": " + e.getMessage());
            } catch (NullPointerException e) {
                System.out.println("null name: " + e.getMessage());
            }
        }
        try {
            System.out.println(Level.valueOf("HARD").ordinal() + " " + Level.valueOf("MEDIUM"));
        } catch (IllegalArgumentException e) {
            System.out.println(e.getMessage());
        }
        try {
            Enum.valueOf((Class) Enums.class, "X");
        } catch (IllegalArgumentException e) {
            System.out.println("not an enum type");
        }
        int total = 0;
        for (Piece p : Piece.values()) {
            total += p.value();
            System.out.println(p + " " + p.name() + " " + p.move() + " " + p.ordinal() + " " + (p.getDeclaringClass() == Piece.class));
        }
        System.out.println("total " + total + " empty " + Empty.values().length);
        Dir[] copy = Dir.values();
        copy[0] = null;
        System.out.println(Dir.values()[0] + " " + (Dir.values() != Dir.values()));
        for (int s = -5; s <= 105; s += 15) System.out.print(grade(s));
        System.out.println();
        int[] ks = { -1000000, 7, 1 << 20, Integer.MAX_VALUE, Integer.MIN_VALUE, 8, 0 };
        for (int k : ks) System.out.print(sparse(k));
        System.out.println();
        String[] cmds = { "up", "down", "Aa", "BB", "left", "" };
        for (String c : cmds) System.out.print(command(c) + " ");
        System.out.println();
        for (char c : "2468*#".toCharArray()) System.out.print(keyCode(c) + " ");
        System.out.println();
        java.util.HashMap visits = new java.util.HashMap();
        for (Dir e : Dir.values()) visits.put(e, e.dx * 10 + e.dy);
        System.out.println(visits.get(Dir.WEST) + " " + visits.size() + " " + visits.containsKey(Dir.NORTH));
        Object o = Piece.KNIGHT;
        System.out.println((o instanceof Enum) + " " + (o instanceof Comparable) + " " + ((Enum) o).name() + " " + Piece.QUEEN.getClass().getSuperclass().getName() + " " + Piece.PAWN.getDeclaringClass().getName());
    }
}
