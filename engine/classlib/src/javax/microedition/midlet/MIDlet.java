package javax.microedition.midlet;

import zrv.vm.Midp;

// The base of every game. The launcher creates it, calls startApp on a
// thread of its own and, at the end of the session, destroyApp(true); this
// library never pauses a MIDlet.
public abstract class MIDlet {
    protected MIDlet() {
    }

    protected abstract void startApp() throws MIDletStateChangeException;

    protected abstract void pauseApp();

    protected abstract void destroyApp(boolean unconditional) throws MIDletStateChangeException;

    // Ends the calling thread at once and, with it, the game.
    public final void notifyDestroyed() {
        Launcher.destroyed(this);
        Midp.notifyDestroyed();
    }

    public final void notifyPaused() {
    }

    public final void resumeRequest() {
    }

    public final String getAppProperty(String key) {
        return Midp.getAppProperty(key);
    }

    // Nothing is ever opened; false says the MIDlet need not exit first.
    public final boolean platformRequest(String url) {
        return Midp.platformRequest(url);
    }

    public final int checkPermission(String permission) {
        return 1;
    }
}
