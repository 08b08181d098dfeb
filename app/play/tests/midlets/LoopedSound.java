import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;
import javax.microedition.midlet.MIDlet;

// Plays a 1 s WAV resource twice and waits for its end, as games do
// before they go on to their next screen.
public class LoopedSound extends MIDlet implements PlayerListener {
    protected void startApp() {
        try {
            Player player = Manager.createPlayer("/beep.wav");
            player.addPlayerListener(this);
            player.setLoopCount(2);
            System.out.println("playing");
            player.start();
        } catch (Exception e) {
            e.printStackTrace();
        }
    }

    public void playerUpdate(Player player, String event, Object data) {
        if (event.equals(PlayerListener.END_OF_MEDIA))
            System.out.println("endOfMedia");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
