// 2D pixel blending on int[], as a game renderer draws: sprites with an
// alpha channel blended into a 240x320 frame buffer, then a fade pass.
public class Blend {
    public static void main(String[] args) {
        int frames = args.length > 0 ? Integer.parseInt(args[0]) : 250;
        final int w = 240, h = 320;
        int[] screen = new int[w * h];
        int[] sprite = new int[32 * 32];
        for (int i = 0; i < sprite.length; i++) {
            int a = (i * 7) & 0xff;
            sprite[i] = (a << 24) | ((i * 13) & 0xff) << 16 | ((i * 29) & 0xff) << 8 | (i & 0xff);
        }
        for (int f = 0; f < frames; f++) {
            for (int s = 0; s < 40; s++) {
                int ox = (s * 37 + f * 3) % (w - 32);
                int oy = (s * 53 + f * 5) % (h - 32);
                for (int y = 0; y < 32; y++) {
                    int row = (oy + y) * w + ox;
                    int srow = y * 32;
                    for (int x = 0; x < 32; x++) {
                        int src = sprite[srow + x];
                        int alpha = src >>> 24;
                        if (alpha == 0) {
                            continue;
                        }
                        int dst = screen[row + x];
                        int inv = 255 - alpha;
                        int rb = (((src & 0xff00ff) * alpha + (dst & 0xff00ff) * inv) >> 8) & 0xff00ff;
                        int g = (((src & 0x00ff00) * alpha + (dst & 0x00ff00) * inv) >> 8) & 0x00ff00;
                        screen[row + x] = 0xff000000 | rb | g;
                    }
                }
            }
            for (int i = 0; i < screen.length; i++) {
                int p = screen[i];
                screen[i] = (p & 0xff000000) | ((p >> 1) & 0x7f7f7f);
            }
        }
        int check = 0;
        for (int i = 0; i < screen.length; i++) {
            check = check * 31 + screen[i];
        }
        System.out.println("checksum " + check);
    }
}
