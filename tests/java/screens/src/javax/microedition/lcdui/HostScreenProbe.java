package javax.microedition.lcdui;

import java.util.Vector;

// Prints the host's description of each kind of screen and what the host's
// actions do to the screen objects: focus normalisation, images named once,
// choices, gauges, texts, menus and alerts. It sits in the library's package
// to call the publisher and the action handler directly.
public class HostScreenProbe implements CommandListener, ItemCommandListener, ItemStateListener {
    static final HostScreenProbe LOG = new HostScreenProbe();

    public void commandAction(Command c, Displayable d) {
        System.out.println("  command " + ScreenUi.labelOf(c) + " on " + d.getTitle());
    }

    public void commandAction(Command c, Item item) {
        System.out.println("  item command " + c.getLabel() + " on " + item.getLabel());
    }

    public void itemStateChanged(Item item) {
        System.out.println("  state " + item.getLabel());
    }

    static Image dot() {
        return Image.raw(1, 1, new int[] { 0xFF112233 }, false);
    }

    static void show(String name, Screen s) {
        System.out.println(name + ": " + HostScreen.describe(s));
    }

    static void act(Screen s, int kind, int index, int value) {
        System.out.println(" action " + kind + " " + index + " " + value);
        HostScreen.action(s, kind, index, value);
    }

    public static void main(String[] args) {
        forms();
        lists();
        actions();
        menus();
        alerts();
        backdrops();
    }

    static String pixels(int[] p) {
        StringBuffer out = new StringBuffer();
        for (int i = 0; i < p.length; i++)
            out.append(i == 0 ? "" : " ").append(Integer.toHexString(p[i]));
        return out.toString();
    }

    // The frame behind the host's drawing: the background colour, or an
    // alert's saved picture of the same size.
    static void backdrops() {
        int[] frame = new int[6];
        Graphics g = new Graphics(frame, 3, 2);
        g.cw = 1; // a clip left by the game's last paint does not narrow it
        HostScreen.backdrop(new Form("f"), g, 3, 2);
        System.out.println("backdrop of a form: " + pixels(frame));
        Alert a = new Alert("a");
        a.bg = new int[] { 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006 };
        a.bgW = 3;
        a.bgH = 2;
        HostScreen.backdrop(a, g, 3, 2);
        System.out.println("backdrop of an alert: " + pixels(frame));
        a.bgW = 2;
        a.bgH = 3;
        HostScreen.backdrop(a, g, 3, 2);
        System.out.println("alert picture of another size: " + pixels(frame));
    }

    static void forms() {
        Image shared = dot();
        Form f = new Form("Mẫu");
        f.append(new StringItem("Chú thích", "dòng \"một\"\nhai"));
        f.append(new TextField("Khoá", "x", 4, TextField.UNEDITABLE));
        f.append(new TextField("Tên", "a\\b", 8, TextField.ANY | TextField.PASSWORD));
        f.append(new Gauge("Âm", true, 10, 4));
        f.append(new ChoiceGroup("Trống", Choice.POPUP));
        f.append(new ChoiceGroup("Mức", Choice.EXCLUSIVE, new String[] { "x", "y" }, new Image[] { shared, null }));
        f.append(new ImageItem(null, shared, Item.LAYOUT_CENTER | Item.LAYOUT_NEWLINE_AFTER, "ảnh"));
        f.append(new Spacer(3, 5));
        f.append(new Item("khác") {
        });
        StringItem button = new StringItem(null, "Đi", Item.BUTTON);
        button.addCommand(new Command("Đi", Command.ITEM, 1));
        f.append(button);
        show("form, focus normalised to the first editable field", f);

        Form deleted = new Form("xoá");
        StringItem first = new StringItem("một", "1");
        first.addCommand(new Command("Chạy", Command.ITEM, 1));
        first.setItemCommandListener(LOG);
        Gauge g = new Gauge("hai", true, 5, 0);
        deleted.append(g);
        deleted.append(first);
        deleted.focusItem = g;
        deleted.delete(0);
        show("focused item deleted", deleted);
        act(deleted, HostScreen.UI_ITEM, 0, 0);

        Form plain = new Form("chữ");
        plain.append("a");
        plain.append(new StringItem("b", "c"));
        show("only plain strings", plain);
    }

    static void lists() {
        Image shared = dot();
        List l = new List("Ds", List.EXCLUSIVE, new String[] { "một", "hai", "ba" }, new Image[] { shared, shared, null });
        int before = ScreenUi.imageSeq;
        show("list sharing an image", l);
        show("again", l);
        System.out.println("ids given: " + (ScreenUi.imageSeq - before));
        Image empty = Image.raw(0, 0, null, false);
        List m = new List("trống", List.MULTIPLE, new String[] { "x" }, new Image[] { empty });
        m.setSelectedIndex(0, true);
        show("image without pixels, multiple", m);
    }

