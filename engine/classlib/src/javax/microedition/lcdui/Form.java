package javax.microedition.lcdui;

import java.util.Vector;

// A screen of items. A focus left on a removed item is repaired the next
// time the form is laid out or published.
public class Form extends Screen {
    final Vector items = new Vector();
    ItemStateListener itemListener;
    Item focusItem;
    // The focused element of a non-popup ChoiceGroup, else -1.
    int focusElem = -1;

    public Form(String title) {
        this.title = title;
    }

    public Form(String title, Item[] items) {
        this(title);
        if (items != null) {
            for (int i = 0; i < items.length; i++)
                append(items[i]);
        }
    }

    private void adopt(Item item) {
        if (item == null)
            throw new NullPointerException();
        if (item.owner != null)
            throw new IllegalStateException();
        item.owner = this;
    }

    public int append(Item item) {
        adopt(item);
        items.addElement(item);
        Display.changed(this);
        return items.size() - 1;
    }

    public int append(String str) {
        if (str == null)
            throw new NullPointerException();
        return append(new StringItem(null, str));
    }

    public int append(Image img) {
        if (img == null)
            throw new NullPointerException();
        return append(new ImageItem(null, img, 0, null));
    }

    public void insert(int itemNum, Item item) {
        if (itemNum < 0 || itemNum > items.size())
            throw new ArrayIndexOutOfBoundsException();
        adopt(item);
        items.insertElementAt(item, itemNum);
        Display.changed(this);
    }

    public void delete(int itemNum) {
        Item item = (Item) items.elementAt(itemNum);
        item.owner = null;
        items.removeElementAt(itemNum);
        Display.changed(this);
    }

    public void deleteAll() {
        for (int i = 0; i < items.size(); i++)
            ((Item) items.elementAt(i)).owner = null;
        items.removeAllElements();
        focusItem = null;
        scroll = 0;
        Display.changed(this);
    }

    // An item already in this form may take another place in it.
    public void set(int itemNum, Item item) {
        if (item == null)
            throw new NullPointerException();
        if (item.owner != null && item.owner != this)
            throw new IllegalStateException();
        Item old = (Item) items.elementAt(itemNum);
        old.owner = null;
        item.owner = this;
        items.setElementAt(item, itemNum);
        Display.changed(this);
    }

    public Item get(int itemNum) {
        return (Item) items.elementAt(itemNum);
    }

    public int size() {
        return items.size();
    }

    public void setItemStateListener(ItemStateListener iListener) {
        itemListener = iListener;
    }
}
