import com.nokia.mid.ui.DeviceControl;
import com.nokia.mid.ui.DirectGraphics;
import com.nokia.mid.ui.DirectUtils;
import com.nokia.mid.ui.FullCanvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.game.LayerManager;
import javax.microedition.lcdui.game.Sprite;
import javax.microedition.lcdui.game.TiledLayer;

// The game API and the Nokia extension as a game sees them, one rule per
// line: tiles and animated tiles, the layer manager's order and view window,
// sprite frames, transforms and reference pixels, the collision table, the
// manipulation table, pixel formats, polygons, lights and vibration.
public class GameRules {
    public static void main(String[] args) {
        tiles();
        layers();
        frames();
        transforms();
        collisions();
        nokia();
    }

    static String hex(int v) {
        return Integer.toHexString(v);
    }

    static int pixel(Image img, int x, int y) {
        int[] one = new int[1];
        img.getRGB(one, 0, 1, x, y, 1, 1);
        return one[0];
    }

    // A w x h image of tiles of size t, tile k (from 1) filled with colour k.
    static Image tileSheet(int w, int h, int t) {
        int[] px = new int[w * h];
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                px[y * w + x] = 0xFF000000 | (1 + (y / t) * (w / t) + x / t);
        return Image.createRGBImage(px, w, h, true);
    }

    static String thrown(Runnable r) {
        try {
            r.run();
            return "ok";
        } catch (RuntimeException e) {
            String name = e.getClass().getName();
            return name.substring(name.lastIndexOf('.') + 1);
        }
    }

    static void tiles() {
        final TiledLayer t = new TiledLayer(10, 8, tileSheet(64, 32, 16), 16, 16);
        System.out.println("tiled 10x8 of 16x16: " + t.getWidth() + "x" + t.getHeight() + " cells "
                + t.getColumns() + "x" + t.getRows());
        System.out.println("setCell 8: " + thrown(new Runnable() {
            public void run() {
                t.setCell(0, 0, 8);
            }
        }) + ", 9: " + thrown(new Runnable() {
            public void run() {
                t.setCell(0, 0, 9);
            }
        }) + ", outside: " + thrown(new Runnable() {
            public void run() {
                t.setCell(10, 0, 1);
            }
        }));
        System.out.println("animated tiles " + t.createAnimatedTile(3) + " " + t.createAnimatedTile(0) + ", cell -3: "
                + thrown(new Runnable() {
                    public void run() {
                        t.setCell(0, 0, -3);
                    }
                }) + ", static 9: " + thrown(new Runnable() {
                    public void run() {
                        t.createAnimatedTile(9);
                    }
                }));
        t.setCell(0, 0, 6);
        t.setCell(1, 0, -1);
        t.setCell(2, 0, -2);
        Image out = Image.createImage(48, 16);
        t.paint(out.getGraphics());
        System.out.println("tile 6 drawn from its place: " + hex(pixel(out, 0, 0)) + ", animated -1 shows "
                + hex(pixel(out, 16, 0)) + ", -2 (empty) leaves " + hex(pixel(out, 32, 0)));
        t.setAnimatedTile(-1, 7);
        out = Image.createImage(48, 16);
        t.paint(out.getGraphics());
        System.out.println("animated -1 set to 7: " + hex(pixel(out, 16, 0)) + " getAnimatedTile "
                + t.getAnimatedTile(-1));
        t.fillCells(3, 1, 2, 2, 5);
        System.out.println("fillCells: " + t.getCell(4, 2) + " " + t.getCell(5, 2) + ", past the grid: "
                + thrown(new Runnable() {
                    public void run() {
                        t.fillCells(9, 0, 2, 1, 1);
                    }
                }) + ", negative: " + thrown(new Runnable() {
                    public void run() {
                        t.fillCells(0, 0, -1, 1, 1);
                    }
                }));
        t.setStaticTileSet(tileSheet(64, 64, 16), 16, 16);
        System.out.println("larger tile set keeps cells: " + t.getCell(0, 0) + " " + t.getCell(1, 0) + " "
                + t.getAnimatedTile(-1));
        t.setStaticTileSet(tileSheet(32, 16, 16), 16, 16);
        System.out.println("smaller tile set empties cells: " + t.getCell(0, 0) + " " + t.getCell(4, 2)
                + ", animated tiles gone: " + thrown(new Runnable() {
                    public void run() {
                        t.getAnimatedTile(-1);
                    }
                }));
        System.out.println("tile image 40 wide for tiles of 16: " + thrown(new Runnable() {
            public void run() {
                new TiledLayer(2, 2, tileSheet(40, 16, 8), 16, 16);
            }
        }) + ", 0 columns: " + thrown(new Runnable() {
            public void run() {
                new TiledLayer(0, 2, tileSheet(32, 16, 16), 16, 16);
            }
        }));

        TiledLayer left = new TiledLayer(4, 1, tileSheet(64, 16, 16), 16, 16);
        left.fillCells(0, 0, 4, 1, 1);
        left.setCell(1, 0, 2);
        left.setPosition(-20, 0);
        out = Image.createImage(32, 16);
        left.paint(out.getGraphics());
        System.out.println("layer at x -20: screen x 0 shows tile " + hex(pixel(out, 0, 0) & 0xFF) + ", x 12 tile "
                + hex(pixel(out, 12, 0) & 0xFF));
        left.setPosition(-64, 0);
        out = Image.createImage(32, 16);
        left.paint(out.getGraphics());
        System.out.println("layer wholly left of the clip draws " + hex(pixel(out, 0, 0)));
    }