    static void actions() {
        Form f = new Form("hành động");
        f.setItemStateListener(LOG);
        ChoiceGroup ex = new ChoiceGroup("nhóm", Choice.EXCLUSIVE, new String[] { "a", "b", "c" }, null);
        ex.setSelectedIndex(2, true);
        Gauge g = new Gauge("vạch", true, 10, 10);
        TextField t = new TextField("ô", "", 5, TextField.ANY);
        ChoiceGroup many = new ChoiceGroup("nhiều", Choice.MULTIPLE, new String[] { "a", "b" }, null);
        f.append(ex);
        f.append(g);
        f.append(t);
        f.append(many);
        act(f, HostScreen.UI_CHOICE, 0, 2);
        act(f, HostScreen.UI_CHOICE, 0, 3);
        act(f, HostScreen.UI_GAUGE, 1, 500);
        act(f, HostScreen.UI_GAUGE, 1, -4);
        System.out.println("  gauge " + g.getValue());
        act(f, HostScreen.UI_TEXT, 2, 0);
        System.out.println("  focus " + f.items.indexOf(f.focusItem) + " " + f.focusElem);
        act(f, HostScreen.UI_CHOICE, 3, 1);
        act(f, HostScreen.UI_CHOICE, 3, 1);
        System.out.println("  multiple " + many.isSelected(1) + " focus " + f.items.indexOf(f.focusItem) + " "
                + f.focusElem);
        act(f, HostScreen.UI_FOCUS, 0, 7);
        System.out.println("  focus " + f.items.indexOf(f.focusItem) + " " + f.focusElem);
        act(f, HostScreen.UI_GAUGE, 0, 1);
        act(f, HostScreen.UI_CHOICE, 9, 0);
        act(f, HostScreen.UI_MENU, -1, 0);
        System.out.println("  menu open " + ScreenUi.menuOpen);

        TextBox box = new TextBox("hộp", "cũ", 2, TextField.ANY);
        box.setCommandListener(LOG);
        act(box, HostScreen.UI_SOFT, 2, 0);
        act(box, HostScreen.UI_TEXT, 0, 0);
        System.out.println("  box \"" + box.getString() + "\"");
    }

    static void menus() {
        Form f = new Form("thực đơn");
        f.setCommandListener(LOG);
        f.addCommand(new Command("A", Command.SCREEN, 1));
        f.addCommand(new Command("", "Dài B", Command.SCREEN, 2));
        f.addCommand(new Command("Thoát", Command.EXIT, 1));
        ScreenUi.softkeys(f);
        ScreenUi.softLeft(f);
        show("command menu", f);
        act(f, HostScreen.UI_MENU, 1, 0);
        System.out.println("  menu open " + ScreenUi.menuOpen);

        Form pop = new Form("chọn");
        pop.setItemStateListener(LOG);
        ChoiceGroup g = new ChoiceGroup("kiểu", Choice.POPUP, new String[] { "x", "y", "z" }, null);
        g.setSelectedIndex(2, true);
        pop.append(g);
        ScreenUi.metrics(pop, 240, 320);
        ScreenUi.activateForm(pop, (ScreenUi.Row) ScreenUi.layout(pop).elementAt(1), -1);
        show("chooser menu", pop);
        act(pop, HostScreen.UI_MENU, 0, 0);
        System.out.println("  selected " + g.getSelectedIndex());
    }

    static void alerts() {
        Alert plain = new Alert("Lỗi", "Hỏng", dot(), AlertType.ERROR);
        show("alert over nothing", plain);
        Alert asks = new Alert("Hỏi", null, null, null);
        asks.addCommand(new Command("Có", Command.OK, 2));
        asks.addCommand(Alert.DISMISS_COMMAND);
        asks.addCommand(new Command("Không", Command.CANCEL, 1));
        asks.next = new Form("sau");
        show("alert over a screen", asks);

        Alert one = new Alert("Một");
        one.addCommand(new Command("Được", Command.OK, 1));
        one.setCommandListener(LOG);
        act(one, HostScreen.UI_ALERT, 0, 0);
        act(one, HostScreen.UI_ALERT, 5, 0);
        Alert bare = new Alert("Trơn");
        bare.setCommandListener(LOG);
        act(bare, HostScreen.UI_SOFT, 2, 0);
        System.out.println("types: " + HostScreen.alertTypeName(AlertType.INFO) + " "
                + HostScreen.alertTypeName(AlertType.WARNING) + " " + HostScreen.alertTypeName(AlertType.ALARM) + " "
                + HostScreen.alertTypeName(AlertType.CONFIRMATION));
    }
}
