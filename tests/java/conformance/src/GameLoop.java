// A small game loop: sprites move and bounce on an int[] frame buffer,
// a tile map is drawn, collisions are counted, a checksum of every frame
// is printed, and a fixed-seed generator drives the enemies.
public class GameLoop {
    static final int W = 48, H = 32;
    static int[] pixels = new int[W * H];
    static int seed = 12345;

    static int nextRand(int bound) {
        seed = seed * 1103515245 + 12345;
        return ((seed >>> 16) & 0x7fff) % bound;
    }

    static abstract class Entity {
        int x, y, vx, vy, color;
        boolean alive = true;

        abstract void update(int frame);

        void draw() {
            for (int dy = 0; dy < 3; dy++)
                for (int dx = 0; dx < 3; dx++) plot(x + dx, y + dy, color);
        }

        boolean hits(Entity o) {
            return alive && o.alive && Math.abs(x - o.x) < 3 && Math.abs(y - o.y) < 3;
        }
    }

    static class Ball extends Entity {
        Ball(int x, int y, int vx, int vy, int color) {
            this.x = x; this.y = y; this.vx = vx; this.vy = vy; this.color = color;
        }

        void update(int frame) {
            x += vx;
            y += vy;
            if (x < 0) { x = -x; vx = -vx; }
            if (x > W - 3) { x = 2 * (W - 3) - x; vx = -vx; }
            if (y < 0) { y = -y; vy = -vy; }
            if (y > H - 3) { y = 2 * (H - 3) - y; vy = -vy; }
        }
    }

    static class Chaser extends Entity {
        final Entity target;

        Chaser(Entity target, int color) {
            this.target = target;
            this.x = nextRand(W - 3);
            this.y = nextRand(H - 3);
            this.color = color;
        }

        void update(int frame) {
            if (frame % 2 == 0) return;
            x += Integer.signum(target.x - x);
            y += Integer.signum(target.y - y);
            if (nextRand(4) == 0) x += nextRand(3) - 1;
        }
    }

    static void plot(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < W && y < H) pixels[y * W + x] = c;
    }

    static void blend(int x, int y, int c) {
        if (x < 0 || y < 0 || x >= W || y >= H) return;
        int p = pixels[y * W + x];
        int r = (((p >> 16) & 0xff) + ((c >> 16) & 0xff)) >> 1;
        int g = (((p >> 8) & 0xff) + ((c >> 8) & 0xff)) >> 1;
        int b = ((p & 0xff) + (c & 0xff)) >> 1;
        pixels[y * W + x] = 0xff000000 | (r << 16) | (g << 8) | b;
    }

    static long checksum() {
        long h = 17;
        for (int i = 0; i < pixels.length; i++) h = h * 31 + pixels[i];
        return h;
    }

    static char shade(int p) {
        int lum = ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
        return " .:-=+*#%@".charAt(lum * 9 / 765);
    }

    public static void main(String[] args) {
        int[][] tiles = new int[H / 8][W / 8];
        for (int r = 0; r < tiles.length; r++)
            for (int c = 0; c < tiles[r].length; c++) tiles[r][c] = (r * 3 + c * 5) % 4;
        int[] palette = { 0xff101020, 0xff203040, 0xff304060, 0xff102010 };
        Ball player = new Ball(5, 5, 2, 1, 0xffffff00);
        Entity[] all = { player, new Ball(30, 20, -1, 2, 0xff00ffff), new Chaser(player, 0xffff0000), new Chaser(player, 0xffff8000) };
        int collisions = 0, score = 0;
        for (int frame = 0; frame < 60; frame++) {
            for (int r = 0; r < tiles.length; r++)
                for (int c = 0; c < tiles[r].length; c++) {
                    int col = palette[tiles[r][c]];
                    for (int y = r * 8; y < r * 8 + 8; y++) java.util.Arrays.fill(pixels, y * W + c * 8, y * W + c * 8 + 8, col);
                }
            for (Entity e : all) if (e.alive) e.update(frame);
            for (int i = 0; i < all.length; i++)
                for (int j = i + 1; j < all.length; j++)
                    if (all[i].hits(all[j])) {
                        collisions++;
                        if (all[j] instanceof Chaser && all[i] == player) { all[j].alive = false; score += 100 - frame; }
                    }
            for (Entity e : all) if (e.alive) e.draw();
            for (int i = 0; i < W; i++) blend(i, (frame + i) % H, 0xffffffff);
            if (frame % 10 == 9) {
                System.out.println("frame " + frame + " sum " + checksum() + " player " + player.x + "," + player.y + " collisions " + collisions + " score " + score);
            }
        }
        for (int y = 0; y < H; y += 2) {
            StringBuilder line = new StringBuilder();
            for (int x = 0; x < W; x++) line.append(shade(pixels[y * W + x]));
            System.out.println(line);
        }
        int[] hist = new int[4];
        for (int p : pixels) hist[(p >>> 6) & 3]++;
        System.out.println(java.util.Arrays.toString(hist) + " seed " + seed);
    }
}