    static void layers() {
        final LayerManager m = new LayerManager();
        TiledLayer a = solid(0xFF0000AA, 0, 0);
        TiledLayer b = solid(0xFF0000BB, 4, 0);
        TiledLayer c = solid(0xFF0000CC, 8, 0);
        m.append(a);
        m.append(b);
        m.append(c);
        System.out.println("insert at 5 of 3: " + thrown(new Runnable() {
            public void run() {
                m.insert(new Sprite(Image.createImage(1, 1)), 5);
            }
        }) + ", size " + m.getSize());
        m.append(a);
        System.out.println("append of a present layer moves it last: " + (m.getLayerAt(2) == a) + " size "
                + m.getSize());
        Image out = Image.createImage(40, 20);
        m.paint(out.getGraphics(), 0, 0);
        System.out.println("index 0 drawn on top: x 5 " + hex(pixel(out, 5, 0)) + ", x 10 " + hex(pixel(out, 10, 0))
                + ", x 2 " + hex(pixel(out, 2, 0)));
        m.remove(b);
        m.remove(b);
        m.insert(b, 0);
        System.out.println("remove twice, insert at 0: " + (m.getLayerAt(0) == b) + " size " + m.getSize());

        LayerManager view = new LayerManager();
        TiledLayer big = solid(0xFF00FF00, 40, 0);
        view.append(big);
        view.setViewWindow(40, 0, 100, 80);
        Image screen = Image.createImage(200, 120);
        Graphics g = screen.getGraphics();
        view.paint(g, 10, 20);
        System.out.println("view (40, 0, 100, 80) at (10, 20): " + hex(pixel(screen, 10, 20)) + " "
                + hex(pixel(screen, 109, 99)) + ", outside " + hex(pixel(screen, 110, 20)) + " "
                + hex(pixel(screen, 10, 100)) + " " + hex(pixel(screen, 9, 20)) + "; clip restored "
                + g.getClipWidth() + "x" + g.getClipHeight());
    }

    // A 40 x 20 tiled layer of one colour... wider for the view test.
    static TiledLayer solid(int colour, int x, int y) {
        int[] px = new int[4 * 4];
        for (int i = 0; i < px.length; i++)
            px[i] = colour;
        TiledLayer t = new TiledLayer(50, 30, Image.createRGBImage(px, 4, 4, true), 4, 4);
        t.fillCells(0, 0, 50, 30, 1);
        t.setPosition(x, y);
        return t;
    }

