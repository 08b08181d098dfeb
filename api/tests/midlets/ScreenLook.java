import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ImageItem;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.lcdui.Ticker;
import javax.microedition.midlet.MIDlet;

// One of each high-level screen, the way a game's menus and settings use
// them: a list of levels with icons under a ticker, a profile form with
// every kind of item, a message text box, an error alert over the game's
// canvas and a settings list with an options menu. "Tiếp" moves on; every
// choice the game receives is logged, so the same gestures made through
// the engine's drawing and through the host's give the same transcript.
public class ScreenLook extends MIDlet implements CommandListener, ItemStateListener {
    private Display display;
    private int stage;
    private final Command next = new Command("Tiếp", Command.SCREEN, 1);

    protected void startApp() {
        display = Display.getDisplay(this);
        advance();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    private void advance() {
        stage++;
        switch (stage) {
        case 1:
            display.setCurrent(levels());
            break;
        case 2:
            display.setCurrent(profile());
            break;
        case 3:
            display.setCurrent(message());
            break;
        case 4:
            display.setCurrent(new Board());
            break;
        case 5:
            display.setCurrent(settings());
            break;
        default:
            System.out.println("done");
            return;
        }
        // Said once the screen is current, so that keys sent after it reach it.
        System.out.println("-- stage " + stage);
    }

    private static Image icon(int colour, boolean round) {
        Image img = Image.createImage(16, 16);
        Graphics g = img.getGraphics();
        g.setColor(0xFFFFFF);
        g.fillRect(0, 0, 16, 16);
        g.setColor(colour);
        if (round)
            g.fillArc(1, 1, 14, 14, 0, 360);
        else
            g.fillRect(2, 2, 12, 12);
        return img;
    }

    private Displayable levels() {
        List list = new List("Chọn màn", List.IMPLICIT);
        Image forest = icon(0x2E7D32, true);
        Image sea = icon(0x1565C0, false);
        String[] names = { "Rừng xanh", "Biển sâu", "Hang động tối tăm và rất dài, không thấy lối ra", "Núi lửa",
                "Sa mạc", "Thành cổ", "Đầm lầy", "Đảo hoang", "Băng giá", "Thung lũng", "Tháp canh", "Cung điện",
                "Bến cảng", "Trùm cuối" };
        for (int i = 0; i < names.length; i++)
            list.append(names[i], i < 4 ? (i % 2 == 0 ? forest : sea) : null);
        list.setTicker(new Ticker("Sự kiện cuối tuần: nhân đôi điểm thưởng ở mọi màn chơi"));
        list.addCommand(next);
        list.addCommand(new Command("Thoát", Command.EXIT, 1));
        list.setCommandListener(this);
        return list;
    }

    private Displayable profile() {
        Form form = new Form("Hồ sơ");
        form.append(new TextField("Tên", "Minh", 16, TextField.ANY));
        form.append(new TextField("Mật khẩu", "abcd", 16, TextField.PASSWORD));
        form.append(new Gauge("Âm lượng", true, 10, 6));
        form.append(new Gauge("Đang tải", false, Gauge.INDEFINITE, Gauge.CONTINUOUS_RUNNING));
        form.append(new ChoiceGroup("Độ khó", ChoiceGroup.EXCLUSIVE, new String[] { "Dễ", "Vừa", "Khó" }, null));
        ChoiceGroup options = new ChoiceGroup("Tuỳ chọn", ChoiceGroup.MULTIPLE,
                new String[] { "Âm thanh", "Rung" }, null);
        options.setSelectedIndex(0, true);
        form.append(options);
        ChoiceGroup level = new ChoiceGroup("Màn", ChoiceGroup.POPUP, new String[] { "Rừng xanh", "Biển sâu" }, null);
        form.append(level);
        form.append(new StringItem("Ghi chú", "Điểm được lưu sau mỗi màn chơi."));
        form.append(new StringItem(null, "Lưu hồ sơ", Item.BUTTON));
        form.append(new StringItem(null, "Xem bảng xếp hạng", Item.HYPERLINK));
        form.append(new ImageItem(null, icon(0xC62828, true), Item.LAYOUT_CENTER, "huy hiệu"));
        ((ChoiceGroup) form.get(4)).setSelectedIndex(1, true);
        form.addCommand(next);
        form.addCommand(new Command("Thoát", Command.EXIT, 1));
        form.setCommandListener(this);
        form.setItemStateListener(this);
        return form;
    }

    private Displayable message() {
        TextBox box = new TextBox("Lời nhắn", "Chào cả nhóm,\nTối nay chơi tiếp màn Hang động nhé. "
                + "Nhớ mang đủ bình máu và đừng quên lưu game trước khi vào trùm.", 300, TextField.ANY);
        box.addCommand(next);
        box.addCommand(new Command("Huỷ", Command.CANCEL, 1));
        box.setCommandListener(this);
        return box;
    }

    private Displayable settings() {
        List list = new List("Cài đặt", List.MULTIPLE, new String[] { "Nhạc nền", "Âm thanh", "Rung", "Tự lưu" },
                null);
        list.setSelectedIndex(0, true);
        list.setSelectedIndex(3, true);
        list.addCommand(new Command("Lưu", Command.SCREEN, 1));
        list.addCommand(new Command("Mặc định", Command.SCREEN, 2));
        list.addCommand(new Command("Trợ giúp", Command.HELP, 3));
        list.addCommand(new Command("Quay lại", Command.BACK, 1));
        list.setCommandListener(this);
        return list;
    }

    public void commandAction(Command c, Displayable d) {
        String label = c == List.SELECT_COMMAND ? "select" : c.getLabel();
        if (d instanceof List)
            System.out.println("command " + label + " on " + d.getTitle() + " row " + ((List) d).getSelectedIndex());
        else if (d instanceof TextBox)
            System.out.println("command " + label + " on " + d.getTitle() + " text " + ((TextBox) d).size());
        else
            System.out.println("command " + label + " on " + d.getTitle());
        if (c == next || stage == 5)
            advance();
    }

    public void itemStateChanged(Item item) {
        System.out.println("state " + item.getLabel());
    }

    // The game's own picture, which the alert is shown over.
    private class Board extends Canvas {
        private boolean alerted;

        protected void paint(Graphics g) {
            int w = getWidth();
            int h = getHeight();
            for (int y = 0; y < h; y += 20) {
                g.setColor((y / 20) % 2 == 0 ? 0x3949AB : 0x5C6BC0);
                g.fillRect(0, y, w, 20);
            }
            g.setColor(0xFFD54F);
            g.fillArc(w / 2 - 40, h / 2 - 40, 80, 80, 0, 360);
            g.setColor(0xFFFFFF);
            g.drawString("Điểm 1200", 8, 8, Graphics.TOP | Graphics.LEFT);
            if (alerted)
                return;
            alerted = true;
            System.out.println("canvas painted");
            display.callSerially(new Runnable() {
                public void run() {
                    Alert alert = new Alert("Mất kết nối", "Không gửi được điểm lên bảng xếp hạng. Thử lại sau.",
                            null, AlertType.ERROR);
                    alert.setTimeout(Alert.FOREVER);
                    alert.addCommand(next);
                    alert.setCommandListener(ScreenLook.this);
                    display.setCurrent(alert, Board.this);
                    System.out.println("alert shown");
                }
            });
        }
    }
}
