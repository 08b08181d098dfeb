import javax.microedition.midlet.MIDlet;

// A game that fails as it starts: its startApp throws, which ends the game
// with the engine's start failure.
public class StartFails extends MIDlet {
    protected void startApp() {
        throw new IllegalStateException("this game never starts");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
