package javax.microedition.lcdui;

// A group of choices in a form: exclusive, multiple or a popup.
public class ChoiceGroup extends Item implements Choice {
    final int type;
    final ChoiceElements elements = new ChoiceElements();

    public ChoiceGroup(String label, int choiceType) {
        this(label, choiceType, new String[0], null);
    }

    public ChoiceGroup(String label, int choiceType, String[] stringElements, Image[] imageElements) {
        super(label);
        if (choiceType != EXCLUSIVE && choiceType != MULTIPLE && choiceType != POPUP)
            throw new IllegalArgumentException();
        if (stringElements == null)
            throw new NullPointerException();
        if (imageElements != null && imageElements.length != stringElements.length)
            throw new IllegalArgumentException();
        type = choiceType;
        for (int i = 0; i < stringElements.length; i++)
            append(stringElements[i], imageElements == null ? null : imageElements[i]);
    }

    public int size() {
        return elements.size();
    }

    public String getString(int elementNum) {
        return elements.text(elementNum);
    }

    public Image getImage(int elementNum) {
        return elements.image(elementNum);
    }

    // The element is selected when it is the only one of a group that is
    // not MULTIPLE.
    public int append(String stringPart, Image imagePart) {
        int index = elements.size();
        elements.insert(index, stringPart, imagePart, type != MULTIPLE && index == 0);
        notifyOwner();
        return index;
    }

    // Unlike append, an inserted element is never selected.
    public void insert(int elementNum, String stringPart, Image imagePart) {
        elements.insert(elementNum, stringPart, imagePart, false);
        notifyOwner();
    }

    public void delete(int elementNum) {
        elements.remove(elementNum);
        notifyOwner();
    }

    public void deleteAll() {
        elements.clear();
        notifyOwner();
    }

    public void set(int elementNum, String stringPart, Image imagePart) {
        elements.set(elementNum, stringPart, imagePart);
        notifyOwner();
    }

    public boolean isSelected(int elementNum) {
        return elements.isSelected(elementNum);
    }

    public int getSelectedIndex() {
        return type == MULTIPLE ? -1 : elements.firstSelected();
    }

    public int getSelectedFlags(boolean[] selectedArray) {
        return elements.copyFlags(selectedArray);
    }

    public void setSelectedIndex(int elementNum, boolean selected) {
        if (type == MULTIPLE) {
            elements.select(elementNum, selected);
        } else if (selected) {
            elements.isSelected(elementNum); // a bad index fails before anything changes
            elements.selectOnly(elementNum);
        }
        notifyOwner();
    }

    public void setSelectedFlags(boolean[] selectedArray) {
        for (int i = 0; i < elements.size(); i++)
            setSelectedIndex(i, selectedArray[i]);
    }

    public void setFitPolicy(int fitPolicy) {
    }

    public int getFitPolicy() {
        return 0;
    }

    public void setFont(int elementNum, Font font) {
    }

    public Font getFont(int elementNum) {
        return Font.getDefaultFont();
    }
}
