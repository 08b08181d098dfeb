package javax.microedition.lcdui;

import java.util.Vector;
import zrv.vm.Midp;

// The high-level screens drawn by the host: the description of the current
// screen published at every paint, the frame behind the host's drawing, and
// the host's actions applied back to the screen objects.
final class HostScreen {
    static final int UI_SOFT = 1;
    static final int UI_SELECT = 2;
    static final int UI_MENU = 3;
    static final int UI_TEXT = 4;
    static final int UI_CHOICE = 5;
    static final int UI_GAUGE = 6;
    static final int UI_FOCUS = 7;
    static final int UI_ITEM = 8;
    static final int UI_ALERT = 9;

    private HostScreen() {
    }

    // ---- Publishing ----

    static void publish(Screen screen) {
        Midp.uiPublish(describe(screen));
    }

    // The screen's HostScreenJson; names its new images to the engine on the
    // way.
    static String describe(Screen screen) {
        ScreenUi.softkeys(screen);
        // The soft keys above saw the focus as it stood; the centre label and
        // the focus keys below see it normalised.
        if (screen instanceof Form)
            normaliseFocus((Form) screen);
        ScreenJson j = new ScreenJson().open();
        j.text("kind", kindName(screen)).text("title", screen.title);
        j.text("ticker", screen.ticker != null ? screen.ticker.text : null);
        String[] soft = ScreenUi.softLabels(screen);
        j.openObject("soft").text("left", soft[0]).text("right", soft[1]).text("center", soft[2]).close();
        if (ScreenUi.menuOpen)
            writeMenu(j);
        if (screen instanceof List)
            writeList(j, (List) screen);
        else if (screen instanceof Form)
            writeForm(j, (Form) screen);
        else if (screen instanceof TextBox)
            writeText(j, ((TextBox) screen).edit);
        else if (screen instanceof Alert)
            writeAlert(j, (Alert) screen);
        return j.close().toString();
    }

    // A Canvas's commands: its soft keys and, while open, the menu; the
    // game's own frame is the rest.
    static String describeCanvas(Canvas canvas) {
        ScreenUi.softkeys(canvas);
        ScreenJson j = new ScreenJson().open();
        j.text("kind", "canvas").text("title", canvas.title).text("ticker", null);
        String[] soft = ScreenUi.softLabels(canvas);
        j.openObject("soft").text("left", soft[0]).text("right", soft[1]).text("center", soft[2]).close();
        if (ScreenUi.menuOpen)
            writeMenu(j);
        return j.close().toString();
    }

    static String kindName(Screen screen) {
        if (screen instanceof List)
            return "list";
        if (screen instanceof Form)
            return "form";
        if (screen instanceof TextBox)
            return "textbox";
        return "alert";
    }

    // The image's id for the host; its pixels go to the engine the first time
    // a published screen names it, and never again.
    static int imageId(Image img) {
        if (img == null || img.pixels == null)
            return 0;
        if (img.uiId == 0) {
            img.uiId = ++ScreenUi.imageSeq;
            Midp.uiImage(img.uiId, img.pixels, img.width, img.height);
        }
        return img.uiId;
    }

    private static void writeMenu(ScreenJson j) {
        ChoiceGroup choice = ScreenUi.menuChoice;
        j.openObject("menu").number("focus", ScreenUi.menuFocus).flag("choice", choice != null);
        j.number("selected", choice != null ? choice.getSelectedIndex() : -1);
        j.openArray("items");
        for (int i = 0; i < ScreenUi.menu.size(); i++) {
            Object entry = ScreenUi.menu.elementAt(i);
            int type = entry instanceof Command ? ((Command) entry).type : 0;
            j.open().text("t", ScreenUi.menuLabel(i)).number("ct", type).close();
        }
        j.closeArray().close();
    }

    private static void writeElements(ScreenJson j, Choice choice, ChoiceElements elements) {
        j.openArray("items");
        for (int i = 0; i < elements.size(); i++) {
            j.open().text("t", elements.text(i)).number("img", imageId(elements.image(i)));
            j.flag("sel", choice.isSelected(i)).close();
        }
        j.closeArray();
    }