    static void frames() {
        final Sprite s = new Sprite(tileSheet(64, 32, 16), 16, 16);
        Image out = Image.createImage(16, 16);
        s.setFrame(5);
        s.paint(out.getGraphics());
        System.out.println("sprite frames " + s.getRawFrameCount() + ", frame 5 from its place: "
                + hex(pixel(out, 0, 0)));
        s.setFrame(7);
        s.nextFrame();
        int afterLast = s.getFrame();
        s.prevFrame();
        System.out.println("nextFrame at the last: " + afterLast + ", prevFrame at 0: " + s.getFrame());
        s.setFrameSequence(new int[] { 3, 3, 7 });
        s.nextFrame();
        out = Image.createImage(16, 16);
        s.paint(out.getGraphics());
        System.out.println("sequence 3 3 7, nextFrame: getFrame " + s.getFrame() + " shows " + hex(pixel(out, 0, 0))
                + " length " + s.getFrameSequenceLength());
        System.out.println("empty sequence: " + thrown(new Runnable() {
            public void run() {
                s.setFrameSequence(new int[0]);
            }
        }) + ", entry 8: " + thrown(new Runnable() {
            public void run() {
                s.setFrameSequence(new int[] { 0, 8 });
            }
        }) + ", setFrame 3: " + thrown(new Runnable() {
            public void run() {
                s.setFrame(3);
            }
        }));
        s.setFrameSequence(null);
        System.out.println("default sequence again: length " + s.getFrameSequenceLength() + " frame " + s.getFrame());
        System.out.println("frame 16x10 of a 64x32 image: " + thrown(new Runnable() {
            public void run() {
                new Sprite(tileSheet(64, 32, 16), 16, 10);
            }
        }) + ", 0 wide: " + thrown(new Runnable() {
            public void run() {
                new Sprite(tileSheet(64, 32, 16), 0, 16);
            }
        }));

        Sprite t = new Sprite(tileSheet(64, 32, 16), 16, 16);
        t.setFrameSequence(new int[] { 2, 1 });
        t.nextFrame();
        t.setPosition(5, 6);
        t.defineCollisionRectangle(1, 2, 3, 4);
        t.setImage(tileSheet(64, 64, 16), 16, 16);
        System.out.println("setImage same frame size: at " + t.getX() + "," + t.getY() + " frame " + t.getFrame()
                + " of " + t.getFrameSequenceLength() + ", " + rect(t));
        t.defineReferencePixel(4, 4);
        int rx = t.getRefPixelX(), ry = t.getRefPixelY();
        t.setImage(tileSheet(64, 64, 32), 32, 32);
        System.out.println("setImage 32x32 frames: ref pixel " + t.getRefPixelX() + "," + t.getRefPixelY() + " (was "
                + rx + "," + ry + ") size " + t.getWidth() + "x" + t.getHeight() + " sequence "
                + t.getFrameSequenceLength() + ", " + rect(t));
    }

    // The collision rectangle, found by probing with a 1 x 1 sprite.
    static String rect(Sprite s) {
        Sprite dot = new Sprite(Image.createImage(1, 1));
        int minX = 999, minY = 999, maxX = -999, maxY = -999;
        for (int y = s.getY() - 40; y < s.getY() + 40; y++) {
            for (int x = s.getX() - 40; x < s.getX() + 40; x++) {
                dot.setPosition(x, y);
                if (dot.collidesWith(s, false)) {
                    minX = Math.min(minX, x);
                    minY = Math.min(minY, y);
                    maxX = Math.max(maxX, x);
                    maxY = Math.max(maxY, y);
                }
            }
        }
        if (maxX < minX)
            return "no collision area";
        return "collision area " + (minX - s.getX()) + "," + (minY - s.getY()) + " " + (maxX - minX + 1) + "x"
                + (maxY - minY + 1);
    }

