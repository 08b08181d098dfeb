package javax.microedition.lcdui;

public class Gauge extends Item {
    public static final int INDEFINITE = -1;
    public static final int CONTINUOUS_IDLE = 0;
    public static final int INCREMENTAL_IDLE = 1;
    public static final int CONTINUOUS_RUNNING = 2;
    public static final int INCREMENTAL_UPDATING = 3;

    int value;
    int maxValue;
    final boolean interactive;

    public Gauge(String label, boolean interactive, int maxValue, int initialValue) {
        super(label);
        this.interactive = interactive;
        this.maxValue = maxValue;
        setValue(initialValue);
    }

    public int getValue() {
        return value;
    }

    // An INDEFINITE gauge keeps the value as given: it names a state, not a
    // level.
    public void setValue(int v) {
        if (maxValue >= 0)
            v = Math.max(0, Math.min(v, maxValue));
        value = v;
        notifyOwner();
    }

    public int getMaxValue() {
        return maxValue;
    }

    public void setMaxValue(int m) {
        maxValue = m;
        if (m >= 0 && value > m)
            value = m;
        notifyOwner();
    }

    public boolean isInteractive() {
        return interactive;
    }
}
