import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemCommandListener;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.Spacer;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

// Walks through high-level screens as an application of the era would and
// logs every listener call, so a script of keys gives a transcript: the
// soft-key cases, menus chosen by digit, a list wrapping round, a form with
// every item kind it can build, a text box and an alert that times out.
// Each stage moves on after the number of commands it expects.
public class Screens extends MIDlet implements CommandListener, ItemStateListener, ItemCommandListener {
    private Display display;
    private int stage;
    private int calls;
    private int callsWanted;

    protected void startApp() {
        display = Display.getDisplay(this);
        next();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    private void next() {
        stage++;
        calls = 0;
        Displayable d = build(stage);
        System.out.println("-- stage " + stage + " " + d.getTitle());
        display.setCurrent(d);
    }

    private Form commands(String title, Command[] cmds, int wanted) {
        Form f = new Form(title);
        for (int i = 0; i < cmds.length; i++)
            f.addCommand(cmds[i]);
        f.setCommandListener(this);
        callsWanted = wanted;
        return f;
    }

    private static Command screen(String label, int priority) {
        return new Command(label, Command.SCREEN, priority);
    }

    private static Command[] menuOf(int n) {
        Command[] cmds = new Command[n];
        for (int i = 0; i < n; i++)
            cmds[i] = screen("m" + (i + 1), 1);
        return cmds;
    }

    private Displayable build(int n) {
        switch (n) {
        case 1:
            return commands("ok-back", new Command[] { new Command("Ok", Command.OK, 2),
                    new Command("Back", Command.BACK, 1) }, 2);
        case 2:
            return commands("two-screen", new Command[] { screen("A", 1), screen("B", 1) }, 2);
        case 3:
            return commands("two-and-exit", new Command[] { screen("A", 1), screen("B", 1),
                    new Command("Exit", Command.EXIT, 1) }, 2);
        case 4:
            return commands("exit-only", new Command[] { new Command("Exit", Command.EXIT, 1) }, 1);
        case 5:
            return commands("priorities", new Command[] { screen("P5a", 5), screen("P1", 1), screen("P5b", 5) }, 2);
        case 6:
            return commands("menu-of-five", menuOf(5), 1);
        case 7:
            return commands("menu-of-nine", menuOf(9), 5);
        case 8:
            return list();
        case 9:
            return form();
        case 10:
            return textBox();
        default:
            return alert();
        }
    }

    private Displayable list() {
        List l = new List("implicit", List.IMPLICIT, new String[] { "a", "b", "c" }, null);
        l.setCommandListener(this);
        callsWanted = 5;
        return l;
    }

    private Displayable form() {
        Form f = new Form("form");
        f.append(new TextField("Num", "", 5, TextField.NUMERIC));
        f.append(new TextField("Dec", "", 6, TextField.DECIMAL));
        f.append(new Gauge("G100", true, 100, 0));
        f.append(new Gauge("G20", true, 20, 0));
        f.append(new ChoiceGroup("Pop", ChoiceGroup.POPUP, new String[] { "x", "y", "z" }, null));
        f.append(new ChoiceGroup("Ex", ChoiceGroup.EXCLUSIVE, new String[] { "p", "q" }, null));
        f.append(new ChoiceGroup("Mu", ChoiceGroup.MULTIPLE, new String[] { "m", "n" }, null));
        f.append(new Spacer(10, 4));
        StringItem button = new StringItem("Btn", "Go", Item.BUTTON);
        button.setDefaultCommand(new Command("Press", Command.ITEM, 1));
        button.setItemCommandListener(this);
        f.append(button);
        f.append("plain text");
        f.addCommand(new Command("Done", Command.BACK, 1));
        f.setCommandListener(this);
        f.setItemStateListener(this);
        callsWanted = 1;
        return f;
    }

    private Displayable textBox() {
        TextBox t = new TextBox("textbox", "", 3, TextField.ANY);
        t.addCommand(new Command("Save", Command.OK, 1));
        t.setCommandListener(this);
        callsWanted = 1;
        return t;
    }

    private Displayable alert() {
        Alert a = new Alert("alert", "Hết giờ", null, AlertType.INFO);
        a.setTimeout(3000);
        a.addCommand(new Command("Later", Command.SCREEN, 1));
        a.setCommandListener(this);
        callsWanted = 1;
        return a;
    }

    public void commandAction(Command c, Displayable d) {
        String what = c == List.SELECT_COMMAND ? "SELECT " + ((List) d).getSelectedIndex() : c.getLabel();
        if (d instanceof TextBox)
            what += " text=" + ((TextBox) d).getString();
        System.out.println("command " + what + " on " + d.getTitle());
        if (d instanceof Alert) {
            System.out.println("end");
            return;
        }
        if (++calls == callsWanted)
            next();
    }

    public void commandAction(Command c, Item item) {
        System.out.println("item command " + c.getLabel() + " on " + item.getLabel());
    }

    public void itemStateChanged(Item item) {
        String value;
        if (item instanceof TextField) {
            value = ((TextField) item).getString();
        } else if (item instanceof Gauge) {
            value = String.valueOf(((Gauge) item).getValue());
        } else {
            ChoiceGroup g = (ChoiceGroup) item;
            value = "";
            for (int i = 0; i < g.size(); i++)
                value += g.isSelected(i) ? "1" : "0";
        }
        System.out.println("state " + item.getLabel() + "=" + value);
    }
}
