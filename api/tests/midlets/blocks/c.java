// The board: 10 x 20 cells, each 0 (empty) or a colour index 1..7, and the
// falling piece (kind, rotation, column, row).
class c {
    static final int W = 10;
    static final int H = 20;
    // Each piece as four rotations of four cells, packed as 4 x 4 bit masks.
    static final int[][] P = {
        { 0x0F00, 0x2222, 0x00F0, 0x4444 }, // I
        { 0x0660, 0x0660, 0x0660, 0x0660 }, // O
        { 0x0E40, 0x4C40, 0x4E00, 0x4640 }, // T
        { 0x06C0, 0x4620, 0x06C0, 0x4620 }, // S
        { 0x0C60, 0x2640, 0x0C60, 0x2640 }, // Z
        { 0x0E80, 0xC440, 0x2E00, 0x4460 }, // L
        { 0x0E20, 0x44C0, 0x8E00, 0x6440 }, // J
    };
    static final String N = "IOTSZLJ";

    final int[] a = new int[W * H];
    int k, r, x, y;
    int s; // seed of the piece sequence
    int n; // pieces spawned
    int l; // lines cleared
    int p; // score

    c(int seed) {
        s = seed;
    }

    // The next piece kind of a fixed pseudo-random sequence.
    int d() {
        s = s * 1103515245 + 12345;
        return ((s >>> 16) & 0x7FFF) % 7;
    }

    boolean e(int kind, int rot, int px, int py) {
        int m = P[kind][rot & 3];
        for (int i = 0; i < 16; i++) {
            if ((m & (0x8000 >>> i)) == 0)
                continue;
            int cx = px + i % 4;
            int cy = py + i / 4;
            if (cx < 0 || cx >= W || cy >= H)
                return false;
            if (cy >= 0 && a[cy * W + cx] != 0)
                return false;
        }
        return true;
    }

    boolean f() {
        k = d();
        r = 0;
        x = 3;
        y = -1;
        n++;
        return e(k, r, x, y);
    }

    boolean g(int dx, int dy, int dr) {
        if (!e(k, r + dr, x + dx, y + dy))
            return false;
        x += dx;
        y += dy;
        r = (r + dr) & 3;
        return true;
    }

    // Fixes the piece in the board and answers the rows it completed.
    int h() {
        int m = P[k][r];
        for (int i = 0; i < 16; i++) {
            if ((m & (0x8000 >>> i)) != 0 && y + i / 4 >= 0)
                a[(y + i / 4) * W + x + i % 4] = k + 1;
        }
        int full = 0;
        for (int row = 0; row < H; row++) {
            boolean all = true;
            for (int col = 0; col < W; col++)
                all &= a[row * W + col] != 0;
            if (all)
                full |= 1 << row;
        }
        return full;
    }

    void i(int full) {
        int cleared = 0;
        for (int row = H - 1; row >= 0; row--) {
            if ((full & (1 << row)) != 0) {
                cleared++;
                continue;
            }
            if (cleared > 0)
                System.arraycopy(a, row * W, a, (row + cleared) * W, W);
        }
        for (int j = 0; j < cleared * W; j++)
            a[j] = 0;
        l += cleared;
        p += cleared == 0 ? 0 : cleared == 1 ? 100 : cleared == 2 ? 300 : cleared == 3 ? 500 : 800;
    }
}
