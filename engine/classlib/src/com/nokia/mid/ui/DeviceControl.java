package com.nokia.mid.ui;

// Lights and vibration: the arguments are checked as the phone's would be,
// and nothing happens.
public class DeviceControl {
    private DeviceControl() {
    }

    public static void setLights(int num, int level) {
        if (level < 0 || level > 100)
            throw new IllegalArgumentException();
    }

    public static void flashLights(long duration) {
        if (duration < 0)
            throw new IllegalArgumentException();
    }

    public static void startVibra(int frequency, long duration) {
        if (frequency < 0 || frequency > 100 || duration < 0)
            throw new IllegalArgumentException();
    }

    public static void stopVibra() {
    }
}
