package javax.microedition.lcdui;

import java.util.Vector;

// The elements of a List or a ChoiceGroup: parallel texts, images and
// selected flags. Indexes are not checked here: the vectors' own
// ArrayIndexOutOfBoundsException stands for a bad one.
final class ChoiceElements {
    final Vector strings = new Vector();
    final Vector images = new Vector();
    final Vector selected = new Vector();

    int size() {
        return strings.size();
    }

    String text(int i) {
        return (String) strings.elementAt(i);
    }

    Image image(int i) {
        return (Image) images.elementAt(i);
    }

    boolean isSelected(int i) {
        return ((Boolean) selected.elementAt(i)).booleanValue();
    }

    void insert(int i, String text, Image image, boolean isSelected) {
        if (text == null)
            throw new NullPointerException();
        strings.insertElementAt(text, i);
        images.insertElementAt(image, i);
        selected.insertElementAt(isSelected ? Boolean.TRUE : Boolean.FALSE, i);
    }

    void remove(int i) {
        strings.removeElementAt(i);
        images.removeElementAt(i);
        selected.removeElementAt(i);
    }

    void clear() {
        strings.removeAllElements();
        images.removeAllElements();
        selected.removeAllElements();
    }

    void set(int i, String text, Image image) {
        if (text == null)
            throw new NullPointerException();
        strings.setElementAt(text, i);
        images.setElementAt(image, i);
    }

    void select(int i, boolean flag) {
        selected.setElementAt(flag ? Boolean.TRUE : Boolean.FALSE, i);
    }

    void selectOnly(int i) {
        for (int k = 0; k < size(); k++)
            select(k, k == i);
    }

    // The first selected element, or -1.
    int firstSelected() {
        for (int k = 0; k < size(); k++) {
            if (isSelected(k))
                return k;
        }
        return -1;
    }

    // Writes one flag per element and answers how many are set.
    int copyFlags(boolean[] flags) {
        int count = 0;
        for (int k = 0; k < size(); k++) {
            flags[k] = isSelected(k);
            if (flags[k])
                count++;
        }
        return count;
    }
}
