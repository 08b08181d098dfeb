import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;

// The canvas and its game thread: gravity every 25 ticks of 20 ms, a pause
// of 20 ticks before each new piece, full rows flashing for 12 ticks, and
// after the last piece a curtain that closes over the board's top rows.
class b extends Canvas implements Runnable {
    static final int LAST = 14;
    // The curtain closes over the top rows only, so the final stack shows.
    static final int CURTAIN = 12;
    static final int[] C = { 0x000000, 0x00BCD4, 0xFDD835, 0x8E24AA, 0x43A047, 0xE53935, 0xFB8C00, 0x1E88E5 };

    final a m;
    final c d = new c(20250);
    volatile boolean a = true;
    int t; // ticks
    int w; // ticks until the next piece; -1 while one falls
    int f; // rows flashing, and for how many more ticks
    int fl;
    int e = -1; // curtain row, -1 before the end
    int q; // paints

    b(a midlet) {
        m = midlet;
        w = 20;
    }

    public void run() {
        while (a) {
            synchronized (d) {
                j();
            }
            repaint();
            serviceRepaints();
            try {
                Thread.sleep(20);
            } catch (InterruptedException x) {
                return;
            }
        }
    }

    // One tick of the game.
    void j() {
        t++;
        if (fl > 0) {
            if (--fl == 0) {
                d.i(f);
                f = 0;
                System.out.println("lines " + d.l + " score " + d.p);
            }
            return;
        }
        if (e >= 0) {
            if (e < CURTAIN && t % 3 == 0)
                e++;
            if (e == CURTAIN) {
                e++;
                System.out.println("curtain closed; paints at least " + (q >= 300));
            }
            return;
        }
        if (w > 0) {
            if (--w == 0) {
                if (d.n == LAST) {
                    e = 0;
                    System.out.println("game over " + d.p);
                } else if (d.f()) {
                    w = -1;
                    System.out.println("spawn " + d.n + " " + c.N.charAt(d.k));
                } else {
                    e = 0;
                    System.out.println("topped out " + d.p);
                }
            }
            return;
        }
        if (t % 25 == 0 && !d.g(0, 1, 0))
            k();
    }

    // The piece has landed.
    void k() {
        f = d.h();
        fl = f != 0 ? 12 : 0;
        w = 20;
        System.out.println("lock " + d.n + " at " + d.x + "," + d.y + " r" + d.r);
    }

    protected void keyPressed(int code) {
        synchronized (d) {
            if (w != -1 || fl > 0 || e >= 0)
                return;
            switch (getGameAction(code)) {
            case LEFT:
                d.g(-1, 0, 0);
                break;
            case RIGHT:
                d.g(1, 0, 0);
                break;
            case UP:
                d.g(0, 0, 1);
                break;
            case DOWN:
                if (!d.g(0, 1, 0))
                    k();
                break;
            case FIRE:
                while (d.g(0, 1, 0))
                    ;
                k();
                break;
            default:
                break;
            }
        }
    }

    protected void paint(Graphics g) {
        q++;
        synchronized (d) {
            g.setColor(0x101820);
            g.fillRect(0, 0, getWidth(), getHeight());
            int ox = 10, oy = 40, s = 12;
            g.setColor(0x37474F);
            g.drawRect(ox - 1, oy - 1, c.W * s + 1, c.H * s + 1);
            for (int i = 0; i < c.W * c.H; i++) {
                int v = d.a[i];
                int row = i / c.W;
                if (v == 0)
                    continue;
                boolean flash = (f & (1 << row)) != 0 && (fl / 3) % 2 == 0;
                g.setColor(flash ? 0xFFFFFF : C[v]);
                g.fillRect(ox + (i % c.W) * s, oy + row * s, s - 1, s - 1);
            }
            if (w == -1 && e < 0) {
                int mask = c.P[d.k][d.r];
                g.setColor(C[d.k + 1]);
                for (int i = 0; i < 16; i++) {
                    int row = d.y + i / 4;
                    if ((mask & (0x8000 >>> i)) != 0 && row >= 0)
                        g.fillRect(ox + (d.x + i % 4) * s, oy + row * s, s - 1, s - 1);
                }
            }
            if (e > 0) {
                g.setColor(0x455A64);
                g.fillRect(ox, oy, c.W * s, Math.min(e, CURTAIN) * s);
            }
            g.setColor(0xFFFFFF);
            Font f1 = Font.getFont(Font.FACE_MONOSPACE, Font.STYLE_BOLD, Font.SIZE_MEDIUM);
            g.setFont(f1);
            g.drawString("KHỐI", 120, 8, Graphics.TOP | Graphics.HCENTER);
            g.setFont(Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL));
            g.drawString("Điểm", 140, 48, Graphics.TOP | Graphics.LEFT);
            g.drawString(String.valueOf(d.p), 230, 66, Graphics.TOP | Graphics.RIGHT);
            g.drawString("Hàng", 140, 90, Graphics.TOP | Graphics.LEFT);
            g.drawString(String.valueOf(d.l), 230, 108, Graphics.TOP | Graphics.RIGHT);
            if (e > CURTAIN) {
                g.setFont(Font.getFont(Font.FACE_SYSTEM, Font.STYLE_BOLD, Font.SIZE_LARGE));
                g.drawString("HẾT", 70, 160, Graphics.BASELINE | Graphics.HCENTER);
            }
        }
    }
}
