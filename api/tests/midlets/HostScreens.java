import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.lcdui.Ticker;
import javax.microedition.midlet.MIDlet;

// A List whose rows share one image and whose title needs escaping, then a
// TextBox of two characters; the host draws both and answers with actions.
public class HostScreens extends MIDlet implements CommandListener {
    private Display display;
    private TextBox box;

    protected void startApp() {
        display = Display.getDisplay(this);
        Image dot = Image.createRGBImage(new int[] { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF }, 2, 2, false);
        List list = new List("Chọn \"màn\" \\ 1\n\u0001", List.IMPLICIT, new String[] { "Rồng", "Tab\tx" },
                new Image[] { dot, dot });
        list.addCommand(new Command("Thoát", Command.EXIT, 1));
        list.addCommand(new Command("Mở", Command.SCREEN, 1));
        list.setTicker(new Ticker("Tin"));
        list.setCommandListener(this);
        display.setCurrent(list);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void commandAction(Command c, Displayable d) {
        if (d instanceof List) {
            List list = (List) d;
            System.out.println("list " + (c == List.SELECT_COMMAND ? "select" : c.getLabel()) + " "
                    + list.getSelectedIndex());
            box = new TextBox("Tên", "", 2, TextField.ANY);
            box.addCommand(new Command("Lưu", Command.OK, 1));
            box.setCommandListener(this);
            display.setCurrent(box);
        } else {
            System.out.println("textbox " + c.getLabel() + " " + box.getString());
        }
    }
}
