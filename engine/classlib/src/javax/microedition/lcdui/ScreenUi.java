package javax.microedition.lcdui;

import java.util.Vector;
import zrv.vm.Midp;

// Runs the high-level screens: which command sits on which soft key, the
// options menu, the measures every screen is laid out with, and what keys
// and the pointer do on a List, Form, TextBox or Alert. The state is static:
// one display, driven from the event loop only, so nothing here is locked.
// Every entry point first recomputes the measures and the soft keys from the
// screen as it stands, because the game may have changed it from any thread.
final class ScreenUi {
    static final Command MENU = new Command("Menu", Command.SCREEN, 0);
    static final String CHOOSE = "Chọn";
    static final String CLOSE = "Đóng";
    static final String ELLIPSIS = "…";

    // Kinds of laid-out form rows.
    static final int K_LABEL = 0;
    static final int K_STRING = 1;
    static final int K_TEXT = 2;
    static final int K_GAUGE = 3;
    static final int K_CHOICE = 4;
    static final int K_POPUP = 5;
    static final int K_IMAGE = 6;
    static final int K_SPACER = 7;

    // Game actions of keys.
    static final int A_UP = 1;
    static final int A_DOWN = 2;
    static final int A_LEFT = 3;
    static final int A_RIGHT = 4;
    static final int A_FIRE = 5;

    static final int KEY_UP = -1;
    static final int KEY_DOWN = -2;
    static final int KEY_LEFT = -3;
    static final int KEY_RIGHT = -4;
    static final int KEY_FIRE = -5;
    static final int KEY_SOFT_LEFT = -6;
    static final int KEY_SOFT_RIGHT = -7;
    static final int KEY_CLEAR = -8;

    static final int EVENT_POINTER_PRESSED = 4;
    static final int EVENT_POINTER_DRAGGED = 5;
    static final int EVENT_POINTER_RELEASED = 6;

    // A text box's view after typing: its end, clamped when drawn.
    static final int SCROLL_TO_END = 1 << 30;

    // Soft keys and the options menu.
    static Command left;
    static Command right;
    static Vector menuItems;
    static boolean menuOpen;
    // Commands, or the element texts of menuChoice.
    static Vector menu;
    static ChoiceGroup menuChoice;
    static int menuFocus;
    static int menuScroll;

    // Measures of the current screen size.
    static int W;
    static int H;
    static int fh;
    static Font font;
    static Font bold;
    static Font small;
    static Font smallBold;
    static int pad;
    static int titleH;
    static int tickerH;
    static int softH;
    static int top;
    static int bottom;
    static int sbW;
    static int formTotal;

    // The palette of the engine's drawing, light or dark after the host's
    // look; every colour is opaque but the veil.
    static int BG;
    static int TEXT;
    static int MUTED;
    static int TICKER_BG;
    static int SOFT_BG;
    static int SOFT_LINE;
    static int SOFT_TEXT;
    static int PILL_BG;
    static int SEL_BG;
    static int SEL_BORDER;
    static int LINE;
    static int BOX;
    static int BOX_BORDER;
    static int ACCENT;
    static int TRACK;
    static int GAUGE_FILL;
    static int SCROLL;
    static int DIM;

    // The last image id given to the host; ids start at 1.
    static int imageSeq;

    // The pointer gesture in progress.
    static boolean pressed;
    static boolean dragging;
    static int pressX;
    static int pressY;
    static int pressScroll;

    private ScreenUi() {
    }

    // One laid-out row of a form, in form coordinates.
    static final class Row {
        Item item;
        // -2 a label row, the element of a ChoiceGroup element row, else -1.
        int elem;
        int kind;
        int y;
        int h;
        boolean focusable;
        Vector lines;

        Row(Item item, int elem, int kind, int y, int h, boolean focusable, Vector lines) {
            this.item = item;
            this.elem = elem;
            this.kind = kind;
            this.y = y;
            this.h = h;
            this.focusable = focusable;
            this.lines = lines;
        }
    }

    // ---- Commands and soft keys ----

    static boolean negative(Command c) {
        int t = c.type;
        return t == Command.BACK || t == Command.CANCEL || t == Command.STOP || t == Command.EXIT;
    }

