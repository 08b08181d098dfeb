package javax.microedition.media;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import javax.microedition.media.protocol.DataSource;
import zrv.vm.Midp;

// Makes players from resources, streams, data sources and the tone and MIDI
// devices, and plays single tones.
public final class Manager {
    public static final String TONE_DEVICE_LOCATOR = "device://tone";
    public static final String MIDI_DEVICE_LOCATOR = "device://midi";

    private static final int READ_PIECE = 4096;
    private static final TimeBase SYSTEM_TIME_BASE = new SystemTimeBase();

    private Manager() {
    }

    public static String[] getSupportedContentTypes(String protocol) {
        return new String[] { "audio/midi", "audio/x-wav", "audio/mpeg", "audio/amr", "audio/x-tone-seq" };
    }

    public static String[] getSupportedProtocols(String contentType) {
        return new String[] { "device", "resource", "http" };
    }

    public static Player createPlayer(String locator) throws IOException, MediaException {
        if (locator == null)
            throw new IllegalArgumentException();
        if (locator.equals(TONE_DEVICE_LOCATOR))
            return new AudioPlayer("audio/x-tone-seq", null);
        if (locator.equals(MIDI_DEVICE_LOCATOR))
            return new AudioPlayer("audio/midi", null);
        String path = null;
        if (locator.startsWith("resource:"))
            path = locator.substring("resource:".length());
        else if (locator.startsWith("/"))
            path = locator;
        byte[] data = null;
        if (path != null) {
            if (!path.startsWith("/"))
                path = "/" + path;
            data = Midp.resource(path);
        }
        return new AudioPlayer(typeOf(locator), data);
    }

    public static Player createPlayer(InputStream stream, String type) throws IOException, MediaException {
        if (stream == null)
            throw new IllegalArgumentException();
        ByteArrayOutputStream all = new ByteArrayOutputStream();
        byte[] piece = new byte[READ_PIECE];
        for (;;) {
            int n = stream.read(piece, 0, piece.length);
            if (n <= 0)
                break;
            all.write(piece, 0, n);
        }
        return new AudioPlayer(type == null ? "audio/midi" : type, all.toByteArray());
    }

    public static Player createPlayer(DataSource source) throws IOException, MediaException {
        if (source == null)
            throw new IllegalArgumentException();
        return new AudioPlayer(source.getContentType(), null);
    }

    public static void playTone(int note, int duration, int volume) throws MediaException {
        if (note < 0 || note > 127 || duration <= 0)
            throw new IllegalArgumentException();
        Midp.audioTone(note, duration, volume < 0 ? 0 : volume > 100 ? 100 : volume);
    }

    public static TimeBase getSystemTimeBase() {
        return SYSTEM_TIME_BASE;
    }

    // The kind of sound is decided by its bytes; the type guessed here only
    // names tone sequences apart.
    private static String typeOf(String locator) {
        String lower = locator.toLowerCase();
        if (lower.endsWith(".wav"))
            return "audio/x-wav";
        if (lower.endsWith(".mp3"))
            return "audio/mpeg";
        if (lower.endsWith(".amr"))
            return "audio/amr";
        return "audio/midi";
    }

    // The wall clock in microseconds.
    private static final class SystemTimeBase implements TimeBase {
        SystemTimeBase() {
        }

        public long getTime() {
            return System.currentTimeMillis() * 1000;
        }
    }
}
