package javax.microedition.lcdui;

import java.util.Vector;

// The engine's own drawing of the high-level screens, used when the host
// does not draw them: a flat, rounded look in ScreenUi's palette and
// measures, a soft-key bar at the bottom, an optional ticker strip on top and
// no title bar. Everything goes through the public Graphics, in game-screen
// pixels, so what is drawn here is exactly what a game could draw.
final class ScreenPaint {
    static final String EMPTY = "(Trống)";
    private static final int TOP_LEFT = Graphics.TOP | Graphics.LEFT;

    private ScreenPaint() {
    }

    static void paint(Screen screen, Graphics g, int width, int height) {
        ScreenUi.palette();
        ScreenUi.metrics(screen, width, height);
        ScreenUi.softkeys(screen);
        g.setClip(0, 0, width, height);
        if (screen instanceof Alert) {
            alert((Alert) screen, g);
        } else {
            fill(g, ScreenUi.BG, 0, 0, width, height);
            if (screen instanceof List)
                list((List) screen, g);
            else if (screen instanceof Form)
                form((Form) screen, g);
            else if (screen instanceof TextBox)
                textBox((TextBox) screen, g);
            g.setClip(0, 0, width, height);
            ticker(screen, g);
        }
        g.setClip(0, 0, width, height);
        if (ScreenUi.menuOpen && ScreenUi.menu != null)
            menu(g);
        softKeyBar(screen, g);
    }

    // ---- Shapes ----

    // The translucent veil needs the colour's alpha, which setColor drops.
    private static void fill(Graphics g, int argb, int x, int y, int w, int h) {
        g.setARGB(argb);
        g.fillRect(x, y, w, h);
    }

    private static void roundFill(Graphics g, int argb, int x, int y, int w, int h, int arc) {
        g.setARGB(argb);
        int a = Math.min(arc, h);
        g.fillRoundRect(x, y, w, h, a, a);
    }

    // The outline of the shape roundFill fills with the same arguments.
    private static void roundOutline(Graphics g, int argb, int x, int y, int w, int h, int arc) {
        g.setARGB(argb);
        int a = Math.min(arc, h);
        g.drawRoundRect(x, y, w - 1, h - 1, a, a);
    }

    private static int tileArc() {
        return Math.max(8, ScreenUi.fh * 3 / 2);
    }

    private static int boxArc() {
        return Math.max(10, ScreenUi.fh * 7 / 4);
    }

    private static int menuArc() {
        return Math.max(12, 2 * ScreenUi.fh);
    }

    private static int dialogArc() {
        return Math.max(16, 3 * ScreenUi.fh);
    }

    private static void focusTile(Graphics g, int x, int y, int w, int h) {
        roundFill(g, ScreenUi.SEL_BG, x, y, w, h, tileArc());
        roundOutline(g, ScreenUi.SEL_BORDER, x, y, w, h, tileArc());
    }

    private static void box(Graphics g, int x, int y, int w, int h, boolean focused) {
        int arc = boxArc();
        roundFill(g, ScreenUi.BOX, x, y, w, h, arc);
        roundOutline(g, focused ? ScreenUi.SEL_BORDER : ScreenUi.BOX_BORDER, x, y, w, h, arc);
        if (focused)
            roundOutline(g, ScreenUi.SEL_BORDER, x + 1, y + 1, w - 2, h - 2, Math.max(0, Math.min(arc, h) - 2));
    }

    // A check box or a radio, centred in the fh by fh cell at (x, y).
    private static void mark(Graphics g, int x, int y, boolean check, boolean selected) {
        int fh = ScreenUi.fh;
        int s = fh * 3 / 4;
        int mx = x + (fh - s) / 2;
        int my = y + (fh - s) / 2;
        int edge = selected ? ScreenUi.ACCENT : ScreenUi.BOX_BORDER;
        if (check) {
            roundFill(g, selected ? ScreenUi.ACCENT : ScreenUi.BOX, mx, my, s, s, s / 3);
            roundOutline(g, edge, mx, my, s, s, s / 3);
            if (selected)
                tick(g, mx, my, s);
            return;
        }
        g.setARGB(ScreenUi.BOX);
        g.fillArc(mx, my, s, s, 0, 360);
        g.setARGB(edge);
        g.drawArc(mx, my, s - 1, s - 1, 0, 360);
        if (selected) {
            int inset = s / 4;
            g.setARGB(ScreenUi.ACCENT);
            g.fillArc(mx + inset, my + inset, s - 2 * inset, s - 2 * inset, 0, 360);
        }
    }