    // The screen's commands in the order they compete for the soft keys.
    static Vector candidates(Displayable screen) {
        Vector list;
        if (screen instanceof Alert) {
            list = ((Alert) screen).userCommands();
        } else {
            list = copy(screen.commands);
        }
        if (screen instanceof List) {
            List l = (List) screen;
            if (l.type == Choice.IMPLICIT && l.selectCommand != null)
                list.removeElement(l.selectCommand);
        }
        if (screen instanceof Form) {
            Item focused = ((Form) screen).focusItem;
            if (focused != null && focused.commands != null) {
                for (int i = 0; i < focused.commands.size(); i++) {
                    Object c = focused.commands.elementAt(i);
                    if (!list.contains(c))
                        list.addElement(c);
                }
            }
        }
        // Stable: commands of equal priority keep the order they were added in.
        for (int i = 1; i < list.size(); i++) {
            Command c = (Command) list.elementAt(i);
            int j = i - 1;
            while (j >= 0 && ((Command) list.elementAt(j)).priority > c.priority) {
                list.setElementAt(list.elementAt(j), j + 1);
                j--;
            }
            list.setElementAt(c, j + 1);
        }
        return list;
    }

    static Vector copy(Vector v) {
        Vector out = new Vector(v.size());
        for (int i = 0; i < v.size(); i++)
            out.addElement(v.elementAt(i));
        return out;
    }

    static void softkeys(Displayable screen) {
        Vector all = candidates(screen);
        Command negativeCommand = null;
        Vector rest = new Vector();
        for (int i = 0; i < all.size(); i++) {
            Command c = (Command) all.elementAt(i);
            if (negativeCommand == null && negative(c))
                negativeCommand = c;
            else
                rest.addElement(c);
        }
        right = negativeCommand;
        left = null;
        menuItems = null;
        if (rest.size() == 1) {
            left = (Command) rest.elementAt(0);
        } else if (rest.size() == 2 && negativeCommand == null) {
            left = (Command) rest.elementAt(0);
            right = (Command) rest.elementAt(1);
        } else if (rest.size() >= 2) {
            left = MENU;
            menuItems = rest;
        }
    }

    static boolean empty(String s) {
        return s == null || s.length() == 0;
    }

    static String labelOf(Command c) {
        if (c == null)
            return null;
        if (!empty(c.label))
            return c.label;
        if (!empty(c.longLabel))
            return c.longLabel;
        return "OK";
    }

    static String menuLabel(int i) {
        Object entry = menu.elementAt(i);
        if (entry instanceof Command) {
            Command c = (Command) entry;
            return empty(c.longLabel) ? labelOf(c) : c.longLabel;
        }
        return (String) entry;
    }

    static String centerLabel(Displayable screen) {
        if (screen instanceof List) {
            List l = (List) screen;
            if (l.size() == 0)
                return null;
            if (l.type == Choice.IMPLICIT)
                return l.selectCommand != null ? CHOOSE : null;
            return CHOOSE;
        }
        if (screen instanceof Form) {
            Item focused = ((Form) screen).focusItem;
            if (focused instanceof ChoiceGroup)
                return CHOOSE;
            if (focused != null && focused.hasCommands())
                return focused.defaultCommand != null ? labelOf(focused.defaultCommand) : CHOOSE;
            return null;
        }
        if (screen instanceof Alert)
            return ((Alert) screen).userCommands().isEmpty() ? "OK" : null;
        return null;
    }

    // The labels shown on the left soft key, the right one and the centre.
    static String[] softLabels(Displayable screen) {
        if (menuOpen)
            return new String[] { CHOOSE, CLOSE, null };
        return new String[] { labelOf(left), labelOf(right), centerLabel(screen) };
    }

    // ---- The options menu and command delivery ----

    static void openMenu(Vector entries, ChoiceGroup choice) {
        if (entries == null || entries.isEmpty())
            return;
        menu = entries;
        menuChoice = choice;
        menuFocus = choice != null ? Math.max(0, choice.getSelectedIndex()) : 0;
        menuScroll = 0;
        menuOpen = true;
    }

    static void closeMenu() {
        menuOpen = false;
        menuChoice = null;
    }

    static void chooseMenu(Displayable screen, int i) {
        if (menu == null || i < 0 || i >= menu.size())
            return;
        ChoiceGroup choice = menuChoice;
        Object entry = menu.elementAt(i);
        closeMenu();
        if (choice != null) {
            if (i < choice.size()) {
                choice.setSelectedIndex(i, true);
                fireState(choice);
            }
            return;
        }
        execute(screen, (Command) entry);
    }

