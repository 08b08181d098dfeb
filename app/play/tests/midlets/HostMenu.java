import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

// A game's first menu and name entry, as the overlay shows them: a List
// whose chosen row opens a TextBox, whose "Lưu" shows what the game got in
// an Alert. Each command the game receives is also printed.
public class HostMenu extends MIDlet implements CommandListener {
    private Display display;
    private TextBox name;

    protected void startApp() {
        display = Display.getDisplay(this);
        List menu = new List("Trò chơi", List.IMPLICIT, new String[] { "Chơi mới", "Nhập tên" }, null);
        menu.addCommand(new Command("Thoát", Command.EXIT, 1));
        menu.setCommandListener(this);
        display.setCurrent(menu);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void commandAction(Command c, Displayable d) {
        if (d instanceof List) {
            String line = "list " + (c == List.SELECT_COMMAND ? "select" : c.getLabel()) + " "
                    + ((List) d).getSelectedIndex();
            System.out.println(line);
            name = new TextBox("Tên", "", 20, TextField.ANY);
            name.addCommand(new Command("Lưu", Command.OK, 1));
            name.setCommandListener(this);
            display.setCurrent(name);
        } else if (d == name) {
            String line = "textbox " + c.getLabel() + " " + name.getString();
            System.out.println(line);
            Alert done = new Alert("Đã lưu", line, null, null);
            done.setTimeout(Alert.FOREVER);
            display.setCurrent(done, d);
        }
    }
}
