// A mass-spring simulation over float[] arrays, the physics step of a cloth
// or rope in a game: a grid of masses joined by structural and shear
// springs, each spring's length from Math.sqrt, forces gathered per mass,
// then a damped explicit step with gravity, a pinned top row and a floor.
public class Springs {
    static final int SIDE = 24;
    static final int MASSES = SIDE * SIDE;

    static final float[] x = new float[MASSES];
    static final float[] y = new float[MASSES];
    static final float[] vx = new float[MASSES];
    static final float[] vy = new float[MASSES];
    static final float[] fx = new float[MASSES];
    static final float[] fy = new float[MASSES];
    static int[] from;
    static int[] to;
    static float[] rest;
    static int springs;

    static void join(int a, int b) {
        from[springs] = a;
        to[springs] = b;
        float dx = x[b] - x[a], dy = y[b] - y[a];
        rest[springs] = (float) Math.sqrt(dx * dx + dy * dy);
        springs++;
    }

    static void build() {
        for (int r = 0; r < SIDE; r++) {
            for (int c = 0; c < SIDE; c++) {
                x[r * SIDE + c] = c * 10.0f;
                y[r * SIDE + c] = r * 10.0f;
            }
        }
        int most = 4 * MASSES;
        from = new int[most];
        to = new int[most];
        rest = new float[most];
        for (int r = 0; r < SIDE; r++) {
            for (int c = 0; c < SIDE; c++) {
                int i = r * SIDE + c;
                if (c + 1 < SIDE) join(i, i + 1);
                if (r + 1 < SIDE) join(i, i + SIDE);
                if (c + 1 < SIDE && r + 1 < SIDE) join(i, i + SIDE + 1);
                if (c > 0 && r + 1 < SIDE) join(i, i + SIDE - 1);
            }
        }
    }

    static void gatherForces(float stiffness) {
        for (int i = 0; i < MASSES; i++) {
            fx[i] = 0.0f;
            fy[i] = 0.3f;
        }
        for (int s = 0; s < springs; s++) {
            int a = from[s], b = to[s];
            float dx = x[b] - x[a];
            float dy = y[b] - y[a];
            float length = (float) Math.sqrt(dx * dx + dy * dy);
            if (length > 1e-6f) {
                float pull = stiffness * (length - rest[s]) / length;
                float px = dx * pull, py = dy * pull;
                fx[a] += px;
                fy[a] += py;
                fx[b] -= px;
                fy[b] -= py;
            }
        }
    }

    static void integrate(float dt, float damping) {
        for (int i = SIDE; i < MASSES; i++) {
            vx[i] = (vx[i] + fx[i] * dt) * damping;
            vy[i] = (vy[i] + fy[i] * dt) * damping;
            x[i] += vx[i] * dt;
            y[i] += vy[i] * dt;
            if (y[i] > 400.0f) {
                y[i] = 400.0f;
                vy[i] = -vy[i] * 0.5f;
            }
        }
    }

    public static void main(String[] args) {
        int steps = args.length > 0 ? Integer.parseInt(args[0]) : 300;
        build();
        long check = 0;
        for (int t = 0; t < steps; t++) {
            // A gust every 50 steps pushes the cloth sideways.
            if (t % 50 == 0) {
                for (int i = 0; i < MASSES; i++) {
                    vx[i] += (i % 7) * 0.25f;
                }
            }
            for (int sub = 0; sub < 4; sub++) {
                gatherForces(0.8f);
                integrate(0.25f, 0.995f);
            }
            long sum = 0;
            for (int i = 0; i < MASSES; i += 5) {
                sum = sum * 31 + (long) (x[i] * 1000.0f) + (long) (y[i] * 1000.0f);
            }
            check = check * 1000003 + sum;
        }
        System.out.println("checksum " + check);
    }
}
