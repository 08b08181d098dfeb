package javax.microedition.lcdui;

import java.util.Hashtable;
import java.util.Vector;
import javax.microedition.media.AudioPlayer;
import javax.microedition.midlet.MIDlet;
import zrv.vm.Events;
import zrv.vm.Midp;

// The one display of the game: which Displayable is current, the screen
// image every paint fills and flushes to the engine, the serial calls, the
// host's screen size, and the loop that takes host events on the thread
// "main". All state is static: one machine runs one game.
//
// Game threads may call in at any time; painting and replacing the screen
// image hold paintLock, the serial queue its own monitor.
public class Display {
    public static final int LIST_ELEMENT = 1;
    public static final int CHOICE_GROUP_ELEMENT = 2;
    public static final int ALERT = 3;
    public static final int COLOR_BACKGROUND = 0;
    public static final int COLOR_FOREGROUND = 1;
    public static final int COLOR_HIGHLIGHTED_BACKGROUND = 2;
    public static final int COLOR_HIGHLIGHTED_FOREGROUND = 3;
    public static final int COLOR_BORDER = 4;
    public static final int COLOR_HIGHLIGHTED_BORDER = 5;

    // A hidden game sleeps this long before each serial call.
    static final long SLEEP_SERIAL_MS = 15;
    // A hidden game is painted at most this often.
    static final long HIDDEN_PAINT_MS = 450;

    private static final int[] COLORS = { 0xFFFFFF, 0, 0x2563EB, 0xFFFFFF, 0x888888, 0x1D46D8 };

    private static Display instance;
    // The host draws the high-level screens itself.
    static boolean nativeUi;
    static int width;
    static int height;
    // The size the host last asked for; 0 until the first resize.
    static int hostWidth;
    static int hostHeight;
    static Displayable current;
    // Key code to the Displayable that was current when the key went down.
    static final Hashtable pressedOn = new Hashtable();
    static Image screen;
    static Graphics screenGraphics;
    static final Object paintLock = new Object();
    static boolean repaintPending;
    static final Vector serial = new Vector();
    static long lastPaintMs;

    private Display() {
    }

    // Shows an alert for its timeout, unless it waits for an answer. The
    // token ties the timer to this showing: a dismissal or a new showing
    // changes shown, and the stale timer then does nothing.
    static void armAlertTimer(final Alert alert) {
        final int timeout = alert.getTimeout();
        if (timeout == Alert.FOREVER || timeout <= 0 || alert.userCommands().size() >= 2)
            return;
        final int token = alert.shown + 1;
        alert.shown = token;
        new Thread() {
            public void run() {
                try {
                    Thread.sleep(timeout);
                } catch (InterruptedException e) {
                    return;
                }
                runLater(new Runnable() {
                    public void run() {
                        if (current == alert && alert.shown == token)
                            alert.timedOut();
                    }
                });
            }
        }.start();
    }

    public static Display getDisplay(MIDlet midlet) {
        if (instance == null) {
            init();
            instance = new Display();
        }
        return instance;
    }

    public Displayable getCurrent() {
        return current;
    }

    public void setCurrent(Displayable d) {
        Midp.slotCheck();
        if (d != null)
            show(d, null);
    }

    public void setCurrent(Alert alert, Displayable next) {
        if (alert == null || next == null)
            throw new NullPointerException();
        if (next instanceof Alert)
            throw new IllegalArgumentException();
        show(alert, next);
    }

    public void setCurrentItem(Item item) {
        if (item == null)
            throw new NullPointerException();
        Form form = item.owner;
        if (form == null)
            throw new IllegalStateException();
        form.focusItem = item;
        form.focusElem = -1;
        if (item instanceof ChoiceGroup && ((ChoiceGroup) item).type != Choice.POPUP)
            form.focusElem = Math.max(0, ((ChoiceGroup) item).getSelectedIndex());
        show(form, null);
    }

    public void callSerially(Runnable r) {
        runLater(r);
    }

    public boolean vibrate(int duration) {
        return true;
    }

    public boolean flashBacklight(int duration) {
        return true;
    }

    public boolean isColor() {
        return true;
    }

    public int numColors() {
        return 16777216;
    }

    public int numAlphaLevels() {
        return 256;
    }

    public int getBorderStyle(boolean highlighted) {
        return 0;
    }

    public int getBestImageWidth(int imageType) {
        return 0;
    }

    public int getBestImageHeight(int imageType) {
        return 0;
    }

    public int getColor(int colorSpecifier) {
        return colorSpecifier >= 0 && colorSpecifier < COLORS.length ? COLORS[colorSpecifier] : 0;
    }

