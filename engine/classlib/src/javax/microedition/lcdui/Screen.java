package javax.microedition.lcdui;

// A high-level screen, drawn and driven by ScreenUi.
public abstract class Screen extends Displayable {
    // Vertical scroll offset in pixels of the engine's own drawing and
    // pointer handling.
    int scroll;

    Screen() {
    }
}
