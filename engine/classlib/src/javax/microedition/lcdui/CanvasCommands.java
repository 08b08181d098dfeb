package javax.microedition.lcdui;

import java.util.Hashtable;
import zrv.vm.Events;
import zrv.vm.Midp;

// The commands a game adds to a Canvas that is not in full-screen mode, on
// two soft keys and the options menu, as a phone offers them: the same
// rules, menu and labels as on a high-level screen (ScreenUi). The soft keys
// and every key while the menu is open choose among the commands; all other
// keys reach the game. The engine draws the soft-key bar below the game's
// part of the screen, or, with host drawing, describes it for the host,
// which draws it under the game and answers with host actions. A canvas
// without commands, or in full-screen mode, has the whole screen and every
// key. Event-loop thread only, like ScreenUi.
final class CanvasCommands {
    // Key codes whose press the commands took, so that their repeats and
    // release go there too and the game never sees half a key.
    private static final Hashtable taken = new Hashtable();
    // A pointer press the commands took.
    private static boolean pointerTaken;

    private CanvasCommands() {
    }

    static boolean shown(Canvas canvas) {
        return !canvas.fullScreen && !canvas.commands.isEmpty();
    }

    // The rows of the screen the engine's soft-key bar takes from the game.
    static int barHeight(Canvas canvas) {
        if (Display.nativeUi || !shown(canvas))
            return 0;
        return ScreenUi.softHeight(Display.width, Display.height);
    }

    private static void prepare(Canvas canvas) {
        ScreenUi.metrics(canvas, Display.width, Display.height);
        ScreenUi.softkeys(canvas);
    }

    // A key event of the canvas; true when the commands took it.
    static boolean key(Canvas canvas, int kind, int code) {
        Integer k = new Integer(code);
        if (kind != Events.KEY_PRESSED) {
            if (kind == Events.KEY_RELEASED)
                return taken.remove(k) != null;
            return taken.containsKey(k);
        }
        boolean soft = code == ScreenUi.KEY_SOFT_LEFT || code == ScreenUi.KEY_SOFT_RIGHT;
        if (!shown(canvas) || !(soft || ScreenUi.menuOpen))
            return false;
        taken.put(k, k);
        prepare(canvas);
        if (code == ScreenUi.KEY_SOFT_LEFT)
            ScreenUi.softLeft(canvas);
        else if (code == ScreenUi.KEY_SOFT_RIGHT)
            ScreenUi.softRight(canvas);
        else
            ScreenUi.menuKey(canvas, code);
        Display.requestRepaint();
        return true;
    }

    // A pointer event on the engine's drawing: a tap on the bar works its
    // soft key (left or right half), a tap while the menu is open chooses
    // the row under it or closes the menu. True when the commands took it.
    static boolean pointer(Canvas canvas, int kind, int x, int y) {
        if (kind == Events.POINTER_PRESSED) {
            int bar = barHeight(canvas);
            pointerTaken = bar > 0 && (ScreenUi.menuOpen || y >= Display.height - bar);
            return pointerTaken;
        }
        if (!pointerTaken)
            return false;
        if (kind == Events.POINTER_RELEASED) {
            pointerTaken = false;
            prepare(canvas);
            tap(canvas, x, y);
            Display.requestRepaint();
        }
        return true;
    }

    private static void tap(Canvas canvas, int x, int y) {
        if (y >= ScreenUi.H - ScreenUi.softH) {
            if (x < ScreenUi.W / 2)
                ScreenUi.softLeft(canvas);
            else
                ScreenUi.softRight(canvas);
            return;
        }
        if (!ScreenUi.menuOpen)
            return;
        int[] box = ScreenUi.menuBox();
        if (x >= box[0] && x < box[0] + box[2] && y >= box[1] && y < box[1] + box[3]) {
            int i = (y - box[1] - ScreenUi.menuInset() + ScreenUi.menuScroll) / ScreenUi.menuRowH();
            if (i >= 0 && i < ScreenUi.menu.size()) {
                ScreenUi.menuFocus = i;
                ScreenUi.chooseMenu(canvas, i);
            }
        } else {
            ScreenUi.closeMenu();
        }
    }

    // A host action on the canvas's soft keys or menu.
    static void action(Canvas canvas, int kind, int index) {
        if (!shown(canvas))
            return;
        prepare(canvas);
        if (kind == HostScreen.UI_SOFT) {
            if (index == 0)
                ScreenUi.softLeft(canvas);
            else if (index == 1)
                ScreenUi.softRight(canvas);
        } else if (kind == HostScreen.UI_MENU) {
            if (index >= 0 && ScreenUi.menu != null && index < ScreenUi.menu.size() && ScreenUi.menuOpen) {
                ScreenUi.menuFocus = index;
                ScreenUi.chooseMenu(canvas, index);
            } else {
                ScreenUi.closeMenu();
            }
        }
        Display.requestRepaint();
    }

    // After the game painted: the engine's bar and menu over the screen, or
    // the description for the host (withdrawn when there is nothing to offer).
    static void paint(Canvas canvas, Graphics g, int width, int height) {
        if (Display.nativeUi) {
            Midp.uiPublish(shown(canvas) ? HostScreen.describeCanvas(canvas) : null);
            return;
        }
        if (!shown(canvas))
            return;
        ScreenUi.palette();
        ScreenUi.metrics(canvas, width, height);
        ScreenUi.softkeys(canvas);
        g.reset();
        if (ScreenUi.menuOpen && ScreenUi.menu != null)
            ScreenPaint.menu(g);
        ScreenPaint.softKeyBar(canvas, g);
    }
}
