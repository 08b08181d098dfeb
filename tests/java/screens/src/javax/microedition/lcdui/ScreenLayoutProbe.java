package javax.microedition.lcdui;

import java.util.Vector;

// Prints the measures the high-level screens are laid out with, at the
// screen sizes of the era's phones: the bands, text fitting and wrapping,
// a form's rows, the options menu's box and the soft-key rules. It sits in
// the library's package to reach ScreenUi's package-level functions.
public class ScreenLayoutProbe {
    private static final int[][] SIZES = { { 128, 128 }, { 176, 208 }, { 240, 320 }, { 480, 800 }, { 1000, 1000 } };

    public static void main(String[] args) {
        for (int i = 0; i < SIZES.length; i++) {
            int w = SIZES[i][0];
            int h = SIZES[i][1];
            System.out.println("== " + w + "x" + h);
            ScreenUi.metrics(null, w, h);
            System.out.println("fh " + ScreenUi.fh + " pad " + ScreenUi.pad + " softH " + ScreenUi.softH + " sbW "
                    + ScreenUi.sbW + " bottom " + ScreenUi.bottom + " formWidth " + ScreenUi.formWidth()
                    + " menu rows " + ScreenUi.menuRowsShown());
            fits();
            wraps();
            rows();
        }
        ScreenUi.metrics(null, 240, 320);
        tickerBand();
        menuBox();
        focusRepair();
        softKeys();
    }

    private static String quoted(Vector lines) {
        StringBuffer out = new StringBuffer("[");
        for (int i = 0; i < lines.size(); i++)
            out.append(i == 0 ? "" : "|").append(lines.elementAt(i));
        return out.append("]").toString();
    }

    private static void fits() {
        String text = "Trò chơi hay nhất năm";
        int[] widths = { 0, 8, 40, 90, 1000 };
        for (int i = 0; i < widths.length; i++) {
            String fitted = ScreenUi.fit(text, ScreenUi.font, widths[i]);
            int width = ScreenUi.font.stringWidth(fitted);
            System.out.println("fit " + widths[i] + " \"" + fitted + "\" " + (width <= Math.max(widths[i], 0) || fitted.equals("…") ? "fits" : "WIDER " + width));
        }
        System.out.println("fit null \"" + ScreenUi.fit(null, ScreenUi.font, 50) + "\"");
    }

    private static void wraps() {
        Font f = ScreenUi.font;
        System.out.println("wrap two words " + quoted(ScreenUi.wrap("Điểm cao", f, f.stringWidth("Điểm cao") - 1)));
        System.out.println("wrap two spaces " + quoted(ScreenUi.wrap("Điểm  cao", f, f.stringWidth("Điểm c"))));
        System.out.println("wrap long word " + quoted(ScreenUi.wrap("Siêuđộngcơkhổnglồ", f, 3 * ScreenUi.fh)));
        System.out.println("wrap line feeds " + quoted(ScreenUi.wrap("một\n\nhai\n", f, 500)));
        System.out.println("wrap sentence " + quoted(ScreenUi.wrap("Chào mừng bạn đến với trò chơi rồng lửa", f,
                ScreenUi.formWidth())));
        System.out.println("wrap empty " + quoted(ScreenUi.wrap("", f, 10)) + " null " + quoted(ScreenUi.wrap(null, f, 10)));
    }

    private static final String[] KINDS = { "label", "string", "text", "gauge", "choice", "popup", "image", "spacer" };

    static Form sampleForm() {
        Form f = new Form("f");
        f.append(new TextField("Tên người chơi của bạn", "", 8, TextField.ANY));
        f.append(new TextField(null, "khoá", 8, TextField.UNEDITABLE));
        f.append(new Gauge("Âm lượng", true, 10, 3));
        f.append(new Gauge(null, false, 10, 3));
        f.append(new ChoiceGroup("Mức", Choice.EXCLUSIVE, new String[] { "Dễ", "Vừa", "Khó" }, null));
        f.append(new ChoiceGroup(null, Choice.EXCLUSIVE));
        f.append(new ChoiceGroup("Chọn", Choice.POPUP));
        f.append(new StringItem(null, null));
        f.append(new StringItem(null, null, Item.BUTTON));
        f.append(new StringItem("Ghi chú", "Một dòng chữ khá dài để xuống dòng trên màn hình nhỏ"));
        f.append(new Spacer(5, 7));
        f.append(Image.raw(3, 9, new int[27], false));
        return f;
    }

