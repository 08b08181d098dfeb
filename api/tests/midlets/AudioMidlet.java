import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;
import javax.microedition.media.control.ToneControl;
import javax.microedition.midlet.MIDlet;

// Plays what games play: a single tone, a tone sequence, an IMA ADPCM WAV
// resource, a MIDI resource and a WAV resource that is broken, and prints
// every player event it hears.
public class AudioMidlet extends MIDlet implements PlayerListener {
    private final String[] names = new String[8];
    private final Player[] players = new Player[8];
    private int count;

    protected void startApp() {
        try {
            Manager.playTone(69, 100, 100);
            Player tone = Manager.createPlayer(Manager.TONE_DEVICE_LOCATOR);
            tone.realize();
            ((ToneControl) tone.getControl("ToneControl")).setSequence(new byte[] {
                ToneControl.VERSION, 1, ToneControl.TEMPO, 30, ToneControl.C4, 8, ToneControl.SILENCE, 8, 64, 8 });
            play("sequence", tone);
            play("wav", Manager.createPlayer("resource:blip.wav"));
            play("midi", Manager.createPlayer("/music.mid"));
            play("broken", Manager.createPlayer("resource:broken.wav"));
            System.out.println("started " + count + " players");
        } catch (Exception e) {
            e.printStackTrace();
        }
    }

    private void play(String name, Player player) throws Exception {
        names[count] = name;
        players[count++] = player;
        player.addPlayerListener(this);
        player.start();
    }

    public void playerUpdate(Player player, String event, Object data) {
        for (int i = 0; i < count; i++)
            if (players[i] == player)
                System.out.println(names[i] + " " + event);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