    static void transforms() {
        Sprite s = new Sprite(Image.createImage(16, 16));
        s.defineReferencePixel(8, 4);
        s.setTransform(Sprite.TRANS_ROT90);
        System.out.println("ROT90 about (8, 4): at " + s.getX() + "," + s.getY() + " ref " + s.getRefPixelX() + ","
                + s.getRefPixelY());
        Sprite tall = new Sprite(Image.createImage(16, 32));
        tall.setTransform(Sprite.TRANS_ROT90);
        System.out.println("16x32 under ROT90: " + tall.getWidth() + "x" + tall.getHeight());
        // An asymmetric 3 x 2 frame: each pixel its own colour 1..6.
        int[] px = { 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006 };
        Image frame = Image.createRGBImage(px, 3, 2, true);
        for (int t = 0; t < 8; t++) {
            Sprite p = new Sprite(frame);
            p.defineCollisionRectangle(1, 0, 2, 1);
            p.setTransform(t);
            Image out = Image.createImage(3, 3);
            p.paint(out.getGraphics());
            StringBuffer b = new StringBuffer();
            for (int y = 0; y < p.getHeight(); y++) {
                for (int x = 0; x < p.getWidth(); x++)
                    b.append(pixel(out, x, y) & 0xFF);
                b.append(' ');
            }
            System.out.println("transform " + t + ": " + p.getWidth() + "x" + p.getHeight() + " rows " + b + "at "
                    + p.getX() + "," + p.getY() + " " + rect(p));
        }
        final Sprite bad = s;
        System.out.println("setTransform 8: " + thrown(new Runnable() {
            public void run() {
                bad.setTransform(8);
            }
        }));
    }

    static Sprite sprite(int[] px, int w, int h, int x, int y) {
        Sprite s = new Sprite(Image.createRGBImage(px, w, h, true));
        s.setPosition(x, y);
        return s;
    }

    static int[] fill(int n, int v) {
        int[] a = new int[n];
        for (int i = 0; i < n; i++)
            a[i] = v;
        return a;
    }