    // Thickness comes from repeating the two strokes one pixel lower each.
    private static void tick(Graphics g, int mx, int my, int s) {
        int thick = Math.max(1, s / 8) + 1;
        g.setARGB(ScreenUi.BOX);
        for (int k = 0; k < thick; k++) {
            int y = my + k;
            g.drawLine(mx + s / 5, y + s / 2, mx + 2 * s / 5, y + 3 * s / 4);
            g.drawLine(mx + 2 * s / 5, y + 3 * s / 4, mx + 4 * s / 5, y + s / 4);
        }
    }

    // A thumb whose right side stands at `right`; nothing when all fits.
    private static void scrollBar(Graphics g, int offset, int total, int viewTop, int view, int right) {
        if (view <= 0 || total <= view)
            return;
        int thumb = Math.max(ScreenUi.fh, view * view / total);
        int y = viewTop + (view - thumb) * offset / Math.max(1, total - view);
        fill(g, ScreenUi.SCROLL, right - ScreenUi.sbW, y, ScreenUi.sbW, thumb);
    }

    private static void screenScrollBar(Graphics g, int offset, int total) {
        scrollBar(g, offset, total, ScreenUi.top, ScreenUi.contentHeight(), ScreenUi.W - 1);
    }

    private static void text(Graphics g, String s, Font f, int argb, int x, int y, int anchor) {
        if (ScreenUi.empty(s))
            return;
        g.setFont(f);
        g.setARGB(argb);
        g.drawString(s, x, y, anchor);
    }

    // Text vertically centred on a band of height h at y.
    private static void centredText(Graphics g, String s, Font f, int argb, int x, int y, int h, int anchor) {
        text(g, s, f, argb, x, y + (h - f.getHeight()) / 2, anchor);
    }

    // Clips to the part of the band from y, h high, that lies in the content
    // area; answers false when none of it does.
    private static boolean clipToContent(Graphics g, int y, int h) {
        int from = Math.max(y, ScreenUi.top);
        int to = Math.min(y + h, ScreenUi.bottom);
        if (h <= 0 || from >= to)
            return false;
        g.setClip(0, from, ScreenUi.W, to - from);
        return true;
    }

    private static void emptyNote(Graphics g) {
        text(g, EMPTY, ScreenUi.font, ScreenUi.MUTED, ScreenUi.W / 2, ScreenUi.top + ScreenUi.pad,
                Graphics.TOP | Graphics.HCENTER);
    }

    private static void image(Graphics g, Image img, int x, int y) {
        g.drawImage(img, x, y, TOP_LEFT);
    }

    private static String masked(EditText edit) {
        if ((edit.constraints & TextField.PASSWORD) == 0)
            return edit.text;
        StringBuffer stars = new StringBuffer();
        for (int i = 0; i < edit.text.length(); i++)
            stars.append('*');
        return stars.toString();
    }

    private static void caret(Graphics g, int x, int lineY) {
        int fh = ScreenUi.fh;
        fill(g, ScreenUi.ACCENT, x, lineY + 1, Math.max(2, fh / 10), fh - 2);
    }

    // ---- Bands ----

    private static void ticker(Screen screen, Graphics g) {
        if (ScreenUi.tickerH <= 0)
            return;
        int pad = ScreenUi.pad;
        fill(g, ScreenUi.TICKER_BG, 0, 0, ScreenUi.W, ScreenUi.tickerH);
        String s = ScreenUi.fit(screen.ticker.text, ScreenUi.small, ScreenUi.W - 2 * pad);
        centredText(g, s, ScreenUi.small, ScreenUi.SOFT_TEXT, pad, 0, ScreenUi.tickerH, TOP_LEFT);
    }

