package javax.microedition.media;

// A control of a player's behaviour (VolumeControl, ToneControl).
public interface Control {
}
