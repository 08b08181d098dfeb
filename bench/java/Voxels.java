// A fixed-point voxel ray caster, the frame loop of a block-world game: a
// height and colour map marched column by column, front to back, into an
// int[] frame through small static helpers (map lookup, fixed-point
// multiply, shading, fog), in 16.16 fixed point as games for phones without
// a floating-point unit wrote it.
public class Voxels {
    static final int MAP_BITS = 8;
    static final int MAP = 1 << MAP_BITS;
    static final int WIDTH = 240;
    static final int HEIGHT = 320;
    static final int STEPS = 96;
    static final int ONE = 1 << 16;

    static final int[] height = new int[MAP * MAP];
    static final int[] colour = new int[MAP * MAP];
    static final int[] frame = new int[WIDTH * HEIGHT];
    // sin and cos of 1024 angles in 16.16, from an integer rotation so that
    // every machine builds the same table.
    static final int[] sine = new int[1024];
    static final int[] cosine = new int[1024];
    static int seed = 12345;

    static int random() {
        seed = seed * 1103515245 + 12345;
        return (seed >>> 8) & 0xFFFF;
    }

    static int fmul(int a, int b) {
        return (int) (((long) a * b) >> 16);
    }

    static int cell(int x, int y) {
        return (((y >> 16) & (MAP - 1)) << MAP_BITS) | ((x >> 16) & (MAP - 1));
    }

    static int channel(int rgb, int shift, int light) {
        return (((rgb >> shift) & 0xFF) * light) >> 8;
    }

    static int shade(int rgb, int light) {
        return (channel(rgb, 16, light) << 16) | (channel(rgb, 8, light) << 8) | channel(rgb, 0, light);
    }

    static int fog(int rgb, int distance) {
        int keep = 256 - (distance * 256) / (STEPS + 16);
        int sky = 0x8098C0;
        int mixed = shade(rgb, keep) + shade(sky, 256 - keep);
        return mixed | 0xFF000000;
    }

    static void makeTables() {
        // A rotation by 2 pi / 1024 per step: c' = c - s*k, s' = s + c'*k.
        int c = ONE << 8, s = 0;
        final int k = 1608; // 2 pi / 1024 in 24.8 of the 16.16 unit
        for (int i = 0; i < 1024; i++) {
            cosine[i] = c >> 8;
            sine[i] = s >> 8;
            c -= (int) (((long) s * k) >> 16);
            s += (int) (((long) c * k) >> 16);
        }
    }

    static void makeMap() {
        for (int i = 0; i < MAP * MAP; i++) {
            height[i] = random() & 0xFF;
        }
        // Smooth into hills: each pass averages every cell with its neighbours.
        int[] next = new int[MAP * MAP];
        for (int pass = 0; pass < 4; pass++) {
            for (int y = 0; y < MAP; y++) {
                for (int x = 0; x < MAP; x++) {
                    int sum = 0;
                    for (int d = -1; d <= 1; d++) {
                        sum += height[(((y + d) & (MAP - 1)) << MAP_BITS) | x];
                        sum += height[(y << MAP_BITS) | ((x + d) & (MAP - 1))];
                    }
                    next[(y << MAP_BITS) | x] = sum / 6;
                }
            }
            System.arraycopy(next, 0, height, 0, MAP * MAP);
        }
        for (int i = 0; i < MAP * MAP; i++) {
            int h = height[i];
            int green = 60 + h / 2;
            int red = h > 150 ? h : 40;
            colour[i] = (red << 16) | (green << 8) | (h / 4);
        }
    }

    static void render(int camX, int camY, int angle, int camHeight, int horizon) {
        for (int x = 0; x < WIDTH; x++) {
            int a = (angle + (x - WIDTH / 2) / 2) & 1023;
            int dx = cosine[a];
            int dy = sine[a];
            int px = camX, py = camY;
            int lowest = HEIGHT;
            for (int step = 1; step <= STEPS && lowest > 0; step++) {
                px += dx;
                py += dy;
                int c = cell(px, py);
                int h = height[c];
                int top = horizon + ((camHeight - h) * 120) / step;
                if (top < 0) {
                    top = 0;
                }
                if (top < lowest) {
                    int light = 128 + (h - height[cell(px - dx, py - dy)]) * 8;
                    light = light < 32 ? 32 : light > 256 ? 256 : light;
                    int rgb = fog(shade(colour[c], light), step);
                    for (int y = top; y < lowest; y++) {
                        frame[y * WIDTH + x] = rgb;
                    }
                    lowest = top;
                }
            }
            for (int y = 0; y < lowest; y++) {
                frame[y * WIDTH + x] = 0xFF8098C0 + y;
            }
        }
    }

    public static void main(String[] args) {
        int frames = args.length > 0 ? Integer.parseInt(args[0]) : 80;
        makeTables();
        makeMap();
        long check = 0;
        int camX = 128 * ONE, camY = 128 * ONE, angle = 0;
        for (int f = 0; f < frames; f++) {
            camX += fmul(cosine[angle], 3 * ONE);
            camY += fmul(sine[angle], 3 * ONE);
            angle = (angle + 5) & 1023;
            int ground = height[cell(camX, camY)];
            render(camX, camY, angle, ground + 40, 100);
            long sum = 0;
            for (int i = 0; i < WIDTH * HEIGHT; i += 7) {
                sum = sum * 31 + frame[i];
            }
            check = check * 1000003 + sum;
        }
        System.out.println("checksum " + check);
    }
}