    static void execute(Displayable screen, Command c) {
        closeMenu();
        if (c == null)
            return;
        if (screen instanceof Form) {
            Item focused = ((Form) screen).focusItem;
            if (focused != null && focused.commands != null && focused.commands.contains(c)) {
                if (focused.commandListener != null)
                    focused.commandListener.commandAction(c, focused);
                return;
            }
        }
        if (screen instanceof Alert && screen.listener == null) {
            dismiss((Alert) screen);
            return;
        }
        if (screen.listener != null)
            screen.listener.commandAction(c, screen);
    }

    static void dismiss(Alert alert) {
        if (alert.listener != null)
            alert.listener.commandAction(Alert.DISMISS_COMMAND, alert);
        else
            Display.dismissAlert(alert);
    }

    static boolean alertWithoutCommands(Displayable screen) {
        return screen instanceof Alert && ((Alert) screen).userCommands().isEmpty();
    }

    static void softLeft(Displayable screen) {
        if (menuOpen)
            chooseMenu(screen, menuFocus);
        else if (left == MENU)
            openMenu(menuItems, null);
        else if (left != null)
            execute(screen, left);
        else if (alertWithoutCommands(screen))
            dismiss((Alert) screen);
    }

    static void softRight(Displayable screen) {
        if (menuOpen)
            closeMenu();
        else if (right != null)
            execute(screen, right);
        else if (alertWithoutCommands(screen))
            dismiss((Alert) screen);
    }

    static void fireState(Item item) {
        if (item.owner != null && item.owner.itemListener != null)
            item.owner.itemListener.itemStateChanged(item);
    }

    // Another Displayable became current.
    static void reset() {
        closeMenu();
        pressed = false;
        dragging = false;
    }

    // ---- Palette ----

    // Columns: light, dark.
    private static final int[][] PALETTE = {
        { 0xFFF3FBF5, 0xFF121614 }, // BG
        { 0xFF1C2620, 0xFFE6EEE9 }, // TEXT
        { 0xFF5F7268, 0xFF9AAAA1 }, // MUTED
        { 0xFFE3F3E8, 0xFF1A2A21 }, // TICKER_BG
        { 0xFFFFFFFF, 0xFF1D2420 }, // SOFT_BG
        { 0xFFDCE9E0, 0xFF2E3833 }, // SOFT_LINE
        { 0xFF15803D, 0xFF7BCF9C }, // SOFT_TEXT
        { 0xFFE3F4E9, 0xFF223A2C }, // PILL_BG
        { 0xFFE8F6ED, 0xFF1C3326 }, // SEL_BG
        { 0xFF16A34A, 0xFF5DBB85 }, // SEL_BORDER
        { 0xFFE1ECE5, 0xFF262E2A }, // LINE
        { 0xFFFFFFFF, 0xFF1D2420 }, // BOX
        { 0xFFCFE0D5, 0xFF39453F }, // BOX_BORDER
        { 0xFF16A34A, 0xFF7BCF9C }, // ACCENT
        { 0xFFDDEEE3, 0xFF2A3530 }, // TRACK
        { 0xFF3DAE6A, 0xFF5DBB85 }, // GAUGE_FILL
        { 0xFF9CCFAE, 0xFF4E7A60 }, // SCROLL
        { 0x66000000, 0x99000000 }, // DIM
    };

    // Dark after the host's look; light also when the host cannot say.
    static void palette() {
        boolean dark;
        try {
            dark = Midp.darkUi();
        } catch (Throwable t) {
            dark = false;
        }
        int c = dark ? 1 : 0;
        BG = PALETTE[0][c];
        TEXT = PALETTE[1][c];
        MUTED = PALETTE[2][c];
        TICKER_BG = PALETTE[3][c];
        SOFT_BG = PALETTE[4][c];
        SOFT_LINE = PALETTE[5][c];
        SOFT_TEXT = PALETTE[6][c];
        PILL_BG = PALETTE[7][c];
        SEL_BG = PALETTE[8][c];
        SEL_BORDER = PALETTE[9][c];
        LINE = PALETTE[10][c];
        BOX = PALETTE[11][c];
        BOX_BORDER = PALETTE[12][c];
        ACCENT = PALETTE[13][c];
        TRACK = PALETTE[14][c];
        GAUGE_FILL = PALETTE[15][c];
        SCROLL = PALETTE[16][c];
        DIM = PALETTE[17][c];
    }