    // The screen image at the machine's screen size, made once.
    static void init() {
        if (screen != null)
            return;
        nativeUi = "1".equals(System.getProperty("zrv.ui.native"));
        width = Midp.screenWidth();
        height = Midp.screenHeight();
        newScreenImage();
    }

    // Opaque white, like any new mutable image. A machine started without a
    // screen size (0 x 0) gets an empty image rather than an exception.
    private static void newScreenImage() {
        int[] px = new int[Math.max(width, 0) * Math.max(height, 0)];
        for (int i = 0; i < px.length; i++)
            px[i] = 0xFFFFFFFF;
        screen = Image.raw(width, height, px, true);
        screenGraphics = new Graphics(px, width, height);
    }

    static void changed(Displayable d) {
        if (d != null && d == current)
            requestRepaint();
    }

    static void runLater(Runnable r) {
        synchronized (serial) {
            serial.addElement(r);
        }
        Events.post(Events.SERIAL, 0, 0);
    }

    static void requestRepaint() {
        if (repaintPending)
            return;
        repaintPending = true;
        Events.post(Events.REPAINT, 0, 0);
    }

    // Paints at once on the calling thread when a repaint is outstanding.
    static void serviceRepaints() {
        if (repaintPending && !Midp.sleeping())
            paintNow();
    }

    static void dismissAlert(Alert alert) {
        if (current != alert)
            return;
        alert.shown++;
        if (alert.next != null)
            show(alert.next, null);
    }

    // The screen kinds the engine is told of.
    static int kindOf(Displayable d) {
        if (d instanceof Form)
            return 1;
        if (d instanceof TextBox)
            return 2;
        if (d instanceof Alert)
            return 3;
        if (d instanceof Screen)
            return 4;
        return 0;
    }

    static void loop() {
        int[] event = new int[4];
        for (;;) {
            Events.next(event);
            try {
                dispatch(event);
            } catch (Throwable t) {
                t.printStackTrace();
            }
        }
    }

    static void dispatch(int[] event) {
        int kind = event[0];
        int a = event[1];
        int b = event[2];
        Displayable d = current;
        Canvas canvas = d instanceof Canvas ? (Canvas) d : null;
        Screen high = d instanceof Screen ? (Screen) d : null;
        switch (kind) {
        case Events.KEY_PRESSED:
            if (d != null)
                pressedOn.put(new Integer(a), d);
            if (canvas != null) {
                if (!CanvasCommands.key(canvas, kind, a) && canvas.gameKey(a, true))
                    canvas.keyPressed(a);
            } else if (high != null) {
                ScreenUi.key(high, a, false);
            }
            break;
        case Events.KEY_RELEASED:
            pressedOn.remove(new Integer(a));
            if (canvas != null && !CanvasCommands.key(canvas, kind, a) && canvas.gameKey(a, false))
                canvas.keyReleased(a);
            break;
        case Events.KEY_REPEATED:
            if (canvas != null) {
                if (CanvasCommands.key(canvas, kind, a))
                    break;
                if (!canvas.suppressGameKeys || canvas.getGameAction(a) == 0)
                    canvas.keyRepeated(a);
            } else if (high != null && pressedOn.get(new Integer(a)) == high) {
                ScreenUi.key(high, a, true);
            }
            break;
        case Events.POINTER_PRESSED:
        case Events.POINTER_DRAGGED:
        case Events.POINTER_RELEASED:
            if (canvas != null) {
                if (!CanvasCommands.pointer(canvas, kind, a, b))
                    pointer(canvas, kind, a, b);
            } else if (high != null)
                ScreenUi.pointer(high, kind, a, b);
            break;
        case Events.SHOW:
            if (canvas != null)
                canvas.showNotify();
            requestRepaint();
            break;
        case Events.HIDE:
            if (canvas != null)
                canvas.hideNotify();
            break;
        case Events.REPAINT:
            if (repaintPending && !(Midp.sleeping() && System.currentTimeMillis() - lastPaintMs < HIDDEN_PAINT_MS))
                paintNow();
            break;
        case Events.SERIAL:
            runSerial();
            break;
        case Events.COMMAND:
            runCommand(a);
            break;
        case Events.SIZE_CHANGED:
            resize(a, b);
            break;
        case Events.THEME:
            if (high != null)
                requestRepaint();
            break;
        case Events.UI_ACTION:
            if (high != null)
                ScreenUi.action(high, a, b, event[3]);
            else if (canvas != null)
                CanvasCommands.action(canvas, a, b);
            break;
        case Events.AUDIO_END:
            AudioPlayer.ended(a);
            break;
        default:
            break;
        }
    }

    // The host chose the current Displayable's command number a.
    static void runCommand(int a) {
        Displayable d = current;
        if (d == null || d.listener == null || a < 0 || a >= d.commands.size())
            return;
        d.listener.commandAction((Command) d.commands.elementAt(a), d);
    }

