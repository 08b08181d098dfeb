package javax.microedition.lcdui;

import java.util.Vector;

// A screen of choices. An IMPLICIT list reports its select command when a
// row is activated, and its focused row is its selection.
public class List extends Screen implements Choice {
    public static final Command SELECT_COMMAND = new Command("", Command.SCREEN, 0);

    final int type;
    final ChoiceElements elements = new ChoiceElements();
    final Vector fonts = new Vector();
    int focus;
    Command selectCommand = SELECT_COMMAND;
    int fitPolicy;

    public List(String title, int listType) {
        this(title, listType, new String[0], null);
    }

    public List(String title, int listType, String[] stringElements, Image[] imageElements) {
        if (listType != EXCLUSIVE && listType != MULTIPLE && listType != IMPLICIT)
            throw new IllegalArgumentException();
        if (stringElements == null)
            throw new NullPointerException();
        if (imageElements != null && imageElements.length != stringElements.length)
            throw new IllegalArgumentException();
        this.title = title;
        type = listType;
        for (int i = 0; i < stringElements.length; i++)
            append(stringElements[i], imageElements == null ? null : imageElements[i]);
    }

    private void check(int i) {
        if (i < 0 || i >= elements.size())
            throw new IndexOutOfBoundsException();
    }

    public int size() {
        return elements.size();
    }

    public String getString(int elementNum) {
        check(elementNum);
        return elements.text(elementNum);
    }

    public Image getImage(int elementNum) {
        check(elementNum);
        return elements.image(elementNum);
    }

    public int append(String stringPart, Image imagePart) {
        int index = elements.size();
        insert(index, stringPart, imagePart);
        return index;
    }

    // The focus stays on the element it was on.
    public void insert(int elementNum, String stringPart, Image imagePart) {
        if (elementNum < 0 || elementNum > elements.size())
            throw new IndexOutOfBoundsException();
        boolean wasEmpty = elements.size() == 0;
        elements.insert(elementNum, stringPart, imagePart, wasEmpty && type != MULTIPLE);
        fonts.insertElementAt(null, elementNum);
        if (!wasEmpty && elementNum <= focus)
            focus++;
        Display.changed(this);
    }

    public void delete(int elementNum) {
        check(elementNum);
        boolean wasSelected = elements.isSelected(elementNum);
        elements.remove(elementNum);
        fonts.removeElementAt(elementNum);
        int size = elements.size();
        if (elementNum < focus || focus >= size)
            focus = Math.max(0, focus - 1);
        if (wasSelected && type != MULTIPLE && size > 0)
            elements.selectOnly(Math.min(elementNum, size - 1));
        Display.changed(this);
    }

    public void deleteAll() {
        elements.clear();
        fonts.removeAllElements();
        focus = 0;
        scroll = 0;
        Display.changed(this);
    }

    public void set(int elementNum, String stringPart, Image imagePart) {
        check(elementNum);
        elements.set(elementNum, stringPart, imagePart);
        Display.changed(this);
    }

    public boolean isSelected(int elementNum) {
        check(elementNum);
        return type == IMPLICIT ? elementNum == focus : elements.isSelected(elementNum);
    }

    public int getSelectedIndex() {
        if (type == MULTIPLE || elements.size() == 0)
            return -1;
        return type == IMPLICIT ? focus : elements.firstSelected();
    }

    public int getSelectedFlags(boolean[] selectedArray) {
        if (selectedArray.length < elements.size())
            throw new IllegalArgumentException();
        int count = 0;
        for (int i = 0; i < selectedArray.length; i++) {
            selectedArray[i] = i < elements.size() && isSelected(i);
            if (selectedArray[i])
                count++;
        }
        return count;
    }

    public void setSelectedIndex(int elementNum, boolean selected) {
        check(elementNum);
        if (type == MULTIPLE) {
            elements.select(elementNum, selected);
        } else if (selected) {
            elements.selectOnly(elementNum);
            focus = elementNum;
        }
        Display.changed(this);
    }

    public void setSelectedFlags(boolean[] selectedArray) {
        if (selectedArray.length < elements.size())
            throw new IllegalArgumentException();
        if (type == MULTIPLE) {
            for (int i = 0; i < elements.size(); i++)
                elements.select(i, selectedArray[i]);
        } else if (elements.size() > 0) {
            int first = 0;
            for (int i = elements.size() - 1; i >= 0; i--) {
                if (selectedArray[i])
                    first = i;
            }
            elements.selectOnly(first);
            focus = first;
        }
        Display.changed(this);
    }

    public void setSelectCommand(Command command) {
        if (type != IMPLICIT)
            return;
        if (command != null && command != SELECT_COMMAND)
            addCommand(command);
        selectCommand = command;
    }

    public void removeCommand(Command cmd) {
        if (cmd != null && cmd == selectCommand)
            selectCommand = null;
        super.removeCommand(cmd);
    }

    public void setFitPolicy(int fitPolicy) {
        if (fitPolicy < 0 || fitPolicy > 2)
            throw new IllegalArgumentException();
        this.fitPolicy = fitPolicy;
    }

    public int getFitPolicy() {
        return fitPolicy;
    }

    public void setFont(int elementNum, Font font) {
        check(elementNum);
        fonts.setElementAt(font, elementNum);
    }

    public Font getFont(int elementNum) {
        check(elementNum);
        Font font = (Font) fonts.elementAt(elementNum);
        return font != null ? font : Font.getDefaultFont();
    }
}