    // An alert's title colour follows its type.
    static int alertTitleColor(AlertType type) {
        if (type == AlertType.ERROR)
            return 0xFFDC2626;
        if (type == AlertType.WARNING)
            return 0xFFD97706;
        if (type == AlertType.ALARM)
            return 0xFF7C3AED;
        return TEXT;
    }

    // ---- Drawing ----

    // The engine's own drawing, while the host does not draw the screens.
    static void paint(Screen screen, Graphics g, int width, int height) {
        ScreenPaint.paint(screen, g, width, height);
    }

    // ---- Host drawing ----

    static void publish(Screen screen) {
        HostScreen.publish(screen);
    }

    static void backdrop(Screen screen, Graphics g, int width, int height) {
        HostScreen.backdrop(screen, g, width, height);
    }

    static void action(Screen screen, int kind, int index, int value) {
        HostScreen.action(screen, kind, index, value);
    }

    // ---- Measures ----

    static void metrics(Displayable screen, int width, int height) {
        W = width;
        H = height;
        int base = fontHeight(width, height);
        if (base != fh || font == null) {
            fh = base;
            font = Font.ofHeight(fh, Font.STYLE_PLAIN);
            bold = Font.ofHeight(fh, Font.STYLE_BOLD);
            small = Font.ofHeight(fh * 13 / 16, Font.STYLE_PLAIN);
            smallBold = Font.ofHeight(fh * 13 / 16, Font.STYLE_BOLD);
        }
        pad = padding(fh);
        titleH = 0;
        tickerH = screen instanceof Screen && screen.ticker != null && !(screen instanceof Alert) ? fh + pad / 2 : 0;
        softH = fh + pad;
        top = titleH + tickerH;
        bottom = H - softH;
        sbW = Math.max(3, fh / 5);
    }

    static int fontHeight(int width, int height) {
        return Math.max(12, Math.min(30, Math.min(width, height) * 16 / 240));
    }

    static int padding(int fontHeight) {
        return Math.max(4, fontHeight / 2);
    }

    // The soft-key bar's height at a screen size, without touching the
    // measures of the screen being run.
    static int softHeight(int width, int height) {
        int f = fontHeight(width, height);
        return f + padding(f);
    }

    static void metrics(Displayable screen) {
        Display.init();
        metrics(screen, Display.width, Display.height);
    }

    static int contentHeight() {
        return bottom - top;
    }

