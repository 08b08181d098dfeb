package javax.microedition.media;

// An object whose behaviour is reached through its controls.
public interface Controllable {
    Control getControl(String controlType);

    Control[] getControls();
}
