// Allocation churn with a small live set: short-lived vectors and arrays,
// of which only a ring of 64 stays reachable.
public class Churn {
    static final class Vec {
        int x, y;
        Vec(int x, int y) {
            this.x = x;
            this.y = y;
        }
        Vec plus(Vec o) {
            return new Vec(x + o.x, y + o.y);
        }
    }

    public static void main(String[] args) {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 3000000;
        Vec[] ring = new Vec[64];
        int[][] buffers = new int[16][];
        Vec acc = new Vec(0, 0);
        int check = 0;
        for (int i = 0; i < n; i++) {
            Vec v = new Vec(i & 255, i >> 8);
            acc = acc.plus(v);
            ring[i & 63] = v;
            if ((i & 31) == 0) {
                int[] b = new int[32 + (i & 63)];
                b[b.length - 1] = i;
                buffers[(i >> 5) & 15] = b;
                check += b.length;
            }
            acc.x &= 0xffff;
            acc.y &= 0xffff;
        }
        for (int i = 0; i < ring.length; i++) {
            check = check * 31 + ring[i].x + ring[i].y;
        }
        for (int i = 0; i < buffers.length; i++) {
            check += buffers[i][buffers[i].length - 1];
        }
        System.out.println("checksum " + (check + acc.x + acc.y));
    }
}