    static void softKeyBar(Displayable screen, Graphics g) {
        int W = ScreenUi.W;
        int pad = ScreenUi.pad;
        int softH = ScreenUi.softH;
        int barTop = ScreenUi.H - softH;
        fill(g, ScreenUi.SOFT_BG, 0, barTop, W, softH);
        fill(g, ScreenUi.SOFT_LINE, 0, barTop, W, 1);
        String[] labels = ScreenUi.softLabels(screen);
        Font bold = ScreenUi.bold;
        int y = barTop + (softH - ScreenUi.fh) / 2;
        int side = labels[2] != null ? W * 2 / 5 - pad : W / 2 - pad;
        text(g, ScreenUi.fit(labels[0], bold, side), bold, ScreenUi.SOFT_TEXT, pad, y, TOP_LEFT);
        text(g, ScreenUi.fit(labels[1], bold, side), bold, ScreenUi.SOFT_TEXT, W - pad, y,
                Graphics.TOP | Graphics.RIGHT);
        if (labels[2] == null)
            return;
        String centre = ScreenUi.fit(labels[2], bold, W / 4);
        int ph = Math.min(softH - 4, ScreenUi.fh + pad / 2);
        int pw = bold.stringWidth(centre) + 2 * pad;
        roundFill(g, ScreenUi.PILL_BG, (W - pw) / 2, barTop + (softH - ph) / 2, pw, ph, ph);
        text(g, centre, bold, ScreenUi.SOFT_TEXT, W / 2, y, Graphics.TOP | Graphics.HCENTER);
    }

    // ---- List ----

    private static void list(List list, Graphics g) {
        int fh = ScreenUi.fh;
        int pad = ScreenUi.pad;
        int v = ScreenUi.contentHeight();
        int total = ScreenUi.listTotal(list);
        list.scroll = ScreenUi.clamp(list.scroll, 0, Math.max(0, total - v));
        int n = list.size();
        if (n == 0) {
            emptyNote(g);
            return;
        }
        int r = ScreenUi.W - pad - (total > v ? ScreenUi.sbW + 2 : 0);
        int inset = Math.max(3, pad / 2);
        boolean marks = list.type == Choice.EXCLUSIVE || list.type == Choice.MULTIPLE;
        int rowTop = ScreenUi.top - list.scroll;
        for (int i = 0; i < n; i++) {
            int h = ScreenUi.rowHeight(list, i);
            if (clipToContent(g, rowTop, h)) {
                boolean focused = i == list.focus;
                if (focused)
                    focusTile(g, inset, rowTop + 2, r + pad - 2 * inset, h - 4);
                else if (i != n - 1 && i != list.focus - 1)
                    fill(g, ScreenUi.LINE, inset + pad, rowTop + h - 1, r - inset - pad, 1);
                int x = inset + pad;
                if (marks) {
                    mark(g, x, rowTop + (h - fh) / 2, list.type == Choice.MULTIPLE, list.elements.isSelected(i));
                    x += fh + pad / 2;
                }
                Image img = list.elements.image(i);
                if (img != null) {
                    image(g, img, x, rowTop + (h - img.height) / 2);
                    x += img.width + pad / 2;
                }
                Font f = focused ? ScreenUi.bold : ScreenUi.font;
                centredText(g, ScreenUi.fit(list.elements.text(i), f, r - x), f, ScreenUi.TEXT, x, rowTop, h, TOP_LEFT);
            }
            rowTop += h;
        }
        g.setClip(0, 0, ScreenUi.W, ScreenUi.H);
        screenScrollBar(g, list.scroll, total);
    }

    // ---- Form ----

    private static void form(Form form, Graphics g) {
        Vector rows = ScreenUi.layout(form);
        ScreenUi.Row focused = ScreenUi.focusRow(form, rows);
        int total = ScreenUi.formTotal;
        form.scroll = ScreenUi.clamp(form.scroll, 0, Math.max(0, total - ScreenUi.contentHeight()));
        if (rows.isEmpty()) {
            emptyNote(g);
            return;
        }
        for (int i = 0; i < rows.size(); i++) {
            ScreenUi.Row row = (ScreenUi.Row) rows.elementAt(i);
            int y = ScreenUi.top + row.y - form.scroll;
            if (clipToContent(g, y, row.h))
                formRow(g, row, y, row == focused);
        }
        g.setClip(0, 0, ScreenUi.W, ScreenUi.H);
        screenScrollBar(g, form.scroll, total);
    }