    // The text, or its longest beginning that fits with "…" after it.
    static String fit(String text, Font f, int width) {
        if (text == null || width <= 0)
            return "";
        if (f.stringWidth(text) <= width)
            return text;
        int lo = 0;
        int hi = text.length();
        while (lo < hi) {
            int mid = (lo + hi + 1) / 2;
            if (f.stringWidth(text.substring(0, mid) + ELLIPSIS) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        return text.substring(0, lo) + ELLIPSIS;
    }

    // The lines of the text broken at line feeds and, where a paragraph is
    // too wide, at its last space that fits, else between characters.
    static Vector wrap(String text, Font f, int width) {
        Vector lines = new Vector();
        if (empty(text))
            return lines;
        int w = Math.max(width, fh);
        int start = 0;
        for (;;) {
            int end = text.indexOf('\n', start);
            wrapParagraph(end < 0 ? text.substring(start) : text.substring(start, end), f, w, lines);
            if (end < 0)
                return lines;
            start = end + 1;
        }
    }

    private static void wrapParagraph(String p, Font f, int width, Vector lines) {
        int n = p.length();
        if (n == 0 || f.stringWidth(p) <= width) {
            lines.addElement(p);
            return;
        }
        int start = 0;
        while (start < n) {
            // A line holds at least one character, however wide.
            int lo = start + 1;
            int hi = n;
            while (lo < hi) {
                int mid = (lo + hi + 1) / 2;
                if (f.stringWidth(p.substring(start, mid)) <= width)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            int end = lo;
            if (end < n) {
                int space = p.lastIndexOf(' ', end);
                if (space > start)
                    end = space;
            }
            lines.addElement(p.substring(start, end));
            start = end;
            while (start < n && p.charAt(start) == ' ')
                start++;
        }
    }

    static int imageRowHeight(Image img) {
        return img == null ? 0 : Math.min(img.height, 3 * fh);
    }

    static int rowHeight(List list, int i) {
        return Math.max(fh + pad, imageRowHeight(list.elements.image(i)) + pad);
    }

    static int listTotal(List list) {
        return rowTop(list, list.size());
    }

    static int rowTop(List list, int i) {
        int y = 0;
        for (int k = 0; k < i; k++)
            y += rowHeight(list, k);
        return y;
    }

    static int formWidth() {
        return W - 2 * pad - sbW - 2;
    }

    // The rows of the form from its top, in item order; sets formTotal.
    static Vector layout(Form form) {
        Vector rows = new Vector();
        int y = pad / 2;
        int labelLine = smallBold.getHeight() + 2;
        for (int i = 0; i < form.items.size(); i++) {
            Item item = (Item) form.items.elementAt(i);
            if (!(item instanceof Spacer) && !empty(item.label)) {
                Vector lines = wrap(item.label, smallBold, formWidth());
                Row label = new Row(item, -2, K_LABEL, y, lines.size() * labelLine + 2, false, lines);
                rows.addElement(label);
                y += label.h;
            }
            y = addItemRows(item, y, rows);
            y += pad / 2;
        }
        formTotal = y;
        return rows;
    }

    // Appends the item's own rows from y on; answers the y below them.
    private static int addItemRows(Item item, int y, Vector rows) {
        boolean commands = item.hasCommands();
        if (item instanceof StringItem) {
            StringItem s = (StringItem) item;
            boolean button = s.appearance == Item.BUTTON;
            Vector lines = wrap(s.text, font, button ? formWidth() - 2 * pad : formWidth());
            if (button && lines.isEmpty())
                lines.addElement("");
            if (lines.isEmpty())
                return y;
            return add(rows, new Row(item, -1, K_STRING, y, lines.size() * fh + (button ? pad : 0), commands, lines));
        }
        if (item instanceof TextField) {
            boolean focusable = ((TextField) item).edit.editable() || commands;
            return add(rows, new Row(item, -1, K_TEXT, y, fh + pad + 4, focusable, null));
        }
        if (item instanceof Gauge) {
            boolean focusable = ((Gauge) item).interactive || commands;
            return add(rows, new Row(item, -1, K_GAUGE, y, fh + pad, focusable, null));
        }
        if (item instanceof ChoiceGroup) {
            ChoiceGroup group = (ChoiceGroup) item;
            if (group.type == Choice.POPUP)
                return add(rows, new Row(item, -1, K_POPUP, y, fh + pad, true, null));
            for (int e = 0; e < group.size(); e++) {
                int h = Math.max(fh + pad / 2, imageRowHeight(group.elements.image(e)) + 4);
                y = add(rows, new Row(item, e, K_CHOICE, y, h, true, null));
            }
            return y;
        }
        if (item instanceof ImageItem) {
            Image img = ((ImageItem) item).image;
            if (img == null)
                return y;
            return add(rows, new Row(item, -1, K_IMAGE, y, img.height + 4, commands, null));
        }
        if (item instanceof Spacer)
            return add(rows, new Row(item, -1, K_SPACER, y, Math.max(0, ((Spacer) item).minHeight), false, null));
        return y;
    }

    private static int add(Vector rows, Row row) {
        rows.addElement(row);
        return row.y + row.h;
    }

    // The focused row; a focus that names no focusable row moves to the
    // first focusable one, or to nothing.
    static Row focusRow(Form form, Vector rows) {
        Row first = null;
        for (int i = 0; i < rows.size(); i++) {
            Row r = (Row) rows.elementAt(i);
            if (!r.focusable)
                continue;
            if (r.item == form.focusItem && r.elem == form.focusElem)
                return r;
            if (first == null)
                first = r;
        }
        form.focusItem = first != null ? first.item : null;
        form.focusElem = first != null ? first.elem : -1;
        return first;
    }

    static int menuRowH() {
        return fh + pad;
    }

    static int menuInset() {
        return Math.max(6, pad * 2 / 3);
    }

    // The options menu's box: x, y, width and height.
    static int[] menuBox() {
        int widest = 0;
        for (int i = 0; i < menu.size() && widest <= W; i++)
            widest = Math.max(widest, bold.stringWidth(menuLabel(i)));
        int inset = menuInset();
        int w = widest + (menuChoice != null ? fh + pad / 2 : 0) + 2 * pad + sbW + 2 * inset;
        w = Math.min(Math.max(w, W * 3 / 5), W - pad);
        int shown = Math.min(menu.size(), menuRowsShown());
        int h = shown * menuRowH() + 2 * inset;
        return new int[] { pad / 2, H - softH - pad / 2 - h, w, h };
    }

    static int menuRowsShown() {
        return Math.max(1, (H - softH - 2 * pad - 2 * menuInset()) / menuRowH());
    }

    // ---- Keys ----

    static int action(int code, boolean digits) {
        switch (code) {
        case KEY_UP:
            return A_UP;
        case KEY_DOWN:
            return A_DOWN;
        case KEY_LEFT:
            return A_LEFT;
        case KEY_RIGHT:
            return A_RIGHT;
        case KEY_FIRE:
        case 10:
        case 13:
            return A_FIRE;
        default:
            break;
        }
        if (!digits)
            return 0;
        switch (code) {
        case '2':
            return A_UP;
        case '8':
            return A_DOWN;
        case '4':
            return A_LEFT;
        case '6':
            return A_RIGHT;
        case '5':
            return A_FIRE;
        default:
            return 0;
        }
    }

    static boolean isDelete(int code) {
        return code == KEY_CLEAR || code == 8 || code == 127;
    }

    static boolean typable(int code) {
        return code >= 32 && code <= 65535 && code != 127;
    }

    static void key(Screen screen, int code, boolean repeated) {
        metrics(screen);
        softkeys(screen);
        if (code == KEY_SOFT_LEFT) {
            if (!repeated)
                softLeft(screen);
        } else if (code == KEY_SOFT_RIGHT) {
            if (!repeated)
                softRight(screen);
        } else if (!(repeated && dropsRepeat(screen, code))) {
            if (menuOpen)
                menuKey(screen, code);
            else if (screen instanceof List)
                listKey((List) screen, code);
            else if (screen instanceof Form)
                formKey((Form) screen, code);
            else if (screen instanceof TextBox)
                textBoxKey((TextBox) screen, code);
            else if (screen instanceof Alert)
                alertKey((Alert) screen, code);
        }
        Display.requestRepaint();
    }

    // A held FIRE key, or a held digit that chooses a menu entry, acts once.
    private static boolean dropsRepeat(Screen screen, int code) {
        if (action(code, !(screen instanceof TextBox)) == A_FIRE)
            return true;
        return menuOpen && code >= '1' && code <= '9';
    }

    static void menuKey(Displayable screen, int code) {
        int n = menu.size();
        int a = action(code, true);
        if (a == A_UP) {
            menuFocus = (menuFocus + n - 1) % n;
        } else if (a == A_DOWN) {
            menuFocus = (menuFocus + 1) % n;
        } else if (a == A_FIRE) {
            chooseMenu(screen, menuFocus);
        } else if (isDelete(code)) {
            closeMenu();
        } else if (a == 0 && code >= '1' && code <= '9') {
            chooseMenu(screen, code - '1');
        }
    }

    private static void listKey(List list, int code) {
        int n = list.size();
        if (n == 0)
            return;
        int content = contentHeight();
        switch (action(code, true)) {
        case A_UP:
        case A_DOWN: {
            int step = action(code, true) == A_UP ? n - 1 : 1;
            list.focus = (list.focus + step) % n;
            int rowTop = rowTop(list, list.focus);
            int rowBottom = rowTop + rowHeight(list, list.focus);
            if (rowTop < list.scroll)
                list.scroll = rowTop;
            if (rowBottom > list.scroll + content)
                list.scroll = rowBottom - content;
            break;
        }
        case A_FIRE:
            activateList(list, list.focus);
            break;
        case A_LEFT:
        case A_RIGHT: {
            int page = action(code, true) == A_LEFT ? -content : content;
            list.scroll = clamp(list.scroll + page, 0, Math.max(0, listTotal(list) - content));
            int y = 0;
            for (int i = 0; i < n; i++) {
                y += rowHeight(list, i);
                if (y > list.scroll) {
                    list.focus = i;
                    break;
                }
            }
            break;
        }
        default:
            break;
        }
    }

    static int clamp(int v, int lo, int hi) {
        return Math.max(lo, Math.min(v, hi));
    }

    static void activateList(List list, int i) {
        if (i < 0 || i >= list.size())
            return;
        list.focus = i;
        if (list.type == Choice.IMPLICIT) {
            if (list.selectCommand != null && list.listener != null)
                list.listener.commandAction(list.selectCommand, list);
        } else if (list.type == Choice.EXCLUSIVE) {
            list.elements.selectOnly(i);
        } else {
            list.elements.select(i, !list.elements.isSelected(i));
        }
    }

    private static void formKey(Form form, int code) {
        Vector rows = layout(form);
        Row row = focusRow(form, rows);
        boolean onText = row != null && row.kind == K_TEXT;
        if (onText && editField((TextField) row.item, code))
            return;
        int a = action(code, !onText);
        if (a == A_UP || a == A_DOWN) {
            moveFocus(form, rows, row, a == A_UP ? -1 : 1);
        } else if ((a == A_LEFT || a == A_RIGHT) && row != null && row.kind == K_GAUGE) {
            stepGauge((Gauge) row.item, a == A_LEFT ? -1 : 1);
        } else if (a == A_FIRE) {
            activateForm(form, row, -1);
        }
    }

    // Answers whether the field took the key.
    private static boolean editField(TextField field, int code) {
        EditText edit = field.edit;
        if (!edit.editable())
            return false;
        boolean changed;
        if (isDelete(code))
            changed = edit.eraseLast();
        else if (typable(code))
            changed = edit.type((char) code);
        else
            return false;
        if (changed) {
            field.notifyOwner();
            fireState(field);
        }
        return true;
    }

    private static void stepGauge(Gauge gauge, int direction) {
        if (!gauge.interactive)
            return;
        int max = gauge.maxValue;
        int step = max > 20 ? Math.max(1, max / 10) : 1;
        int value = clamp(gauge.value + direction * step, 0, Math.max(0, max));
        if (value != gauge.value) {
            gauge.setValue(value);
            fireState(gauge);
        }
    }

    // Moves the focus to the next focusable row when it is near the view;
    // otherwise scrolls towards it and keeps the focus.
    private static void moveFocus(Form form, Vector rows, Row from, int d) {
        int content = contentHeight();
        int start = from != null ? rows.indexOf(from) : (d > 0 ? -1 : rows.size());
        for (int i = start + d; i >= 0 && i < rows.size(); i += d) {
            Row r = (Row) rows.elementAt(i);
            if (!r.focusable)
                continue;
            boolean near = d > 0 ? r.y + r.h <= form.scroll + content + content / 2
                                 : r.y >= form.scroll - content / 2;
            if (near) {
                focusOn(form, rows, i);
                return;
            }
            break;
        }
        int by = d * Math.max(fh, content * 2 / 3);
        form.scroll = clamp(form.scroll + by, 0, Math.max(0, formTotal - content));
    }

    private static void focusOn(Form form, Vector rows, int i) {
        Row r = (Row) rows.elementAt(i);
        form.focusItem = r.item;
        form.focusElem = r.elem;
        int wantedTop = r.y;
        if (i > 0) {
            Row before = (Row) rows.elementAt(i - 1);
            if (before.kind == K_LABEL && before.item == r.item)
                wantedTop = before.y;
        }
        if (wantedTop < form.scroll)
            form.scroll = wantedTop;
        if (r.y + r.h > form.scroll + contentHeight())
            form.scroll = r.y + r.h - contentHeight();
    }

    // x is the tap's position, or -1 for the FIRE key.
    static void activateForm(Form form, Row row, int x) {
        if (row == null)
            return;
        Item item = row.item;
        if (item instanceof ChoiceGroup) {
            ChoiceGroup group = (ChoiceGroup) item;
            if (row.kind == K_POPUP) {
                openMenu(copy(group.elements.strings), group);
                return;
            }
            if (group.type == Choice.MULTIPLE)
                group.setSelectedIndex(row.elem, !group.isSelected(row.elem));
            else
                group.setSelectedIndex(row.elem, true);
            fireState(group);
            return;
        }
        if (item instanceof Gauge && x >= 0 && ((Gauge) item).interactive) {
            Gauge gauge = (Gauge) item;
            int max = gauge.maxValue;
            if (max > 0) {
                int value = clamp((x - pad) * max / Math.max(1, formWidth() - 3 * pad), 0, max);
                if (value != gauge.value) {
                    gauge.setValue(value);
                    fireState(gauge);
                }
            }
            return;
        }
        runItemCommand(item);
    }

    // The default command, else the only one, goes to the item's listener;
    // several commands and no default are offered as a menu.
    static void runItemCommand(Item item) {
        if (!item.hasCommands())
            return;
        Command c = item.defaultCommand;
        if (c == null && item.commands.size() == 1)
            c = (Command) item.commands.elementAt(0);
        if (c == null) {
            openMenu(copy(item.commands), null);
            return;
        }
        if (item.commandListener != null)
            item.commandListener.commandAction(c, item);
    }

    private static void textBoxKey(TextBox box, int code) {
        EditText edit = box.edit;
        if (edit.editable() && (isDelete(code) || typable(code))) {
            if (isDelete(code))
                edit.eraseLast();
            else
                edit.type((char) code);
            box.scroll = SCROLL_TO_END;
            return;
        }
        scrollBy(box, action(code, false));
    }

    private static void scrollBy(Screen screen, int a) {
        if (a == A_UP)
            screen.scroll = Math.max(0, screen.scroll - fh);
        else if (a == A_DOWN)
            screen.scroll = Math.min(screen.scroll, SCROLL_TO_END) + fh;
    }

    private static void alertKey(Alert alert, int code) {
        int a = action(code, true);
        if (a == A_UP || a == A_DOWN) {
            scrollBy(alert, a);
            return;
        }
        if (a != A_FIRE && !isDelete(code))
            return;
        Vector user = alert.userCommands();
        if (user.isEmpty())
            dismiss(alert);
        else if (user.size() == 1 && a == A_FIRE)
            execute(alert, (Command) user.elementAt(0));
    }

    // ---- Pointer ----

    static void pointer(Screen screen, int kind, int x, int y) {
        metrics(screen);
        softkeys(screen);
        if (kind == EVENT_POINTER_PRESSED) {
            pressed = true;
            dragging = false;
            pressX = x;
            pressY = y;
            pressScroll = menuOpen ? menuScroll : screen.scroll;
            return;
        }
        if (!pressed)
            return;
        if (kind == EVENT_POINTER_DRAGGED) {
            drag(screen, x, y);
        } else if (kind == EVENT_POINTER_RELEASED) {
            pressed = false;
            if (dragging) {
                dragging = false;
                return;
            }
            tap(screen, x, y);
            Display.requestRepaint();
        }
    }

    private static void drag(Screen screen, int x, int y) {
        if (Math.abs(y - pressY) > fh / 2 || Math.abs(x - pressX) > fh)
            dragging = true;
        if (!dragging || pressY >= H - softH)
            return;
        int scroll = Math.max(0, pressScroll - (y - pressY));
        if (menuOpen)
            menuScroll = scroll;
        else
            screen.scroll = scroll;
        Display.requestRepaint();
    }

    private static void tap(Screen screen, int x, int y) {
        if (y >= H - softH) {
            if (x < W / 3)
                softLeft(screen);
            else if (x >= 2 * W / 3)
                softRight(screen);
            else
                key(screen, KEY_FIRE, false);
            return;
        }
        if (menuOpen) {
            int[] box = menuBox();
            if (x >= box[0] && x < box[0] + box[2] && y >= box[1] && y < box[1] + box[3]) {
                int i = (y - box[1] - menuInset() + menuScroll) / menuRowH();
                if (i >= 0 && i < menu.size()) {
                    menuFocus = i;
                    chooseMenu(screen, i);
                }
            } else {
                closeMenu();
            }
            return;
        }
        if (screen instanceof Alert) {
            if (alertWithoutCommands(screen))
                dismiss((Alert) screen);
            return;
        }
        if (y < top)
            return;
        int at = y - top + screen.scroll;
        if (screen instanceof List) {
            List list = (List) screen;
            int rowY = 0;
            for (int i = 0; i < list.size(); i++) {
                int h = rowHeight(list, i);
                if (at >= rowY && at < rowY + h) {
                    activateList(list, i);
                    return;
                }
                rowY += h;
            }
        } else if (screen instanceof Form) {
            Form form = (Form) screen;
            Vector rows = layout(form);
            focusRow(form, rows);
            for (int i = 0; i < rows.size(); i++) {
                Row r = (Row) rows.elementAt(i);
                if (r.focusable && at >= r.y && at < r.y + r.h) {
                    form.focusItem = r.item;
                    form.focusElem = r.elem;
                    if (r.kind != K_TEXT)
                        activateForm(form, r, x);
                    return;
                }
            }
        }
    }
}
