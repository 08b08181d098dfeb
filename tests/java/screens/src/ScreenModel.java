import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.Spacer;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.lcdui.Ticker;

// The rules the screen and item objects keep on their own: selection and
// focus of lists and groups, text sizes, gauge ranges, alert timeouts, and
// the exceptions a game's bad arguments get.
public class ScreenModel {
    interface Step {
        Object run();
    }

    static void check(String name, Step step) {
        String result;
        try {
            result = String.valueOf(step.run());
        } catch (Throwable t) {
            result = t.getClass().getName();
        }
        System.out.println(name + ": " + result);
    }

    static String flags(List l) {
        StringBuffer out = new StringBuffer();
        for (int i = 0; i < l.size(); i++)
            out.append(l.isSelected(i) ? '1' : '0');
        return out.toString() + " index " + l.getSelectedIndex();
    }

    static String flags(ChoiceGroup g) {
        StringBuffer out = new StringBuffer();
        for (int i = 0; i < g.size(); i++)
            out.append(g.isSelected(i) ? '1' : '0');
        return out.toString() + " index " + g.getSelectedIndex();
    }

    public static void main(String[] args) {
        lists();
        groups();
        texts();
        gauges();
        forms();
        others();
    }

    static void lists() {
        final List ex = new List("ex", List.EXCLUSIVE);
        ex.append("a", null);
        System.out.println("exclusive first append: " + flags(ex));
        final List mu = new List("mu", List.MULTIPLE);
        mu.append("a", null);
        System.out.println("multiple first append: " + flags(mu));

        final List im = new List("im", List.IMPLICIT, new String[] { "a", "b", "c", "d" }, null);
        im.setSelectedIndex(2, true);
        im.insert(0, "z", null);
        System.out.println("insert before focus 2: " + flags(im) + " " + im.getString(3));

        final List four = new List("four", List.EXCLUSIVE, new String[] { "a", "b", "c", "d" }, null);
        four.setSelectedIndex(3, true);
        four.delete(3);
        System.out.println("delete selected last: " + flags(four));
        four.setSelectedIndex(1, false);
        System.out.println("unselect in exclusive: " + flags(four));
        four.setSelectedFlags(new boolean[] { false, false, false });
        System.out.println("all-false flags: " + flags(four));
        check("short flags", new Step() {
            public Object run() {
                four.getSelectedFlags(new boolean[2]);
                return "ok";
            }
        });
        boolean[] wide = { true, true, true, true, true };
        System.out.println("wide flags count " + four.getSelectedFlags(wide) + " last " + wide[4]);
        check("index past the end", new Step() {
            public Object run() {
                return four.getString(3);
            }
        });
        check("insert at size", new Step() {
            public Object run() {
                four.insert(3, "e", null);
                return four.getString(3);
            }
        });
        check("null text", new Step() {
            public Object run() {
                return new Integer(four.append(null, null));
            }
        });
        check("popup list", new Step() {
            public Object run() {
                return new List("p", List.POPUP);
            }
        });
        check("images of another length", new Step() {
            public Object run() {
                return new List("p", List.IMPLICIT, new String[] { "a" }, new javax.microedition.lcdui.Image[2]);
            }
        });
        check("fit policy 3", new Step() {
            public Object run() {
                four.setFitPolicy(3);
                return "ok";
            }
        });
        Command own = new Command("Mở", Command.ITEM, 1);
        im.setSelectCommand(own);
        im.removeCommand(own);
        System.out.println("select command removed, multiple list ignores one: "
                + (mu.getSelectedIndex() == -1) + " " + flags(im));
        im.deleteAll();
        System.out.println("deleteAll: " + flags(im));
    }

    static void groups() {
        ChoiceGroup empty = new ChoiceGroup("g", ChoiceGroup.EXCLUSIVE);
        empty.insert(0, "a", null);
        System.out.println("insert into empty exclusive: " + flags(empty));
        ChoiceGroup appended = new ChoiceGroup("g", ChoiceGroup.EXCLUSIVE);
        appended.append("a", null);
        System.out.println("append into empty exclusive: " + flags(appended));
        final ChoiceGroup g = new ChoiceGroup("g", ChoiceGroup.EXCLUSIVE, new String[] { "a", "b", "c", "d" }, null);
        g.setSelectedFlags(new boolean[] { false, true, false, true });
        System.out.println("flags at 1 and 3: " + flags(g));
        g.delete(3);
        System.out.println("delete the selected: " + flags(g));
        check("implicit group", new Step() {
            public Object run() {
                return new ChoiceGroup("g", ChoiceGroup.IMPLICIT);
            }
        });
        check("group index past the end", new Step() {
            public Object run() {
                return g.getString(7);
            }
        });
    }

