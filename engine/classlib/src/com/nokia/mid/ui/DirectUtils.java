package com.nokia.mid.ui;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

public class DirectUtils {
    DirectUtils() {
    }

    // A new view on every call; it shares the Graphics' state.
    public static DirectGraphics getDirectGraphics(Graphics g) {
        if (g == null)
            throw new NullPointerException();
        return new DirectGraphicsImpl(g);
    }

    public static Image createImage(byte[] imageData, int imageOffset, int imageLength) {
        return Image.createImage(imageData, imageOffset, imageLength);
    }

    // A mutable image of one colour, which may be translucent.
    public static Image createImage(int width, int height, int argb) {
        Image img = Image.createImage(width, height);
        int[] px = javax.microedition.lcdui.ZRVBridge.pixels(img);
        for (int i = 0; i < px.length; i++)
            px[i] = argb;
        return img;
    }
}
