import java.util.Timer;
import java.util.TimerTask;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.midlet.MIDlet;

// A scrolling shooter driven by a java.util.Timer: stars scroll, five waves
// of one enemy each come down a lane, the ship fires on its own and moves a
// lane per LEFT or RIGHT. The stage ends at a fixed tick. The world is drawn
// into an off-screen image on the timer thread and shown by paint.
public class Shooter extends MIDlet {
    private Field field;
    private Timer timer;

    protected void startApp() {
        if (field != null)
            return;
        field = new Field(this);
        Display.getDisplay(this).setCurrent(field);
        timer = new Timer();
        timer.schedule(new TimerTask() {
            public void run() {
                if (!field.tick())
                    cancel();
            }
        }, 0, 20);
        // A vendor API that only some phones have: never called here, so
        // its class is never looked up.
        if (getAppProperty("Vendor-Light") != null)
            com.siemens.mp.game.Light.setLightOn();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        if (timer != null)
            timer.cancel();
    }
}

class Field extends Canvas {
    static final int LANES = 6;
    static final int[] WAVE_LANES = { 4, 1, 5, 0, 2 };
    static final int END_TICK = 360;

    private final Image back;
    private final Graphics bg;
    private Image sprite;
    private int tick;
    private int lane = 2;
    private int score;
    private int lives = 3;
    // The enemy of each wave: y (below -100 before it comes), hit points,
    // ticks left of its explosion.
    private final int[] enemyY = new int[WAVE_LANES.length];
    private final int[] enemyHp = new int[WAVE_LANES.length];
    private final int[] boom = new int[WAVE_LANES.length];
    // Bullets: lane and y, y < -20 for a free slot.
    private final int[] bulletLane = new int[16];
    private final int[] bulletY = new int[16];
    private boolean over;

    Field(MIDlet midlet) {
        back = Image.createImage(240, 320);
        bg = back.getGraphics();
        try {
            sprite = Image.createImage("/sprite.png");
        } catch (java.io.IOException e) {
            System.out.println("no sprite " + e.getMessage());
        }
        for (int i = 0; i < enemyY.length; i++)
            enemyY[i] = -1000;
        for (int i = 0; i < bulletY.length; i++)
            bulletY[i] = -100;
    }

    // One step of the world; false once the stage is over.
    synchronized boolean tick() {
        tick++;
        for (int k = 0; k < WAVE_LANES.length; k++) {
            if (tick == 30 + 50 * k) {
                enemyY[k] = -16;
                enemyHp[k] = 3;
                System.out.println("wave " + k + " lane " + WAVE_LANES[k]);
            }
            if (enemyHp[k] > 0) {
                enemyY[k]++;
                if (enemyY[k] >= 280) {
                    enemyHp[k] = 0;
                    lives--;
                    System.out.println("escaped " + k);
                }
            }
            if (boom[k] > 0)
                boom[k]--;
        }
        if (tick % 6 == 0)
            fire();
        moveBullets();
        if (tick == END_TICK) {
            over = true;
            System.out.println("stage clear score " + score + " lives " + lives);
        }
        draw();
        repaint();
        return !over;
    }

    private void fire() {
        for (int i = 0; i < bulletY.length; i++) {
            if (bulletY[i] < -20) {
                bulletLane[i] = lane;
                bulletY[i] = 284;
                return;
            }
        }
    }

    private void moveBullets() {
        for (int i = 0; i < bulletY.length; i++) {
            if (bulletY[i] < -20)
                continue;
            bulletY[i] -= 8;
            for (int k = 0; k < WAVE_LANES.length; k++) {
                if (enemyHp[k] > 0 && WAVE_LANES[k] == bulletLane[i] && bulletY[i] <= enemyY[k] + 16
                        && bulletY[i] >= enemyY[k] - 8) {
                    bulletY[i] = -100;
                    if (--enemyHp[k] == 0) {
                        boom[k] = 10;
                        score += 100;
                        System.out.println("kill " + k);
                    }
                    break;
                }
            }
        }
    }

    private void draw() {
        Graphics g = bg;
        g.setColor(0x000010);
        g.fillRect(0, 0, 240, 320);
        for (int s = 0; s < 40; s++) {
            int x = (s * 97) % 240;
            int y = ((s * 53) + tick * (1 + s % 3)) % 320;
            g.setColor(s % 3 == 0 ? 0xFFFFFF : 0x7986CB);
            g.fillRect(x, y, 1 + s % 2, 1 + s % 2);
        }
        for (int k = 0; k < WAVE_LANES.length; k++) {
            int cx = 20 + 40 * WAVE_LANES[k];
            if (enemyHp[k] > 0 && sprite != null)
                g.drawRegion(sprite, 0, 0, 16, 24, Turn.ROT180, cx, enemyY[k], Graphics.TOP | Graphics.HCENTER);
            if (boom[k] > 0) {
                int r = 22 - 2 * boom[k];
                g.setColor(0xFFB300);
                g.fillArc(cx - r, enemyY[k] + 8 - r, 2 * r, 2 * r, 0, 360);
            }
        }
        g.setColor(0xFFF176);
        for (int i = 0; i < bulletY.length; i++) {
            if (bulletY[i] >= -20)
                g.fillRect(20 + 40 * bulletLane[i] - 1, bulletY[i], 3, 6);
        }
        if (sprite != null)
            g.drawRegion(sprite, 0, 0, 16, 24, Turn.ROT270, 20 + 40 * lane, 314, Graphics.BOTTOM | Graphics.HCENTER);
        g.setColor(0xFFFFFF);
        g.setFont(Font.getFont(Font.FACE_SYSTEM, Font.STYLE_BOLD, Font.SIZE_SMALL));
        g.drawString("ĐIỂM " + score, 4, 2, Graphics.TOP | Graphics.LEFT);
        g.drawString("MẠNG " + lives, 236, 2, Graphics.TOP | Graphics.RIGHT);
        if (over) {
            g.setFont(Font.getFont(Font.FACE_SYSTEM, Font.STYLE_BOLD, Font.SIZE_LARGE));
            g.drawString("XONG MÀN", 120, 160, Graphics.BASELINE | Graphics.HCENTER);
        }
    }

    protected synchronized void paint(Graphics g) {
        g.drawImage(back, 0, 0, Graphics.TOP | Graphics.LEFT);
    }

    protected void keyPressed(int keyCode) {
        int action = getGameAction(keyCode);
        synchronized (this) {
            if (over)
                return;
            if (action == LEFT && lane > 0)
                lane--;
            else if (action == RIGHT && lane < LANES - 1)
                lane++;
            else
                return;
            System.out.println("ship " + lane);
        }
    }
}

// The transform numbers of javax.microedition.lcdui.game.Sprite, written out
// as games compiled against MIDP 1.0 libraries did.
class Turn {
    static final int ROT180 = 3;
    static final int ROT270 = 6;
}
