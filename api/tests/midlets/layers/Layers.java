import java.io.IOException;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.game.GameCanvas;
import javax.microedition.lcdui.game.LayerManager;
import javax.microedition.lcdui.game.Sprite;
import javax.microedition.lcdui.game.TiledLayer;
import javax.microedition.midlet.MIDlet;

// A GameCanvas game loop of MIDP 2.0: a LayerManager with a tiled map whose
// water is an animated tile, a hero sprite walking (frame sequence, mirrored
// and rotated copies around reference pixels) and a coin, drawn through a
// view window that scrolls with the frame count. Keys are polled with
// getKeyStates and logged when they change; game keys never reach
// keyPressed. After 90 frames the picture stops at a fixed state.
public class Layers extends MIDlet implements Runnable {
    private World world;

    protected void startApp() {
        if (world != null)
            return;
        try {
            world = new World();
        } catch (IOException e) {
            System.out.println("no images: " + e.getMessage());
            return;
        }
        Display.getDisplay(this).setCurrent(world);
        new Thread(this).start();
    }

    public void run() {
        world.loop();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

class World extends GameCanvas {
    static final int FRAMES = 90;

    private final LayerManager layers = new LayerManager();
    private final TiledLayer map;
    private final Sprite hero;
    private final Sprite mirrored;
    private final Sprite turned;
    private final Sprite coin;
    private final int water;
    private int states;

    World() throws IOException {
        super(true);
        Image tiles = Image.createImage("/tiles.png");
        Image strip = Image.createImage("/hero.png");
        map = new TiledLayer(20, 24, tiles, 16, 16);
        water = map.createAnimatedTile(3);
        for (int row = 0; row < 24; row++) {
            for (int col = 0; col < 20; col++) {
                int t = 1;
                if (row >= 14 && row <= 16)
                    t = water;
                else if (row == 13 || row == 17)
                    t = 5;
                else if ((col * 7 + row * 3) % 13 == 0)
                    t = 7;
                else if (row == 6 && col > 3 && col < 12)
                    t = 2;
                map.setCell(col, row, t);
            }
        }
        hero = new Sprite(strip, 16, 16);
        hero.setFrameSequence(new int[] { 0, 0, 1, 1 });
        hero.defineReferencePixel(8, 15);
        mirrored = new Sprite(hero);
        mirrored.setTransform(Sprite.TRANS_MIRROR);
        turned = new Sprite(strip, 16, 16);
        turned.defineReferencePixel(8, 8);
        turned.setRefPixelPosition(200, 120);
        turned.setTransform(Sprite.TRANS_ROT90);
        coin = new Sprite(Image.createImage(tiles, 0, 16, 16, 16, Sprite.TRANS_NONE));
        coin.setPosition(150, 60);
        layers.append(hero);
        layers.append(mirrored);
        layers.append(turned);
        layers.append(coin);
        layers.append(map);
        System.out.println("layers " + layers.getSize() + " water " + water + " map " + map.getWidth() + "x"
                + map.getHeight() + " turned at " + turned.getX() + "," + turned.getY() + " size "
                + turned.getWidth() + "x" + turned.getHeight());
    }

    void loop() {
        Graphics g = getGraphics();
        for (int frame = 0; frame <= FRAMES; frame++) {
            step(frame);
            int now = getKeyStates();
            if (now != states) {
                states = now;
                System.out.println("states " + now);
            }
            g.setColor(0);
            g.fillRect(0, 0, getWidth(), getHeight());
            layers.setViewWindow(frame, frame / 2, 224, 288);
            layers.paint(g, 8, 16);
            g.setColor(0xFFFFFF);
            g.drawString("frame " + frame, 4, 2, Graphics.TOP | Graphics.LEFT);
            flushGraphics();
            if (frame == 30)
                System.out.println("ready");
            try {
                Thread.sleep(frame < 30 ? 20 : 60);
            } catch (InterruptedException e) {
                return;
            }
        }
        System.out.println("done; hero hits the coin " + hero.collidesWith(coin, true) + ", water "
                + map.getAnimatedTile(water));
        // Keys go on being polled after the picture has settled.
        for (;;) {
            int now = getKeyStates();
            if (now != states) {
                states = now;
                System.out.println("states " + now);
            }
            try {
                Thread.sleep(20);
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    private void step(int frame) {
        map.setAnimatedTile(water, (frame / 8) % 2 == 0 ? 3 : 4);
        hero.setRefPixelPosition(40 + frame, 90);
        hero.nextFrame();
        mirrored.setRefPixelPosition(200 - frame, 200);
        mirrored.nextFrame();
        turned.setFrame(frame / 10 % 2);
    }

    protected void keyPressed(int keyCode) {
        System.out.println("keyPressed " + keyCode);
    }
}
