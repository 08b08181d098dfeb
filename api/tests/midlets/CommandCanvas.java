import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

// A board game's canvas with the commands such games add: "Exit" and, in
// the options menu, "Time Configuration" and "About". It fills its whole
// getWidth() x getHeight() and prints every size, key and command it gets;
// 1 switches full-screen mode, 0 takes the commands away.
public class CommandCanvas extends MIDlet implements CommandListener {
    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Board(this));
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    // The command chosen last is also the canvas's title, for a host to see.
    public void commandAction(Command c, Displayable d) {
        System.out.println("command " + c.getLabel());
        d.setTitle(c.getLabel());
    }
}

class Board extends Canvas {
    private final Command[] commands = {
        new Command("Exit", Command.EXIT, 1),
        new Command("Time Configuration", Command.SCREEN, 1),
        new Command("About", Command.SCREEN, 2),
    };
    private boolean full;

    Board(CommandListener listener) {
        for (int i = 0; i < commands.length; i++)
            addCommand(commands[i]);
        setCommandListener(listener);
    }

    protected void paint(Graphics g) {
        int w = getWidth();
        int h = getHeight();
        g.setColor(0x1565C0);
        g.fillRect(0, 0, w, h);
        g.setColor(0xFFB300);
        g.fillRect(w / 4, h / 4, w / 2, h / 2);
        // Past the game's part of the screen: the soft keys cover it.
        g.setClip(0, 0, w, h + 100);
        g.setColor(0xFF0000);
        g.fillRect(0, h, w, 100);
        System.out.println("painted " + w + "x" + h);
    }

    protected void sizeChanged(int w, int h) {
        System.out.println("sizeChanged " + w + "x" + h);
    }

    protected void keyPressed(int keyCode) {
        System.out.println("key " + keyCode);
        if (keyCode == KEY_NUM1) {
            full = !full;
            setFullScreenMode(full);
        } else if (keyCode == KEY_NUM0) {
            for (int i = 0; i < commands.length; i++)
                removeCommand(commands[i]);
        }
    }
}