    private static void writeList(ScreenJson j, List list) {
        j.number("type", list.type).number("focus", list.focus);
        writeElements(j, list, list.elements);
    }

    private static void writeText(ScreenJson j, EditText edit) {
        j.text("text", edit.text).number("max", edit.maxSize).number("cons", edit.constraints);
    }

    private static void writeForm(ScreenJson j, Form form) {
        j.number("focusItem", form.focusItem != null ? form.items.indexOf(form.focusItem) : -1);
        j.number("focusElem", form.focusElem);
        j.openArray("items");
        for (int i = 0; i < form.items.size(); i++)
            writeItem(j, (Item) form.items.elementAt(i));
        j.closeArray();
    }

    private static void writeItem(ScreenJson j, Item item) {
        j.open().text("label", item.label).flag("cmd", item.hasCommands());
        if (item instanceof StringItem) {
            StringItem s = (StringItem) item;
            j.text("k", "string").text("text", s.text).number("mode", s.appearance);
        } else if (item instanceof TextField) {
            j.text("k", "text");
            writeText(j, ((TextField) item).edit);
        } else if (item instanceof Gauge) {
            Gauge g = (Gauge) item;
            j.text("k", "gauge").number("value", g.value).number("max", g.maxValue).flag("interactive", g.interactive);
        } else if (item instanceof ChoiceGroup) {
            ChoiceGroup g = (ChoiceGroup) item;
            j.text("k", "choice").number("type", g.type);
            writeElements(j, g, g.elements);
        } else if (item instanceof ImageItem) {
            ImageItem m = (ImageItem) item;
            j.text("k", "image").number("img", imageId(m.image)).number("layout", m.layout).text("alt", m.altText);
        } else if (item instanceof Spacer) {
            j.text("k", "spacer").number("h", ((Spacer) item).minHeight);
        } else {
            j.text("k", "other");
        }
        j.close();
    }

    private static void writeAlert(ScreenJson j, Alert alert) {
        j.text("text", alert.text).number("img", imageId(alert.image)).text("atype", alertTypeName(alert.type));
        j.text("over", alert.next instanceof Screen ? "screen" : "canvas");
        j.openArray("buttons");
        Vector user = alert.userCommands();
        for (int i = 0; i < user.size(); i++)
            j.text(ScreenUi.labelOf((Command) user.elementAt(i)));
        j.closeArray();
    }

    static String alertTypeName(AlertType type) {
        if (type == null)
            return "";
        if (type == AlertType.ERROR)
            return "error";
        if (type == AlertType.WARNING)
            return "warning";
        if (type == AlertType.ALARM)
            return "alarm";
        if (type == AlertType.CONFIRMATION)
            return "confirmation";
        return "info";
    }

    // A focus on an item that is gone or cannot take it moves to the first
    // item that can; with none, the form has no focus.
    static void normaliseFocus(Form form) {
        Item focused = form.focusItem;
        if (focused != null && form.items.contains(focused) && focusable(focused))
            return;
        for (int i = 0; i < form.items.size(); i++) {
            Item item = (Item) form.items.elementAt(i);
            if (focusable(item)) {
                form.focusItem = item;
                boolean elements = item instanceof ChoiceGroup && ((ChoiceGroup) item).type != Choice.POPUP;
                form.focusElem = elements ? 0 : -1;
                return;
            }
        }
        form.focusItem = null;
    }

    static boolean focusable(Item item) {
        if (item instanceof TextField)
            return ((TextField) item).edit.editable() || item.hasCommands();
        if (item instanceof Gauge)
            return ((Gauge) item).interactive || item.hasCommands();
        if (item instanceof ChoiceGroup)
            return ((ChoiceGroup) item).size() > 0;
        return item.hasCommands();
    }

    // ---- The frame behind the host's drawing ----

