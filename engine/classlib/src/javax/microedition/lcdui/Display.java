package javax.microedition.lcdui;

import java.util.Hashtable;
import java.util.Vector;
import javax.microedition.media.AudioPlayer;
import javax.microedition.midlet.MIDlet;
import zrv.vm.Events;
import zrv.vm.Midp;

// The one display of the game: which Displayable is current (alerts
// included), the serial calls, and the loop that takes host events on the
// thread "main".
public class Display {
    static final long SLEEP_SERIAL_MS = 15;
    // A hidden game is painted at most this often.
    static final long HIDDEN_PAINT_MS = 450;

    public static final int LIST_ELEMENT = 1;
    public static final int CHOICE_GROUP_ELEMENT = 2;
    public static final int ALERT = 3;
    public static final int COLOR_BACKGROUND = 0;
    public static final int COLOR_FOREGROUND = 1;
    public static final int COLOR_HIGHLIGHTED_BACKGROUND = 2;
    public static final int COLOR_HIGHLIGHTED_FOREGROUND = 3;
    public static final int COLOR_BORDER = 4;
    public static final int COLOR_HIGHLIGHTED_BORDER = 5;

    private static final int[] COLORS = { 0xFFFFFF, 0, 0x2563EB, 0xFFFFFF, 0x888888, 0x1D46D8 };

    private static Display instance;
    private static boolean initialised;
    // The host draws the high-level screens itself.
    static boolean nativeUi;
    static int width;
    static int height;
    static Displayable current;
    // Which Displayable was current when each held key went down.
    static final Hashtable pressedOn = new Hashtable();
    static boolean repaintPending;
    static long lastPaintMs;
    static final Vector serial = new Vector();

    private Display() {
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

    static void init() {
        if (initialised)
            return;
        initialised = true;
        nativeUi = "1".equals(System.getProperty("zrv.ui.native"));
        width = Midp.screenWidth();
        height = Midp.screenHeight();
    }

    // A change to d shows when d is on the screen.
    static void changed(Displayable d) {
        if (d != null && d == current)
            requestRepaint();
    }

    static void requestRepaint() {
        if (repaintPending)
            return;
        repaintPending = true;
        Events.post(Events.REPAINT, 0, 0);
    }

    static void dismissAlert(Alert alert) {
        if (alert != current)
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
        }
        current = d;
        if (d != prev) {
            ScreenUi.reset();
            d.notifySize();
            Midp.screenChanged(kindOf(d), d.getTitle());
            if (nativeUi && !(d instanceof Screen))
                Midp.uiPublish(null);
            if (d instanceof Alert)
                armAlertTimer((Alert) d);
        }
        requestRepaint();
    }

    // An alert offering at most one command of its own goes by itself; a
    // later showing or dismissal makes this timer's call do nothing.
    static void armAlertTimer(final Alert alert) {
        final int timeout = alert.getTimeout();
        if (timeout == Alert.FOREVER || timeout <= 0 || alert.userCommands().size() >= 2)
            return;
        final int token = ++alert.shown;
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

    static void paintNow() {
        repaintPending = false;
        lastPaintMs = System.currentTimeMillis();
        init();
        Displayable d = current;
        try {
            if (d instanceof Screen && nativeUi)
                ScreenUi.publish((Screen) d);
        } catch (Throwable t) {
            t.printStackTrace();
        }
    }

    static void runLater(Runnable r) {
        synchronized (serial) {
            serial.addElement(r);
        }
        Events.post(Events.SERIAL, 0, 0);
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
        int a = event[1];
        Screen screen = current instanceof Screen ? (Screen) current : null;
        switch (event[0]) {
        case Events.KEY_PRESSED:
            if (current != null)
                pressedOn.put(new Integer(a), current);
            if (screen != null)
                ScreenUi.key(screen, a, false);
            break;
        case Events.KEY_RELEASED:
            pressedOn.remove(new Integer(a));
            break;
        case Events.KEY_REPEATED:
            // Only a key that went down on this same screen repeats on it.
            if (screen != null && pressedOn.get(new Integer(a)) == screen)
                ScreenUi.key(screen, a, true);
            break;
        case Events.POINTER_PRESSED:
        case Events.POINTER_DRAGGED:
        case Events.POINTER_RELEASED:
            if (screen != null)
                ScreenUi.pointer(screen, event[0], a, event[2]);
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
        case Events.THEME:
            if (screen != null)
                requestRepaint();
            break;
        case Events.UI_ACTION:
            if (screen != null)
                ScreenUi.action(screen, a, event[2], event[3]);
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