    private static void formRow(Graphics g, ScreenUi.Row row, int y, boolean focused) {
        int x = ScreenUi.pad;
        int w = ScreenUi.formWidth();
        switch (row.kind) {
        case ScreenUi.K_LABEL:
            labelRow(g, row, x, y);
            break;
        case ScreenUi.K_STRING:
            stringRow(g, row, x, y, w, focused);
            break;
        case ScreenUi.K_TEXT:
            textRow(g, (TextField) row.item, x, y, w, row.h, focused);
            break;
        case ScreenUi.K_GAUGE:
            gaugeRow(g, (Gauge) row.item, x, y, w, row.h, focused);
            break;
        case ScreenUi.K_CHOICE:
            choiceRow(g, (ChoiceGroup) row.item, row.elem, x, y, w, row.h, focused);
            break;
        case ScreenUi.K_POPUP:
            popupRow(g, (ChoiceGroup) row.item, x, y, w, row.h, focused);
            break;
        case ScreenUi.K_IMAGE:
            imageRow(g, (ImageItem) row.item, x, y, w, focused);
            break;
        default:
            break;
        }
    }

    private static void formTile(Graphics g, int x, int y, int w, int h) {
        int pad = ScreenUi.pad;
        focusTile(g, x - pad / 2, y, w + pad, h);
    }

    private static void labelRow(Graphics g, ScreenUi.Row row, int x, int y) {
        Font f = ScreenUi.smallBold;
        for (int k = 0; k < row.lines.size(); k++)
            text(g, (String) row.lines.elementAt(k), f, ScreenUi.MUTED, x, y + 2 + k * (f.getHeight() + 2), TOP_LEFT);
    }

    private static void stringRow(Graphics g, ScreenUi.Row row, int x, int y, int w, boolean focused) {
        int fh = ScreenUi.fh;
        int n = row.lines.size();
        int appearance = ((StringItem) row.item).appearance;
        if (appearance == Item.BUTTON) {
            box(g, x, y + 1, w, row.h - 2, focused);
            int first = y + (row.h - n * fh) / 2;
            int colour = focused ? ScreenUi.ACCENT : ScreenUi.TEXT;
            for (int k = 0; k < n; k++)
                text(g, (String) row.lines.elementAt(k), ScreenUi.bold, colour, x + w / 2, first + k * fh,
                        Graphics.TOP | Graphics.HCENTER);
            return;
        }
        if (focused)
            formTile(g, x, y, w, row.h);
        boolean link = appearance == Item.HYPERLINK;
        Font f = link ? Font.ofHeight(fh, Font.STYLE_UNDERLINED) : ScreenUi.font;
        int colour = link ? ScreenUi.ACCENT : ScreenUi.TEXT;
        for (int k = 0; k < n; k++)
            text(g, (String) row.lines.elementAt(k), f, colour, x, y + k * fh, TOP_LEFT);
    }

    private static void textRow(Graphics g, TextField field, int x, int y, int w, int h, boolean focused) {
        int pad = ScreenUi.pad;
        Font f = ScreenUi.font;
        box(g, x, y + 2, w, h - 4, focused);
        // The end of a long text stays in view, as it does while typing.
        String s = masked(field.edit);
        while (s.length() > 0 && f.stringWidth(s) > w - pad - 4)
            s = s.substring(1);
        boolean editable = field.edit.editable();
        int tx = x + pad / 2 + 2;
        int lineY = y + (h - f.getHeight()) / 2;
        text(g, s, f, editable ? ScreenUi.TEXT : ScreenUi.MUTED, tx, lineY, TOP_LEFT);
        if (focused && editable)
            caret(g, tx + f.stringWidth(s), lineY);
    }

    private static void gaugeRow(Graphics g, Gauge gauge, int x, int y, int w, int h, boolean focused) {
        if (focused)
            formTile(g, x, y, w, h);
        int max = gauge.maxValue;
        int barW = w;
        if (max != Gauge.INDEFINITE) {
            String figure = gauge.value + "/" + max;
            centredText(g, figure, ScreenUi.small, ScreenUi.MUTED, x + w, y, h, Graphics.TOP | Graphics.RIGHT);
            barW = w - ScreenUi.small.stringWidth(figure) - ScreenUi.pad;
        }
        int b = Math.max(6, ScreenUi.fh / 2);
        int by = y + (h - b) / 2;
        roundFill(g, ScreenUi.TRACK, x, by, barW, b, b);
        if (max > 0 && gauge.value > 0) {
            int filled = Math.max(b, (int) ((long) barW * Math.min(gauge.value, max) / max));
            roundFill(g, ScreenUi.GAUGE_FILL, x, by, filled, b, b);
        }
    }

