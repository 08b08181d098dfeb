package javax.microedition.lcdui;

// A screen the game paints itself and that takes keys and the pointer. The
// display loop calls the handlers on the thread "main"; the game actions
// held and pressed since GameCanvas last asked are kept here as bits (one
// per action) for getKeyStates.
public abstract class Canvas extends Displayable {
    public static final int UP = 1;
    public static final int DOWN = 6;
    public static final int LEFT = 2;
    public static final int RIGHT = 5;
    public static final int FIRE = 8;
    public static final int GAME_A = 9;
    public static final int GAME_B = 10;
    public static final int GAME_C = 11;
    public static final int GAME_D = 12;
    public static final int KEY_NUM0 = 48;
    public static final int KEY_NUM1 = 49;
    public static final int KEY_NUM2 = 50;
    public static final int KEY_NUM3 = 51;
    public static final int KEY_NUM4 = 52;
    public static final int KEY_NUM5 = 53;
    public static final int KEY_NUM6 = 54;
    public static final int KEY_NUM7 = 55;
    public static final int KEY_NUM8 = 56;
    public static final int KEY_NUM9 = 57;
    public static final int KEY_STAR = 42;
    public static final int KEY_POUND = 35;

    // One bit (1 << action) per game action held down.
    int keyStates;
    // Bits of the actions pressed since the last getKeyStates, so that a
    // press and release between two reads is still seen once.
    int keyLatch;
    // A GameCanvas that asked for it gets no key events for game actions.
    boolean suppressGameKeys;
    // The game asked for the whole screen: its commands get no soft keys.
    boolean fullScreen;

    protected Canvas() {
    }

    protected abstract void paint(Graphics g);

    protected void keyPressed(int keyCode) {
    }

    protected void keyReleased(int keyCode) {
    }

    protected void keyRepeated(int keyCode) {
    }

    protected void pointerPressed(int x, int y) {
    }

    protected void pointerReleased(int x, int y) {
    }

    protected void pointerDragged(int x, int y) {
    }

    protected void showNotify() {
    }

    protected void hideNotify() {
    }

    // The area is not kept: the whole screen is painted every time.
    public final void repaint() {
        if (Display.current == this)
            Display.requestRepaint();
    }

    public final void repaint(int x, int y, int w, int h) {
        repaint();
    }

    public final void serviceRepaints() {
        if (Display.current == this)
            Display.serviceRepaints();
    }

    public boolean hasPointerEvents() {
        return true;
    }

    public boolean hasPointerMotionEvents() {
        return true;
    }

    public boolean hasRepeatEvents() {
        return true;
    }

    public boolean isDoubleBuffered() {
        return true;
    }

    // In full-screen mode every key goes to the game; otherwise its commands,
    // if it has any, sit on the soft keys as on a high-level screen.
    public void setFullScreenMode(boolean mode) {
        if (fullScreen == mode)
            return;
        fullScreen = mode;
        Display.changed(this);
    }

    int shownHeight() {
        return Display.height - CanvasCommands.barHeight(this);
    }

    public int getGameAction(int keyCode) {
        switch (keyCode) {
        case -1:
        case KEY_NUM2:
            return UP;
        case -2:
        case KEY_NUM8:
            return DOWN;
        case -3:
        case KEY_NUM4:
            return LEFT;
        case -4:
        case KEY_NUM6:
            return RIGHT;
        case -5:
        case KEY_NUM5:
            return FIRE;
        case KEY_NUM1:
            return GAME_A;
        case KEY_NUM3:
            return GAME_B;
        case KEY_NUM7:
            return GAME_C;
        case KEY_NUM9:
            return GAME_D;
        default:
            return 0;
        }
    }

    public int getKeyCode(int gameAction) {
        switch (gameAction) {
        case UP:
            return -1;
        case DOWN:
            return -2;
        case LEFT:
            return -3;
        case RIGHT:
            return -4;
        case FIRE:
            return -5;
        case GAME_A:
            return KEY_NUM1;
        case GAME_B:
            return KEY_NUM3;
        case GAME_C:
            return KEY_NUM7;
        case GAME_D:
            return KEY_NUM9;
        default:
            throw new IllegalArgumentException();
        }
    }

    public String getKeyName(int keyCode) {
        switch (keyCode) {
        case -1:
            return "Up";
        case -2:
            return "Down";
        case -3:
            return "Left";
        case -4:
            return "Right";
        case -5:
            return "Select";
        case -6:
            return "Soft1";
        case -7:
            return "Soft2";
        case -8:
            return "Clear";
        default:
            if (keyCode > 0)
                return String.valueOf((char) keyCode);
            return String.valueOf(keyCode);
        }
    }

    // Records a game action's key going down or up; false when the key's
    // event must not reach the game's handler.
    boolean gameKey(int keyCode, boolean pressed) {
        int action;
        try {
            action = getGameAction(keyCode);
        } catch (Throwable t) {
            action = 0;
        }
        if (action < 1 || action > 30)
            return true;
        int bit = 1 << action;
        if (pressed) {
            keyStates |= bit;
            keyLatch |= bit;
        } else {
            keyStates &= ~bit;
        }
        return !suppressGameKeys;
    }
}
