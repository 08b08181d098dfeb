import java.io.IOException;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.game.GameCanvas;
import javax.microedition.lcdui.game.LayerManager;
import javax.microedition.lcdui.game.Sprite;
import javax.microedition.lcdui.game.TiledLayer;
import javax.microedition.midlet.MIDlet;

// The load of an action game, for the bench: a full-screen tiled layer with
// an animated tile and 50 sprites that move, animate and bounce off each
// other (rectangle test, then pixel level), drawn and flushed as fast as
// the game can go.
public class Swarm extends MIDlet implements Runnable {
    private Arena canvas;
    private final LayerManager layers = new LayerManager();
    private final Sprite[] sprites = new Sprite[50];
    private final int[] dx = new int[50];
    private final int[] dy = new int[50];
    private TiledLayer map;
    private int water;

    protected void startApp() {
        if (canvas != null)
            return;
        canvas = new Arena();
        try {
            Image tiles = Image.createImage("/tiles.png");
            Image strip = Image.createImage("/hero.png");
            map = new TiledLayer(15, 20, tiles, 16, 16);
            water = map.createAnimatedTile(3);
            for (int row = 0; row < 20; row++)
                for (int col = 0; col < 15; col++)
                    map.setCell(col, row, (row + col) % 5 == 0 ? water : 1 + (row * 3 + col) % 8);
            for (int i = 0; i < sprites.length; i++) {
                sprites[i] = new Sprite(strip, 16, 16);
                sprites[i].setPosition((i * 37) % 224, (i * 53) % 304);
                sprites[i].setTransform(i % 8);
                dx[i] = 1 + i % 3;
                dy[i] = 1 + (i / 3) % 3;
                layers.append(sprites[i]);
            }
        } catch (IOException e) {
            System.out.println("no images: " + e.getMessage());
            return;
        }
        layers.append(map);
        Display.getDisplay(this).setCurrent(canvas);
        new Thread(this).start();
    }

    public void run() {
        Graphics g = null;
        for (int frame = 0;; frame++) {
            if (g == null)
                g = canvas.graphics();
            map.setAnimatedTile(water, (frame / 8) % 2 == 0 ? 3 : 4);
            for (int i = 0; i < sprites.length; i++) {
                Sprite s = sprites[i];
                s.move(dx[i], dy[i]);
                if (s.getX() < 0 || s.getX() > 224)
                    dx[i] = -dx[i];
                if (s.getY() < 0 || s.getY() > 304)
                    dy[i] = -dy[i];
                s.nextFrame();
            }
            for (int i = 0; i < sprites.length; i++) {
                for (int j = i + 1; j < sprites.length; j++) {
                    if (sprites[i].collidesWith(sprites[j], false) && sprites[i].collidesWith(sprites[j], true)) {
                        dx[i] = -dx[i];
                        dy[j] = -dy[j];
                    }
                }
            }
            layers.paint(g, 0, 0);
            canvas.flushGraphics();
            Thread.yield();
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

class Arena extends GameCanvas {
    Arena() {
        super(true);
    }

    Graphics graphics() {
        return getGraphics();
    }
}
