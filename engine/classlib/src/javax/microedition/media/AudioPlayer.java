package javax.microedition.media;

import java.util.Hashtable;
import java.util.Vector;
import javax.microedition.media.control.ToneControl;
import javax.microedition.media.control.VolumeControl;
import zrv.vm.Midp;

// Every player of the library: its state machine, media time and listeners
// live here; what must be heard goes to the engine as audio commands, keyed
// by the engine's player id. The host reports a finished sound back through
// ended(id), which is where "endOfMedia" comes from.
public final class AudioPlayer implements Player, VolumeControl, ToneControl {
    private static final int OP_START = 1;
    private static final int OP_STOP = 2;
    private static final int OP_CLOSE = 3;
    private static final int OP_VOLUME = 4;
    private static final int OP_SEEK = 5;

    // Every player that has an engine id, by that id.
    private static final Hashtable OPEN = new Hashtable();

    // What a started player without a sound of its own plays: bytes that are
    // a WAV file in name only, which the engine renders as a moment of
    // silence. Its end is reported like any other, so a game that waits for
    // "endOfMedia" (an AMR sound, a URL, the bare MIDI device) goes on.
    private static final byte[] SILENCE = { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E' };

    private final String type;
    private byte[] data;
    private final Vector listeners = new Vector();
    private int state = UNREALIZED;
    private int level = 100;
    private boolean muted;
    private long startedAt;  // wall-clock ms of the last start, or seek while started
    private long mediaTime;  // µs at the last stop or seek
    private TimeBase timeBase;
    private int loops = 1;
    private int id;

    AudioPlayer(String type, byte[] data) {
        this.type = type;
        this.data = data;
    }

    public void realize() throws MediaException {
        checkOpen();
        if (state < REALIZED)
            state = REALIZED;
        open();
    }

    public void prefetch() throws MediaException {
        checkOpen();
        if (state < REALIZED)
            realize();
        if (state < PREFETCHED)
            state = PREFETCHED;
    }

    public void start() throws MediaException {
        checkOpen();
        if (state == STARTED)
            return;
        if (state < PREFETCHED)
            prefetch();
        state = STARTED;
        startedAt = System.currentTimeMillis();
        if (id == 0)
            register(Midp.audioOpen(SILENCE, "audio/x-wav"));
        if (id != 0)
            Midp.audioCmd(id, OP_START, loops);
        send(PlayerListener.STARTED, new Long(getMediaTime()));
    }

    public void stop() throws MediaException {
        checkOpen();
        if (state != STARTED)
            return;
        halt();
    }

    public void deallocate() {
        checkOpen();
        if (state == STARTED)
            halt();
        if (state > REALIZED)
            state = REALIZED;
    }

    public void close() {
        if (state == CLOSED)
            return;
        state = CLOSED;
        if (id != 0) {
            Midp.audioCmd(id, OP_CLOSE, 0);
            forgetId();
        }
        data = null;
        send(PlayerListener.CLOSED, null);
        listeners.removeAllElements();
    }

    public void setTimeBase(TimeBase master) throws MediaException {
        timeBase = master;
    }

    public TimeBase getTimeBase() {
        return timeBase != null ? timeBase : Manager.getSystemTimeBase();
    }

    public long setMediaTime(long now) throws MediaException {
        checkOpen();
        mediaTime = now < 0 ? 0 : now;
        if (state == STARTED)
            startedAt = System.currentTimeMillis();
        if (id != 0)
            Midp.audioCmd(id, OP_SEEK, (int) Math.min(2147483647L, mediaTime / 1000));
        return mediaTime;
    }

    public long getMediaTime() {
        if (state == STARTED)
            return mediaTime + (System.currentTimeMillis() - startedAt) * 1000;
        return mediaTime;
    }

    public int getState() {
        return state;
    }

    public long getDuration() {
        return TIME_UNKNOWN;
    }

    public String getContentType() {
        return type;
    }

    public void setLoopCount(int count) {
        if (count == 0)
            throw new IllegalArgumentException();
        if (state == STARTED)
            throw new IllegalStateException();
        loops = count;
    }

    public void addPlayerListener(PlayerListener playerListener) {
        if (playerListener != null && !listeners.contains(playerListener))
            listeners.addElement(playerListener);
    }

    public void removePlayerListener(PlayerListener playerListener) {
        listeners.removeElement(playerListener);
    }

    public Control getControl(String controlType) {
        if (controlType == null)
            throw new IllegalArgumentException();
        if (controlType.endsWith("VolumeControl") || controlType.endsWith("ToneControl"))
            return this;
        return null;
    }

    public Control[] getControls() {
        return new Control[] { this };
    }

    public void setMute(boolean mute) {
        muted = mute;
        if (id != 0)
            Midp.audioCmd(id, OP_VOLUME, muted ? 0 : level);
    }

    public boolean isMuted() {
        return muted;
    }

    public int setLevel(int level) {
        this.level = level < 0 ? 0 : level > 100 ? 100 : level;
        if (id != 0 && !muted)
            Midp.audioCmd(id, OP_VOLUME, this.level);
        return this.level;
    }

    public int getLevel() {
        return level;
    }

    public void setSequence(byte[] sequence) {
        if (sequence == null)
            throw new IllegalArgumentException();
        if (state >= PREFETCHED)
            throw new IllegalStateException();
        if (id != 0) {
            Midp.audioCmd(id, OP_CLOSE, 0);
            forgetId();
        }
        data = sequence;
        if (state >= REALIZED)
            open();
    }

    // The host finished playing the sound of that player.
    public static void ended(int id) {
        AudioPlayer player = (AudioPlayer) OPEN.get(new Integer(id));
        if (player == null || player.state != STARTED)
            return;
        player.state = PREFETCHED;
        player.mediaTime = 0;
        player.send(PlayerListener.END_OF_MEDIA, new Long(0));
    }

    private void checkOpen() {
        if (state == CLOSED)
            throw new IllegalStateException("Player closed");
    }

    // What stop does: the media time freezes and the engine player stops.
    private void halt() {
        mediaTime = getMediaTime();
        state = PREFETCHED;
        if (id != 0)
            Midp.audioCmd(id, OP_STOP, 0);
        send(PlayerListener.STOPPED, new Long(mediaTime));
    }

    // Gives the bytes to the engine once; a player whose bytes the engine
    // does not recognise keeps no id until start gives it the silence.
    private void open() {
        if (id != 0 || data == null)
            return;
        int opened;
        try {
            opened = Midp.audioOpen(data, type);
        } catch (Throwable t) {
            opened = 0;
        }
        register(opened);
    }

    private void register(int opened) {
        if (opened == 0)
            return;
        id = opened;
        OPEN.put(new Integer(id), this);
        if (muted || level != 100)
            Midp.audioCmd(id, OP_VOLUME, muted ? 0 : level);
    }

    private void forgetId() {
        OPEN.remove(new Integer(id));
        id = 0;
    }

    // Listeners in registration order; one that throws is reported and the
    // next one still hears the event.
    private void send(String event, Object eventData) {
        Object[] targets = new Object[listeners.size()];
        listeners.copyInto(targets);
        for (int i = 0; i < targets.length; i++) {
            try {
                ((PlayerListener) targets[i]).playerUpdate(this, event, eventData);
            } catch (Throwable t) {
                t.printStackTrace();
            }
        }
    }
}