    // An alert over the game keeps the game's last picture behind it.
    static void backdrop(Screen screen, Graphics g, int width, int height) {
        ScreenUi.palette();
        g.cx = 0;
        g.cy = 0;
        g.cw = g.width;
        g.ch = g.height;
        if (screen instanceof Alert) {
            Alert alert = (Alert) screen;
            if (alert.bg != null && alert.bgW == width && alert.bgH == height) {
                g.drawImage(Image.raw(width, height, alert.bg, false), 0, 0, Graphics.TOP | Graphics.LEFT);
                return;
            }
        }
        g.color = ScreenUi.BG;
        g.fillRect(0, 0, width, height);
    }

    // ---- Host actions ----

    static void action(Screen screen, int kind, int index, int value) {
        ScreenUi.metrics(screen);
        ScreenUi.softkeys(screen);
        Item target = null;
        if (screen instanceof Form && index >= 0 && index < ((Form) screen).items.size())
            target = (Item) ((Form) screen).items.elementAt(index);
        switch (kind) {
        case UI_SOFT:
            if (index == 0)
                ScreenUi.softLeft(screen);
            else if (index == 1)
                ScreenUi.softRight(screen);
            else
                ScreenUi.key(screen, ScreenUi.KEY_FIRE, false);
            break;
        case UI_SELECT:
            if (screen instanceof List)
                ScreenUi.activateList((List) screen, index);
            break;
        case UI_MENU:
            if (index >= 0 && ScreenUi.menu != null && index < ScreenUi.menu.size()) {
                ScreenUi.menuFocus = index;
                ScreenUi.chooseMenu(screen, index);
            } else {
                ScreenUi.closeMenu();
            }
            break;
        case UI_TEXT:
            setText(screen, target);
            break;
        case UI_CHOICE:
            if (target instanceof ChoiceGroup)
                choose((Form) screen, (ChoiceGroup) target, value);
            break;
        case UI_GAUGE:
            if (target instanceof Gauge && ((Gauge) target).interactive)
                setGauge((Form) screen, (Gauge) target, value);
            break;
        case UI_FOCUS:
            if (target != null) {
                ((Form) screen).focusItem = target;
                ((Form) screen).focusElem = value;
            }
            break;
        case UI_ITEM:
            if (target != null) {
                focus((Form) screen, target, -1);
                ScreenUi.runItemCommand(target);
            }
            break;
        case UI_ALERT:
            if (screen instanceof Alert)
                alertButton((Alert) screen, index);
            break;
        default:
            break;
        }
        Display.requestRepaint();
    }

    private static void focus(Form form, Item item, int elem) {
        form.focusItem = item;
        form.focusElem = elem;
    }

    private static String cut(String s, int max) {
        return s.length() > max ? s.substring(0, max) : s;
    }

    // Every text action takes the text sent with it, whether or not it
    // applies here.
    private static void setText(Screen screen, Item target) {
        String text = Midp.uiTakeText();
        if (text == null)
            text = "";
        if (screen instanceof TextBox) {
            TextBox box = (TextBox) screen;
            box.setString(cut(text, box.edit.maxSize));
            return;
        }
        if (!(target instanceof TextField))
            return;
        TextField field = (TextField) target;
        text = cut(text, field.edit.maxSize);
        focus((Form) screen, field, -1);
        if (!text.equals(field.edit.text)) {
            field.setString(text);
            ScreenUi.fireState(field);
        }
    }

    private static void choose(Form form, ChoiceGroup group, int value) {
        if (value < 0 || value >= group.size())
            return;
        focus(form, group, group.type == Choice.POPUP ? -1 : value);
        if (group.type == Choice.MULTIPLE)
            group.setSelectedIndex(value, !group.isSelected(value));
        else
            group.setSelectedIndex(value, true);
        ScreenUi.fireState(group);
    }

    private static void setGauge(Form form, Gauge gauge, int value) {
        focus(form, gauge, -1);
        int v = ScreenUi.clamp(value, 0, Math.max(0, gauge.maxValue));
        if (v != gauge.value) {
            gauge.setValue(v);
            ScreenUi.fireState(gauge);
        }
    }

    private static void alertButton(Alert alert, int index) {
        Vector user = alert.userCommands();
        if (index >= 0 && index < user.size())
            ScreenUi.execute(alert, (Command) user.elementAt(index));
        else
            ScreenUi.dismiss(alert);
    }
}