    private static void choiceRow(Graphics g, ChoiceGroup group, int e, int x, int y, int w, int h,
            boolean focused) {
        int fh = ScreenUi.fh;
        int pad = ScreenUi.pad;
        if (focused)
            formTile(g, x, y, w, h);
        mark(g, x, y + (h - fh) / 2, group.type == Choice.MULTIPLE, group.isSelected(e));
        int tx = x + fh + pad / 2;
        Image img = group.elements.image(e);
        if (img != null) {
            image(g, img, tx, y + (h - img.height) / 2);
            tx += img.width + pad / 2;
        }
        Font f = ScreenUi.font;
        centredText(g, ScreenUi.fit(group.elements.text(e), f, x + w - tx), f, ScreenUi.TEXT, tx, y, h, TOP_LEFT);
    }

    private static void popupRow(Graphics g, ChoiceGroup group, int x, int y, int w, int h, boolean focused) {
        int fh = ScreenUi.fh;
        int pad = ScreenUi.pad;
        box(g, x, y + 2, w, h - 4, focused);
        int selected = group.getSelectedIndex();
        String s = selected >= 0 ? group.elements.text(selected) : "";
        Font f = ScreenUi.font;
        centredText(g, ScreenUi.fit(s, f, w - 2 * pad - fh), f, ScreenUi.TEXT, x + pad / 2, y, h, TOP_LEFT);
        int cx = x + w - fh / 2 - pad / 2;
        int cy = y + h / 2;
        int half = fh / 4;
        g.setARGB(focused ? ScreenUi.ACCENT : ScreenUi.MUTED);
        g.fillTriangle(cx - half, cy - half / 2, cx + half, cy - half / 2, cx, cy + half / 2);
    }

    private static void imageRow(Graphics g, ImageItem item, int x, int y, int w, boolean focused) {
        Image img = item.image;
        int ix = x;
        int align = item.layout & Item.LAYOUT_CENTER;
        if (align == Item.LAYOUT_RIGHT)
            ix = x + w - img.width;
        else if (align == Item.LAYOUT_CENTER)
            ix = x + (w - img.width) / 2;
        image(g, img, ix, y + 2);
        if (focused) {
            g.setARGB(ScreenUi.SEL_BORDER);
            g.drawRect(ix - 2, y, img.width + 3, img.height + 3);
        }
    }

    // ---- TextBox ----

    private static void textBox(TextBox box, Graphics g) {
        int fh = ScreenUi.fh;
        int pad = ScreenUi.pad;
        int v = ScreenUi.contentHeight();
        int bx = pad / 2;
        int by = ScreenUi.top + pad / 2;
        int bw = ScreenUi.W - pad;
        int bh = v - pad;
        box(g, bx, by, bw, bh, true);
        Font f = ScreenUi.font;
        Vector lines = ScreenUi.wrap(masked(box.edit), f, bw - pad - ScreenUi.sbW - 4);
        if (lines.isEmpty())
            lines.addElement("");
        int textH = lines.size() * fh + pad;
        box.scroll = ScreenUi.clamp(box.scroll, 0, Math.max(0, textH - (v - 2 * pad)));
        int x = bx + pad / 2 + 2;
        int first = ScreenUi.top + pad - box.scroll;
        g.setClip(bx + 2, by + 2, bw - 4, bh - 4);
        for (int k = 0; k < lines.size(); k++)
            text(g, (String) lines.elementAt(k), f, ScreenUi.TEXT, x, first + k * fh, TOP_LEFT);
        String last = (String) lines.lastElement();
        caret(g, x + f.stringWidth(last), first + (lines.size() - 1) * fh);
        g.setClip(0, 0, ScreenUi.W, ScreenUi.H);
        screenScrollBar(g, box.scroll, textH);
    }

    // ---- Alert ----

