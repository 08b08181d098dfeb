package javax.microedition.lcdui;

import java.util.Vector;

// Something a Form holds. Its changes redraw the form that owns it; while it
// belongs to no form they change nothing on the screen.
public abstract class Item {
    public static final int LAYOUT_DEFAULT = 0;
    public static final int LAYOUT_LEFT = 1;
    public static final int LAYOUT_RIGHT = 2;
    public static final int LAYOUT_CENTER = 3;
    public static final int LAYOUT_TOP = 16;
    public static final int LAYOUT_BOTTOM = 32;
    public static final int LAYOUT_VCENTER = 48;
    public static final int LAYOUT_NEWLINE_BEFORE = 256;
    public static final int LAYOUT_NEWLINE_AFTER = 512;
    public static final int LAYOUT_SHRINK = 1024;
    public static final int LAYOUT_EXPAND = 2048;
    public static final int LAYOUT_VSHRINK = 4096;
    public static final int LAYOUT_VEXPAND = 8192;
    public static final int LAYOUT_2 = 16384;
    public static final int PLAIN = 0;
    public static final int HYPERLINK = 1;
    public static final int BUTTON = 2;

    String label;
    int layout;
    Form owner;
    // Created by the first addCommand.
    Vector commands;
    Command defaultCommand;
    ItemCommandListener commandListener;
    int preferredWidth = -1;
    int preferredHeight = -1;

    Item(String label) {
        this.label = label;
    }

    public String getLabel() {
        return label;
    }

    public void setLabel(String label) {
        this.label = label;
        notifyOwner();
    }

    public int getLayout() {
        return layout;
    }

    public void setLayout(int layout) {
        this.layout = layout;
        notifyOwner();
    }

    public void addCommand(Command cmd) {
        if (cmd == null)
            throw new NullPointerException();
        if (commands == null)
            commands = new Vector();
        if (!commands.contains(cmd))
            commands.addElement(cmd);
        notifyOwner();
    }

    public void removeCommand(Command cmd) {
        if (commands != null)
            commands.removeElement(cmd);
        if (defaultCommand == cmd)
            defaultCommand = null;
        notifyOwner();
    }

    public void setDefaultCommand(Command cmd) {
        defaultCommand = cmd;
        if (cmd != null)
            addCommand(cmd);
        notifyOwner();
    }

    public void setItemCommandListener(ItemCommandListener l) {
        commandListener = l;
    }

    public void setPreferredSize(int width, int height) {
        preferredWidth = width;
        preferredHeight = height;
    }

    public int getPreferredWidth() {
        return preferredWidth;
    }

    public int getPreferredHeight() {
        return preferredHeight;
    }

    public int getMinimumWidth() {
        return 0;
    }

    public int getMinimumHeight() {
        return 0;
    }

    public void notifyStateChanged() {
        if (owner != null && owner.itemListener != null)
            owner.itemListener.itemStateChanged(this);
    }

    boolean hasCommands() {
        return commands != null && !commands.isEmpty();
    }

    void notifyOwner() {
        if (owner != null)
            Display.changed(owner);
    }
}
