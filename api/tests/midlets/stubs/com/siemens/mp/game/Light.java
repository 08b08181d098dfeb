package com.siemens.mp.game;

// Compile-time stand-in for a vendor class that the engine's library does not
// have; it is not packed into any game archive.
public class Light {
    public static void setLightOn() {
    }
}