    static void collisions() {
        int[] opaque = fill(256, 0xFF112233);
        int[] ring = fill(256, 0xFF445566);
        for (int y = 4; y < 12; y++)
            for (int x = 4; x < 12; x++)
                ring[y * 16 + x] = 0x00FFFFFF; // a transparent middle
        int[] faint = fill(256, 0x01000000);
        Object[][] cases = {
            { "touching edges", sprite(opaque, 16, 16, 0, 0), sprite(opaque, 16, 16, 16, 0) },
            { "one column overlap", sprite(opaque, 16, 16, 0, 0), sprite(opaque, 16, 16, 15, 0) },
            { "inside a transparent middle", sprite(ring, 16, 16, 0, 0), sprite(opaque, 4, 4, 6, 6) },
            { "alpha 1 counts as opaque", sprite(faint, 16, 16, 0, 0), sprite(opaque, 4, 4, 6, 6) },
            { "diagonal corner", sprite(opaque, 16, 16, 0, 0), sprite(opaque, 16, 16, 15, 15) },
            { "diagonal touch", sprite(opaque, 16, 16, 0, 0), sprite(opaque, 16, 16, 16, 16) },
        };
        for (int i = 0; i < cases.length; i++) {
            Sprite a = (Sprite) cases[i][1];
            Sprite b = (Sprite) cases[i][2];
            System.out.println("collide " + cases[i][0] + ": rect " + a.collidesWith(b, false) + " pixel "
                    + a.collidesWith(b, true) + " reverse " + b.collidesWith(a, true));
        }
        Sprite a = sprite(opaque, 16, 16, 0, 0);
        Sprite b = sprite(opaque, 16, 16, 8, 8);
        b.setVisible(false);
        System.out.println("collide with an invisible sprite: " + a.collidesWith(b, false) + " "
                + b.collidesWith(a, false));
        b.setVisible(true);
        b.defineCollisionRectangle(0, 0, 0, 16);
        System.out.println("collide with a 0-wide rectangle: " + a.collidesWith(b, false));
        b.defineCollisionRectangle(-8, -8, 4, 4);
        System.out.println("rectangle outside the frame: rect " + a.collidesWith(b, false) + " pixel "
                + a.collidesWith(b, true));

        // A tiled layer of 8 x 8 cells: tile 1 opaque, tile 2 transparent
        // except its top-left pixel; cell (1, 0) empty.
        int[] sheet = new int[16 * 8];
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 16; x++)
                sheet[y * 16 + x] = x < 8 ? 0xFF00FF00 : (x == 8 && y == 0 ? 0xFF0000FF : 0);
        TiledLayer t = new TiledLayer(3, 1, Image.createRGBImage(sheet, 16, 8, true), 8, 8);
        t.setCell(0, 0, 1);
        t.setCell(2, 0, 2);
        int[][] at = { { 8, 0 }, { 6, 0 }, { 17, 1 }, { 15, 0 }, { 24, 0 } };
        for (int i = 0; i < at.length; i++) {
            Sprite d = sprite(fill(4, 0xFFFFFFFF), 2, 2, at[i][0], at[i][1]);
            System.out.println("2x2 at " + at[i][0] + "," + at[i][1] + " on the tiles: rect " + d.collidesWith(t, false)
                    + " pixel " + d.collidesWith(t, true));
        }
        Image img = Image.createRGBImage(ring, 16, 16, true);
        Sprite d = sprite(fill(4, 0xFFFFFFFF), 2, 2, 106, 106);
        System.out.println("2x2 in the image's transparent middle: rect " + d.collidesWith(img, 100, 100, false)
                + " pixel " + d.collidesWith(img, 100, 100, true) + "; at its edge: "
                + d.collidesWith(img, 103, 103, true) + "; beside it: " + d.collidesWith(img, 108, 100, false));
    }

    static void nokia() {
        int[] manipulations = { 0, DirectGraphics.FLIP_HORIZONTAL, DirectGraphics.FLIP_VERTICAL,
            DirectGraphics.FLIP_HORIZONTAL | DirectGraphics.FLIP_VERTICAL };
        int[] rotations = { 0, 90, 180, 270 };
        Image src = Image.createRGBImage(new int[] { 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005,
            0xFF000006 }, 3, 2, true);
        for (int r = 0; r < 4; r++) {
            StringBuffer line = new StringBuffer("rotate " + rotations[r] + ":");
            for (int m = 0; m < 4; m++) {
                Image out = Image.createImage(3, 3);
                DirectGraphics dg = DirectUtils.getDirectGraphics(out.getGraphics());
                dg.drawImage(src, 0, 0, Graphics.TOP | Graphics.LEFT, rotations[r] | manipulations[m]);
                line.append(' ');
                boolean swapped = rotations[r] % 180 != 0;
                for (int y = 0; y < (swapped ? 3 : 2); y++)
                    for (int x = 0; x < (swapped ? 2 : 3); x++)
                        line.append(pixel(out, x, y) & 0xFF);
            }
            System.out.println(line);
        }
        final DirectGraphics dg = DirectUtils.getDirectGraphics(Image.createImage(4, 4).getGraphics());
        System.out.println("manipulation 45: " + thrown(new Runnable() {
            public void run() {
                dg.drawImage(Image.createImage(1, 1), 0, 0, 0, 45);
            }
        }) + ", native format " + dg.getNativePixelFormat());

        Image canvas = Image.createImage(10, 10);
        Graphics g = canvas.getGraphics();
        DirectGraphics d = DirectUtils.getDirectGraphics(g);
        d.setARGBColor(0x80FF0000);
        g.fillRect(0, 0, 2, 2);
        System.out.println("setARGBColor 80ff0000 then fillRect: " + hex(pixel(canvas, 0, 0)) + ", getColor "
                + hex(g.getColor()) + " alpha " + d.getAlphaComponent());
        g.setColor(0x0000FF);
        d.fillTriangle(0, 9, 9, 9, 0, 0, 0xFF00FF00);
        System.out.println("fillTriangle in its own colour: " + hex(pixel(canvas, 0, 9)) + ", colour after "
                + hex(g.getColor()) + " alpha " + d.getAlphaComponent());

        Image poly = Image.createImage(12, 12);
        DirectUtils.getDirectGraphics(poly.getGraphics()).fillPolygon(new int[] { 0, 10, 10, 0 }, 0,
                new int[] { 0, 0, 10, 10 }, 0, 4, 0xFF000000);
        System.out.println("fillPolygon of a 10 square: " + hex(pixel(poly, 0, 0)) + " " + hex(pixel(poly, 9, 9))
                + " row 10 " + hex(pixel(poly, 5, 10)) + " column 10 " + hex(pixel(poly, 10, 5)));

        Image px = Image.createImage(4, 1);
        DirectGraphics pd = DirectUtils.getDirectGraphics(px.getGraphics());
        pd.drawPixels(new short[] { 0x0F00, (short) 0x80F0, 0x700F, 0x7FFF }, false, 0, 4, 0, 0, 4, 1, 0,
                DirectGraphics.TYPE_USHORT_4444_ARGB);
        System.out.println("4444 without transparency: " + hex(pixel(px, 0, 0)) + " " + hex(pixel(px, 1, 0)) + " "
                + hex(pixel(px, 2, 0)) + " " + hex(pixel(px, 3, 0)));
        pd.drawPixels(new short[] { (short) 0xF800, 0x07E0, 0x001F, (short) 0xFFFF }, false, 0, 4, 0, 0, 4, 1, 0,
                DirectGraphics.TYPE_USHORT_565_RGB);
        System.out.println("565: " + hex(pixel(px, 0, 0)) + " " + hex(pixel(px, 1, 0)) + " " + hex(pixel(px, 2, 0))
                + " " + hex(pixel(px, 3, 0)));
        pd.drawPixels(new byte[] { (byte) 0xA0 }, null, 0, 4, 0, 0, 4, 1, 0, DirectGraphics.TYPE_BYTE_1_GRAY);
        System.out.println("1-bit 1010: " + hex(pixel(px, 0, 0)) + " " + hex(pixel(px, 1, 0)) + " "
                + hex(pixel(px, 2, 0)) + " " + hex(pixel(px, 3, 0)));
        short[] back = new short[1];
        Image edge = DirectUtils.createImage(1, 1, 0x7FFF0000);
        DirectUtils.getDirectGraphics(edge.getGraphics()).getPixels(back, 0, 1, 0, 0, 1, 1,
                DirectGraphics.TYPE_USHORT_1555_ARGB);
        System.out.println("getPixels 1555 of alpha 7f: " + hex(back[0] & 0xFFFF) + ", translucent image pixel "
                + hex(pixel(edge, 0, 0)));
        System.out.println("drawPixels int 565: " + thrown(new Runnable() {
            public void run() {
                dg.drawPixels(new int[1], false, 0, 1, 0, 0, 1, 1, 0, DirectGraphics.TYPE_USHORT_565_RGB);
            }
        }) + ", short 8: " + thrown(new Runnable() {
            public void run() {
                dg.drawPixels(new short[1], false, 0, 1, 0, 0, 1, 1, 0, DirectGraphics.TYPE_BYTE_8_GRAY);
            }
        }) + ", null: " + thrown(new Runnable() {
            public void run() {
                dg.drawPixels((int[]) null, false, 0, 1, 0, 0, 1, 1, 0, DirectGraphics.TYPE_INT_888_RGB);
            }
        }));

        System.out.println("startVibra(101, 10): " + thrown(new Runnable() {
            public void run() {
                DeviceControl.startVibra(101, 10);
            }
        }) + ", (50, 10): " + thrown(new Runnable() {
            public void run() {
                DeviceControl.startVibra(50, 10);
            }
        }) + ", setLights(0, 101): " + thrown(new Runnable() {
            public void run() {
                DeviceControl.setLights(0, 101);
            }
        }) + ", flashLights(-1): " + thrown(new Runnable() {
            public void run() {
                DeviceControl.flashLights(-1);
            }
        }));
        final FullCanvas full = new FullCanvas() {
            protected void paint(Graphics g) {
            }
        };
        System.out.println("FullCanvas addCommand: " + thrown(new Runnable() {
            public void run() {
                full.addCommand(new Command("x", Command.OK, 1));
            }
        }) + ", setCommandListener: " + thrown(new Runnable() {
            public void run() {
                full.setCommandListener(null);
            }
        }) + ", KEY_SOFTKEY3 " + FullCanvas.KEY_SOFTKEY3);
    }
}
