import java.io.ByteArrayInputStream;
import javax.microedition.media.AudioPlayer;
import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;
import javax.microedition.media.control.ToneControl;
import javax.microedition.media.control.VolumeControl;
import javax.microedition.media.protocol.DataSource;
import javax.microedition.media.protocol.SourceStream;

// Players as games drive them: every event a listener hears is printed, and
// the test compares the audio commands the engine queued with what it printed.
public class Players implements PlayerListener {
    private final String name;

    Players(String name) {
        this.name = name;
    }

    // Media times are printed in whole seconds: the milliseconds between a
    // start and its event are the wall clock's.
    public void playerUpdate(Player player, String event, Object data) {
        Object shown = data instanceof Long ? (Object) new Long(((Long) data).longValue() / 1000000) : data;
        System.out.println(name + " " + event + " " + shown + " state " + player.getState());
    }

    static final byte[] MIDI = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96 };
    static final byte[] AMR = { '#', '!', 'A', 'M', 'R', '\n' };

    static Player fromBytes(byte[] bytes, String type, String name) throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(bytes), type);
        p.addPlayerListener(new Players(name));
        return p;
    }

    static void expectThrows(String what, Runnable action) {
        try {
            action.run();
            System.out.println(what + ": no exception");
        } catch (RuntimeException e) {
            System.out.println(what + ": " + e.getClass().getName() + " " + e.getMessage());
        }
    }

    public static void main(String[] args) throws Exception {
        // A MIDI player: level set before realize queues Open, then Volume 30.
        final Player midi = fromBytes(MIDI, null, "midi");
        System.out.println("type " + midi.getContentType() + " state " + midi.getState());
        ((VolumeControl) midi.getControl("VolumeControl")).setLevel(30);
        midi.realize();
        midi.setLoopCount(-1);
        midi.start();
        midi.start(); // already started: nothing
        System.out.println("media time " + midi.setMediaTime(3000000));
        midi.stop();
        midi.stop(); // not started: nothing
        midi.start();
        AudioPlayer.ended(1); // the host finished the sound
        AudioPlayer.ended(1); // no longer started: nothing
        AudioPlayer.ended(99);
        System.out.println("after end " + midi.getState() + " " + midi.getMediaTime() / 1000000);
        expectThrows("loop count 0", new Runnable() {
            public void run() {
                midi.setLoopCount(0);
            }
        });
        System.out.println("media time " + midi.setMediaTime(-5));
        ((VolumeControl) midi.getControl("javax.microedition.media.control.VolumeControl")).setMute(true);
        System.out.println("level " + ((VolumeControl) midi).setLevel(250));
        midi.close();
        midi.close();
        expectThrows("start closed", new Runnable() {
            public void run() {
                try {
                    midi.start();
                } catch (javax.microedition.media.MediaException e) {
                    throw new RuntimeException("media");
                }
            }
        });
        System.out.println("closed state " + midi.getState() + " level " + ((VolumeControl) midi).getLevel());

        // Bytes the engine does not know play a moment of silence, whose end
        // the host reports like any other.
        Player amr = fromBytes(AMR, "audio/amr", "amr");
        amr.start();
        amr.stop();
        amr.start();
        AudioPlayer.ended(2);
        amr.deallocate();
        System.out.println("amr state " + amr.getState());

        // The tone device sounds once setSequence gives it a sequence.
        final Player tone = Manager.createPlayer(Manager.TONE_DEVICE_LOCATOR);
        tone.addPlayerListener(new Players("tone"));
        tone.realize();
        final byte[] sequence = { ToneControl.VERSION, 1, ToneControl.C4, 16 };
        ((ToneControl) tone.getControl("ToneControl")).setSequence(sequence);
        tone.start();
        tone.stop();
        expectThrows("sequence after prefetch", new Runnable() {
            public void run() {
                ((ToneControl) tone).setSequence(sequence);
            }
        });
        System.out.println("tone type " + tone.getContentType() + " control " + tone.getControl("RateControl"));

        Player device = Manager.createPlayer(Manager.MIDI_DEVICE_LOCATOR);
        device.addPlayerListener(new Players("device"));
        device.start();
        device.close();
        Player sourced = Manager.createPlayer(new DataSource("x://y") {
            public String getContentType() {
                return "audio/x-wav";
            }

            public void connect() {
            }

            public void disconnect() {
            }

            public void start() {
            }

            public void stop() {
            }

            public SourceStream[] getStreams() {
                return null;
            }
        });
        System.out.println("sourced " + sourced.getContentType() + " system clock "
                + (sourced.getTimeBase() == Manager.getSystemTimeBase()));

        // A listener that throws does not keep the next one from hearing.
        Player loud = fromBytes(MIDI, "audio/midi", "first");
        loud.addPlayerListener(new PlayerListener() {
            public void playerUpdate(Player p, String e, Object d) {
                throw new RuntimeException("listener broke");
            }
        });
        loud.addPlayerListener(new Players("second"));
        loud.start();

        Manager.playTone(60, 100, 300);
        expectThrows("tone 128", new Runnable() {
            public void run() {
                try {
                    Manager.playTone(128, 100, 50);
                } catch (javax.microedition.media.MediaException e) {
                }
            }
        });
        expectThrows("tone 0 ms", new Runnable() {
            public void run() {
                try {
                    Manager.playTone(60, 0, 50);
                } catch (javax.microedition.media.MediaException e) {
                }
            }
        });
        System.out.println("types " + Manager.getSupportedContentTypes(null).length + " "
                + Manager.getSupportedProtocols("audio/midi")[1]);
    }
}
