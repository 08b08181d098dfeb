import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

// A turn-based four-in-a-row game, MIDP 1.0 style: no game thread at all.
// A dropped disc falls one row per serial call (each call queues the next
// with callSerially), and the machine's answer is computed in a serial call
// of its own after the player's disc has landed.
public class Board extends MIDlet {
    protected void startApp() {
        Display display = Display.getDisplay(this);
        if (display.getCurrent() == null) {
            display.setCurrent(new Grid(display));
            System.out.println("started");
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

class Grid extends Canvas implements CommandListener {
    static final int COLS = 7;
    static final int ROWS = 6;
    static final int PLAYER = 1;
    static final int MACHINE = 2;
    static final int CELL = 30;
    static final int LEFT_X = 15;
    static final int TOP_Y = 70;

    private final Display display;
    private final int[] cells = new int[COLS * ROWS];
    private int cursor = 3;
    private int turn = PLAYER;
    private int winner;
    // The disc on its way down: column, row reached, pixels below that row,
    // whose; column -1 when none.
    private int fallCol = -1;
    private int fallRow;
    private int fallPx;
    private int fallWho;
    private int moves;
    private int paints;
    private final Command restart = new Command("Ván mới", Command.SCREEN, 1);

    Grid(Display display) {
        this.display = display;
        addCommand(restart);
        setCommandListener(this);
    }

    public void commandAction(Command c, Displayable d) {
        System.out.println("command " + c.getLabel());
    }

    protected void keyPressed(int keyCode) {
        if (turn != PLAYER || fallCol >= 0 || winner != 0)
            return;
        int action = getGameAction(keyCode);
        if (action == LEFT && cursor > 0) {
            cursor--;
        } else if (action == RIGHT && cursor < COLS - 1) {
            cursor++;
        } else if (action == FIRE && cells[cursor] == 0) {
            System.out.println("player " + cursor);
            drop(cursor, PLAYER);
        }
        repaint();
    }

    private void drop(int col, int who) {
        fallCol = col;
        fallRow = 0;
        fallPx = 0;
        fallWho = who;
        display.callSerially(new Runnable() {
            public void run() {
                if (fallRow + 1 < ROWS && cells[(fallRow + 1) * COLS + fallCol] == 0) {
                    fallPx += 6;
                    if (fallPx == CELL) {
                        fallPx = 0;
                        fallRow++;
                    }
                    repaint();
                    display.callSerially(this);
                    return;
                }
                landed();
            }
        });
    }

    private void landed() {
        cells[fallRow * COLS + fallCol] = fallWho;
        moves++;
        System.out.println("landed " + fallCol + "," + fallRow);
        int who = fallWho;
        if (wins(fallCol, fallRow, who)) {
            winner = who;
            System.out.println((who == PLAYER ? "player" : "machine") + " wins after " + moves);
            System.out.println("paints at least 200 " + (paints >= 200));
        } else if (moves == COLS * ROWS) {
            winner = 3;
            System.out.println("draw");
        }
        fallCol = -1;
        repaint();
        if (winner != 0)
            return;
        if (who == PLAYER) {
            turn = MACHINE;
            display.callSerially(new Runnable() {
                public void run() {
                    int col = choose();
                    System.out.println("machine " + col);
                    drop(col, MACHINE);
                }
            });
        } else {
            turn = PLAYER;
        }
    }

    private int rowFor(int col) {
        for (int r = ROWS - 1; r >= 0; r--)
            if (cells[r * COLS + col] == 0)
                return r;
        return -1;
    }

    // Win if it can, block the player's win, else the first free column of
    // a fixed preference that does not hand the player a win.
    private int choose() {
        int[] order = { 3, 2, 4, 1, 5, 0, 6 };
        for (int pass = 0; pass < 2; pass++) {
            int who = pass == 0 ? MACHINE : PLAYER;
            for (int i = 0; i < COLS; i++) {
                int c = order[i];
                int r = rowFor(c);
                if (r >= 0) {
                    cells[r * COLS + c] = who;
                    boolean w = wins(c, r, who);
                    cells[r * COLS + c] = 0;
                    if (w)
                        return c;
                }
            }
        }
        int fallback = -1;
        for (int i = 0; i < COLS; i++) {
            int c = order[i];
            int r = rowFor(c);
            if (r < 0)
                continue;
            if (fallback < 0)
                fallback = c;
            if (r == 0)
                return c;
            cells[r * COLS + c] = MACHINE;
            int above = r - 1;
            cells[above * COLS + c] = PLAYER;
            boolean gives = wins(c, above, PLAYER);
            cells[above * COLS + c] = 0;
            cells[r * COLS + c] = 0;
            if (!gives)
                return c;
        }
        return fallback;
    }

    private boolean wins(int col, int row, int who) {
        int[][] dirs = { { 1, 0 }, { 0, 1 }, { 1, 1 }, { 1, -1 } };
        for (int d = 0; d < dirs.length; d++) {
            int n = 1;
            for (int s = -1; s <= 1; s += 2) {
                int c = col + s * dirs[d][0];
                int r = row + s * dirs[d][1];
                while (c >= 0 && c < COLS && r >= 0 && r < ROWS && cells[r * COLS + c] == who) {
                    n++;
                    c += s * dirs[d][0];
                    r += s * dirs[d][1];
                }
            }
            if (n >= 4)
                return true;
        }
        return false;
    }

    protected void paint(Graphics g) {
        paints++;
        g.setColor(0xECEFF1);
        g.fillRect(0, 0, getWidth(), getHeight());
        g.setColor(0x1565C0);
        g.fillRoundRect(LEFT_X - 5, TOP_Y - 5, COLS * CELL + 10, ROWS * CELL + 10, 16, 16);
        for (int r = 0; r < ROWS; r++) {
            for (int c = 0; c < COLS; c++) {
                int v = cells[r * COLS + c];
                g.setColor(v == PLAYER ? 0xE53935 : v == MACHINE ? 0xFDD835 : 0xFFFFFF);
                g.fillArc(LEFT_X + c * CELL + 3, TOP_Y + r * CELL + 3, CELL - 6, CELL - 6, 0, 360);
            }
        }
        if (fallCol >= 0) {
            g.setColor(fallWho == PLAYER ? 0xE53935 : 0xFDD835);
            g.fillArc(LEFT_X + fallCol * CELL + 3, TOP_Y + fallRow * CELL + fallPx + 3, CELL - 6, CELL - 6, 0, 360);
        }
        if (winner == 0 && turn == PLAYER && fallCol < 0) {
            g.setColor(0xE53935);
            int x = LEFT_X + cursor * CELL + CELL / 2;
            g.fillTriangle(x - 8, TOP_Y - 24, x + 8, TOP_Y - 24, x, TOP_Y - 10);
        }
        g.setColor(0x263238);
        g.setFont(Font.getFont(Font.FACE_SYSTEM, Font.STYLE_BOLD, Font.SIZE_MEDIUM));
        String status = winner == PLAYER ? "Bạn thắng!" : winner == MACHINE ? "Máy thắng!" : winner == 3 ? "Hòa"
                : turn == PLAYER ? "Lượt bạn" : "Máy nghĩ...";
        g.drawString(status, getWidth() / 2, 20, Graphics.TOP | Graphics.HCENTER);
        g.setFont(Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL));
        g.drawString("Nước " + moves, getWidth() / 2, getHeight() - 4, Graphics.BOTTOM | Graphics.HCENTER);
    }
}