    private static void pointer(Canvas canvas, int kind, int x, int y) {
        if (kind == Events.POINTER_PRESSED)
            canvas.pointerPressed(x, y);
        else if (kind == Events.POINTER_DRAGGED)
            canvas.pointerDragged(x, y);
        else
            canvas.pointerReleased(x, y);
    }

    // Paints the current Displayable into the screen image and flushes it;
    // a paint that throws still flushes what it drew.
    static void paintNow() {
        synchronized (paintLock) {
            repaintPending = false;
            lastPaintMs = System.currentTimeMillis();
            init();
            Graphics g = screenGraphics;
            g.reset();
            Displayable d = current;
            try {
                if (d instanceof Canvas) {
                    paintCanvas((Canvas) d, g);
                } else if (d instanceof Screen) {
                    // The host draws over the backdrop from the published
                    // description; without it the library draws the screen.
                    Screen s = (Screen) d;
                    if (nativeUi) {
                        ScreenUi.publish(s);
                        ScreenUi.backdrop(s, g, width, height);
                    } else {
                        ScreenUi.paint(s, g, width, height);
                    }
                } else {
                    g.setColor(0);
                    g.fillRect(0, 0, width, height);
                }
            } catch (Throwable t) {
                t.printStackTrace();
            }
            Midp.flush(screen.pixels, width, height);
        }
    }

    // The game paints the part of the screen its commands leave it; their
    // soft keys are drawn over what it painted beyond, or described for the
    // host, which draws them under the game. A paint that throws still
    // gets them.
    private static void paintCanvas(Canvas canvas, Graphics g) {
        canvas.notifySize();
        int bar = CanvasCommands.barHeight(canvas);
        if (bar > 0)
            g.setClip(0, 0, width, height - bar);
        try {
            canvas.paint(g);
        } finally {
            CanvasCommands.paint(canvas, g, width, height);
        }
    }

    static void show(Displayable d, Displayable next) {
        Displayable prev = current;
        if (d instanceof Alert && d != prev) {
            Alert alert = (Alert) d;
            if (next != null)
                alert.next = next;
            else if (prev instanceof Alert)
                alert.next = ((Alert) prev).next;
            else
                alert.next = prev;
            alert.scroll = 0;
            synchronized (paintLock) {
                init();
                int[] copy = new int[screen.pixels.length];
                System.arraycopy(screen.pixels, 0, copy, 0, copy.length);
                alert.bg = copy;
                alert.bgW = width;
                alert.bgH = height;
            }
        }
        current = d;
        if (d != prev) {
            ScreenUi.reset();
            if (prev instanceof Canvas)
                notifyCanvas((Canvas) prev, false);
            fitScreen(d);
            d.notifySize();
            if (d instanceof Canvas)
                notifyCanvas((Canvas) d, true);
            Midp.screenChanged(kindOf(d), d.getTitle());
            if (nativeUi && !(d instanceof Screen))
                Midp.uiPublish(null);
            if (d instanceof Alert)
                armAlertTimer((Alert) d);
        }
        requestRepaint();
    }

    // A game's showNotify or hideNotify that throws must not leave the
    // switch of screens half done.
    private static void notifyCanvas(Canvas canvas, boolean shown) {
        try {
            if (shown)
                canvas.showNotify();
            else
                canvas.hideNotify();
        } catch (Throwable t) {
            t.printStackTrace();
        }
    }

    static void resize(int w, int h) {
        init();
        if (w <= 0 || h <= 0)
            return;
        hostWidth = w;
        hostHeight = h;
        if (current == null)
            setScreen(w, h);
        else
            fitScreen(current);
    }

    // Every Displayable follows the host's size: the machine has one screen
    // size, which getWidth and getHeight answer and the frame has. A canvas
    // that only reads its size while painting learns of a change this way
    // as well as one with its own sizeChanged.
    static void fitScreen(Displayable d) {
        if (hostWidth <= 0 || hostHeight <= 0 || (hostWidth == width && hostHeight == height))
            return;
        setScreen(hostWidth, hostHeight);
        d.notifySize();
    }

    static void setScreen(int w, int h) {
        if (w == width && h == height)
            return;
        synchronized (paintLock) {
            width = w;
            height = h;
            newScreenImage();
        }
        requestRepaint();
    }

    // One call per SERIAL event; a hidden game is slowed down between them.
    static void runSerial() {
        Runnable call;
        synchronized (serial) {
            if (serial.isEmpty())
                return;
            call = (Runnable) serial.elementAt(0);
            serial.removeElementAt(0);
        }
        if (Midp.sleeping()) {
            try {
                Thread.sleep(SLEEP_SERIAL_MS);
            } catch (InterruptedException ignored) {
            }
        }
        call.run();
    }
}