    private static void rows() {
        Form f = sampleForm();
        Vector rows = ScreenUi.layout(f);
        for (int i = 0; i < rows.size(); i++) {
            ScreenUi.Row r = (ScreenUi.Row) rows.elementAt(i);
            System.out.println("row " + f.items.indexOf(r.item) + " " + KINDS[r.kind] + " elem " + r.elem + " y " + r.y
                    + " h " + r.h + (r.focusable ? " focusable" : "") + (r.lines != null ? " " + quoted(r.lines) : ""));
        }
        System.out.println("total " + ScreenUi.formTotal);
    }

    private static void tickerBand() {
        Form f = new Form("t");
        f.setTicker(new Ticker("tin"));
        ScreenUi.metrics(f, 240, 320);
        int formTop = ScreenUi.top;
        Alert a = new Alert("a");
        a.setTicker(new Ticker("tin"));
        ScreenUi.metrics(a, 240, 320);
        System.out.println("ticker top: form " + formTop + " alert " + ScreenUi.top);
    }

    private static void menuBox() {
        Vector entries = new Vector();
        for (int i = 0; i < 30; i++)
            entries.addElement(new Command("Mục " + i, Command.SCREEN, 1));
        ScreenUi.openMenu(entries, null);
        int[] box = ScreenUi.menuBox();
        System.out.println("menu of 30: box " + box[0] + "," + box[1] + " " + box[2] + "x" + box[3] + " shows "
                + ScreenUi.menuRowsShown());
        ScreenUi.closeMenu();
    }

    private static void focusRepair() {
        Form f = sampleForm();
        Item focused = f.get(2);
        f.focusItem = focused;
        f.delete(2);
        ScreenUi.Row r = ScreenUi.focusRow(f, ScreenUi.layout(f));
        System.out.println("focus after delete: item " + f.items.indexOf(f.focusItem) + " elem " + f.focusElem + " row "
                + KINDS[r.kind]);
        Form labels = new Form("l");
        labels.append(new StringItem("chỉ nhãn", "chữ"));
        System.out.println("focus without focusable rows: " + ScreenUi.focusRow(labels, ScreenUi.layout(labels)) + " "
                + labels.focusItem);
    }

    private static String label(Command c) {
        return c == null ? "-" : c == ScreenUi.MENU ? "Menu" : ScreenUi.labelOf(c);
    }

    private static void softKeys(String name, Command[] cmds) {
        Form f = new Form(name);
        for (int i = 0; i < cmds.length; i++)
            f.addCommand(cmds[i]);
        ScreenUi.softkeys(f);
        StringBuffer menu = new StringBuffer();
        for (int i = 0; ScreenUi.menuItems != null && i < ScreenUi.menuItems.size(); i++)
            menu.append(" ").append(ScreenUi.labelOf((Command) ScreenUi.menuItems.elementAt(i)));
        System.out.println("soft " + name + ": " + label(ScreenUi.left) + " / " + label(ScreenUi.right)
                + (menu.length() > 0 ? " menu" + menu : ""));
    }

    private static void softKeys() {
        softKeys("ok-back", new Command[] { new Command("OK", Command.OK, 2), new Command("Back", Command.BACK, 1) });
        softKeys("two", new Command[] { new Command("A", Command.SCREEN, 1), new Command("B", Command.SCREEN, 1) });
        softKeys("two-exit", new Command[] { new Command("A", Command.SCREEN, 1), new Command("B", Command.SCREEN, 1),
                new Command("Exit", Command.EXIT, 1) });
        softKeys("exit", new Command[] { new Command("Exit", Command.EXIT, 1) });
        softKeys("sorted", new Command[] { new Command("P5a", Command.SCREEN, 5), new Command("P1", Command.SCREEN, 1),
                new Command("P5b", Command.SCREEN, 5) });
        softKeys("long-label", new Command[] { new Command("", "Dài", Command.SCREEN, 1) });
        softKeys("no-label", new Command[] { new Command("", Command.SCREEN, 1) });
        softKeys("two-negative", new Command[] { new Command("Back", Command.BACK, 1),
                new Command("Stop", Command.STOP, 2) });

        Form f = new Form("item");
        f.addCommand(new Command("Exit", Command.EXIT, 1));
        StringItem s = new StringItem(null, "x");
        s.addCommand(new Command("Mở", Command.ITEM, 1));
        f.append(s);
        f.append(new TextField(null, "", 3, 0));
        f.focusItem = s;
        ScreenUi.softkeys(f);
        System.out.println("soft item focused: " + label(ScreenUi.left) + " / " + label(ScreenUi.right) + " centre "
                + ScreenUi.centerLabel(f));
        f.focusItem = f.get(1);
        ScreenUi.softkeys(f);
        System.out.println("soft focus moved: " + label(ScreenUi.left) + " / " + label(ScreenUi.right) + " centre "
                + ScreenUi.centerLabel(f));
    }
}