    static void texts() {
        final TextField field = new TextField("t", "", 10, TextField.ANY);
        check("field 11 chars", new Step() {
            public Object run() {
                field.setString("01234567890");
                return field.getString();
            }
        });
        final TextBox box = new TextBox("t", "", 10, TextField.ANY);
        box.setString("01234567890");
        System.out.println("box 11 chars: " + box.getString());
        field.setString("ab");
        field.insert("c", 99);
        System.out.println("insert at 99: " + field.getString() + " caret " + field.getCaretPosition());
        field.setString(null);
        System.out.println("null text: \"" + field.getString() + "\"");
        field.setString("abcdef");
        field.setMaxSize(3);
        System.out.println("max 3: " + field.getString());
        field.setConstraints(TextField.NUMERIC);
        System.out.println("constraints keep the text: " + field.getString());
        check("max 0", new Step() {
            public Object run() {
                return new TextField("t", "", 0, TextField.ANY);
            }
        });
        check("text longer than a new field's maximum", new Step() {
            public Object run() {
                return new TextField("t", "abc", 2, TextField.ANY);
            }
        });
        box.setMaxSize(4);
        System.out.println("box max 4: " + box.getString());
    }

    static void gauges() {
        Gauge g = new Gauge("g", true, 10, 0);
        g.setValue(15);
        System.out.print("max 10: 15->" + g.getValue());
        g.setValue(-3);
        System.out.println(" -3->" + g.getValue());
        Gauge indefinite = new Gauge("g", false, Gauge.INDEFINITE, Gauge.CONTINUOUS_RUNNING);
        indefinite.setValue(-3);
        System.out.println("indefinite: " + indefinite.getValue());
        g.setValue(8);
        g.setMaxValue(5);
        System.out.println("max lowered to 5: " + g.getValue());
    }

    static void forms() {
        final Form f = new Form("f");
        final StringItem s = new StringItem("l", "x");
        f.append(s);
        check("item in two forms", new Step() {
            public Object run() {
                return new Integer(new Form("g").append(s));
            }
        });
        check("append null", new Step() {
            public Object run() {
                return new Integer(f.append((Item) null));
            }
        });
        check("insert past the end", new Step() {
            public Object run() {
                f.insert(5, new StringItem(null, "y"));
                return "ok";
            }
        });
        check("set the same item again", new Step() {
            public Object run() {
                f.set(0, s);
                return f.get(0) == s ? "kept" : "changed";
            }
        });
        f.setItemStateListener(new ItemStateListener() {
            public void itemStateChanged(Item item) {
                System.out.println("listener for " + item.getLabel());
            }
        });
        s.notifyStateChanged();
        f.delete(0);
        s.notifyStateChanged();
        System.out.println("outside any form: nothing");
        f.append(s);
        f.deleteAll();
        System.out.println("after deleteAll, owner free again: " + new Form("h").append(s));
        final Spacer spacer = new Spacer(1, 1);
        check("spacer label", new Step() {
            public Object run() {
                spacer.setLabel(null);
                return "ok";
            }
        });
        check("spacer negative size", new Step() {
            public Object run() {
                return new Spacer(-1, 0);
            }
        });
        Command d = new Command("Mặc định", Command.ITEM, 1);
        s.setDefaultCommand(d);
        s.removeCommand(d);
        s.setDefaultCommand(null);
        System.out.println("default command removed: ok");
    }

    static void others() {
        final Alert a = new Alert("a");
        System.out.println("alert timeout " + a.getTimeout() + " default " + a.getDefaultTimeout());
        check("timeout 0", new Step() {
            public Object run() {
                a.setTimeout(0);
                return "ok";
            }
        });
        check("timeout FOREVER", new Step() {
            public Object run() {
                a.setTimeout(Alert.FOREVER);
                return new Integer(a.getTimeout());
            }
        });
        System.out.println("dismiss command: " + Alert.DISMISS_COMMAND.getLabel() + " "
                + Alert.DISMISS_COMMAND.getCommandType() + " select: \"" + List.SELECT_COMMAND.getLabel() + "\" "
                + List.SELECT_COMMAND.getCommandType());
        check("null command label", new Step() {
            public Object run() {
                return new Command(null, Command.OK, 1);
            }
        });
        check("null ticker", new Step() {
            public Object run() {
                return new Ticker(null);
            }
        });
    }
}