    private static void alert(Alert alert, Graphics g) {
        int W = ScreenUi.W;
        int H = ScreenUi.H;
        int fh = ScreenUi.fh;
        int pad = ScreenUi.pad;
        // The picture the alert came over, as behind the host's drawing.
        ScreenUi.backdrop(alert, g, W, H);
        fill(g, ScreenUi.DIM, 0, 0, W, H);

        int dw = Math.min(W - 2 * pad, Math.max(W * 4 / 5, 12 * fh));
        int inner = dw - 2 * pad;
        Vector title = ScreenUi.wrap(alert.title, ScreenUi.bold, inner);
        Vector body = ScreenUi.wrap(alert.text, ScreenUi.font, inner);
        Image img = alert.image;
        int c = title.size() * fh + (title.isEmpty() ? 0 : pad / 2) + (img != null ? img.height + pad / 2 : 0)
                + body.size() * fh;
        int dh = Math.min(H - ScreenUi.softH - 2 * pad, c + 2 * pad + 4);
        int dx = (W - dw) / 2;
        int dy = Math.max(pad, (H - ScreenUi.softH - dh) / 2);
        roundFill(g, ScreenUi.BOX, dx, dy, dw, dh, dialogArc());

        int view = dh - 2 * pad - 4;
        int viewTop = dy + pad + 4;
        alert.scroll = ScreenUi.clamp(alert.scroll, 0, Math.max(0, c - view));
        int colour = ScreenUi.alertTitleColor(alert.type);
        int middle = dx + dw / 2;
        int anchor = Graphics.TOP | Graphics.HCENTER;
        g.setClip(dx, viewTop, dw, Math.max(0, view));
        int y = viewTop - alert.scroll;
        for (int k = 0; k < title.size(); k++, y += fh)
            text(g, (String) title.elementAt(k), ScreenUi.bold, colour, middle, y, anchor);
        if (!title.isEmpty())
            y += pad / 2;
        if (img != null) {
            g.drawImage(img, middle, y, anchor);
            y += img.height + pad / 2;
        }
        for (int k = 0; k < body.size(); k++, y += fh)
            text(g, (String) body.elementAt(k), ScreenUi.font, colour, middle, y, anchor);
        g.setClip(0, 0, W, H);
        roundOutline(g, ScreenUi.BOX_BORDER, dx, dy, dw, dh, dialogArc());
        scrollBar(g, alert.scroll, c, viewTop, view, dx + dw - 2);
    }

    // ---- Options menu ----

    static void menu(Graphics g) {
        int fh = ScreenUi.fh;
        int pad = ScreenUi.pad;
        fill(g, ScreenUi.DIM, 0, 0, ScreenUi.W, ScreenUi.H - ScreenUi.softH);
        int[] b = ScreenUi.menuBox();
        int rowH = ScreenUi.menuRowH();
        int inset = ScreenUi.menuInset();
        int view = b[3] - 2 * inset;
        int n = ScreenUi.menu.size();
        int focusTop = ScreenUi.menuFocus * rowH;
        if (focusTop < ScreenUi.menuScroll)
            ScreenUi.menuScroll = focusTop;
        if (focusTop + rowH > ScreenUi.menuScroll + view)
            ScreenUi.menuScroll = focusTop + rowH - view;
        ScreenUi.menuScroll = ScreenUi.clamp(ScreenUi.menuScroll, 0, Math.max(0, n * rowH - view));

        roundFill(g, ScreenUi.BOX, b[0], b[1], b[2], b[3], menuArc());
        roundOutline(g, ScreenUi.BOX_BORDER, b[0], b[1], b[2], b[3], menuArc());
        boolean overflow = n * rowH > view;
        int tileX = b[0] + inset;
        int tileW = b[2] - 2 * inset - (overflow ? ScreenUi.sbW + 2 : 0);
        int indent = pad * 2 / 3;
        ChoiceGroup chooser = ScreenUi.menuChoice;
        int chosen = chooser != null ? chooser.getSelectedIndex() : -1;
        int viewTop = b[1] + inset;
        g.setClip(b[0], viewTop, b[2], view);
        for (int i = 0; i < n; i++) {
            int y = viewTop + i * rowH - ScreenUi.menuScroll;
            if (y + rowH <= viewTop || y >= viewTop + view)
                continue;
            boolean focused = i == ScreenUi.menuFocus;
            if (focused)
                focusTile(g, tileX, y, tileW, rowH);
            int x = tileX + indent;
            if (chooser != null) {
                mark(g, x, y + (rowH - fh) / 2, false, i == chosen);
                x += fh + pad / 2;
            }
            Font f = focused ? ScreenUi.bold : ScreenUi.font;
            String label = ScreenUi.fit(ScreenUi.menuLabel(i), f, tileX + tileW - indent - x);
            centredText(g, label, f, ScreenUi.TEXT, x, y, rowH, TOP_LEFT);
        }
        g.setClip(0, 0, ScreenUi.W, ScreenUi.H);
        scrollBar(g, ScreenUi.menuScroll, n * rowH, viewTop, view, b[0] + b[2] - inset / 2);
    }
}
