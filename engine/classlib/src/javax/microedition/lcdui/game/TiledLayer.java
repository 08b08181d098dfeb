package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

// A grid of cells, each empty (0), a static tile (1..tileCount, numbered
// across the tile image row by row) or an animated tile (-1, -2, ...) that
// shows whichever static tile it is set to. Painting draws only the cells
// that the clip reaches.
public class TiledLayer extends Layer {
    private final int rows;
    private final int columns;
    private final int[] cells;
    private Image image;
    private int cellWidth;
    private int cellHeight;
    private int tileCount;
    private int tilesPerRow;
    private int[] animated = new int[4];
    private int animatedCount;

    public TiledLayer(int columns, int rows, Image image, int tileWidth, int tileHeight) {
        super(columns < 1 || tileWidth < 1 ? -1 : columns * tileWidth, rows < 1 || tileHeight < 1 ? -1 : rows * tileHeight);
        checkTiles(image, tileWidth, tileHeight);
        this.rows = rows;
        this.columns = columns;
        cells = new int[columns * rows];
        takeTiles(image, tileWidth, tileHeight);
    }

    private static void checkTiles(Image image, int tileWidth, int tileHeight) {
        if (image == null)
            throw new NullPointerException();
        if (tileWidth < 1 || tileHeight < 1 || image.getWidth() % tileWidth != 0 || image.getHeight() % tileHeight != 0)
            throw new IllegalArgumentException();
    }

    private void takeTiles(Image img, int tileWidth, int tileHeight) {
        image = img;
        cellWidth = tileWidth;
        cellHeight = tileHeight;
        tilesPerRow = img.getWidth() / tileWidth;
        tileCount = tilesPerRow * (img.getHeight() / tileHeight);
    }

    public int createAnimatedTile(int staticTileIndex) {
        checkStatic(staticTileIndex);
        if (animatedCount == animated.length) {
            int[] more = new int[animated.length * 2];
            System.arraycopy(animated, 0, more, 0, animatedCount);
            animated = more;
        }
        animated[animatedCount++] = staticTileIndex;
        return -animatedCount;
    }

    public void setAnimatedTile(int animatedTileIndex, int staticTileIndex) {
        checkStatic(staticTileIndex);
        animated[animatedSlot(animatedTileIndex)] = staticTileIndex;
    }

    public int getAnimatedTile(int animatedTileIndex) {
        return animated[animatedSlot(animatedTileIndex)];
    }

    private void checkStatic(int t) {
        if (t < 0 || t > tileCount)
            throw new IndexOutOfBoundsException();
    }

    private int animatedSlot(int index) {
        if (index >= 0 || -index > animatedCount)
            throw new IndexOutOfBoundsException();
        return -index - 1;
    }

    private void checkTile(int tile) {
        if (tile > tileCount || tile < -animatedCount)
            throw new IndexOutOfBoundsException();
    }

    public void setCell(int col, int row, int tileIndex) {
        checkCell(col, row);
        checkTile(tileIndex);
        cells[row * columns + col] = tileIndex;
    }

    public int getCell(int col, int row) {
        checkCell(col, row);
        return cells[row * columns + col];
    }

    private void checkCell(int col, int row) {
        if (col < 0 || col >= columns || row < 0 || row >= rows)
            throw new IndexOutOfBoundsException();
    }

    public void fillCells(int col, int row, int numCols, int numRows, int tileIndex) {
        if (numCols < 0 || numRows < 0)
            throw new IllegalArgumentException();
        if (col < 0 || row < 0 || col > columns - numCols || row > rows - numRows)
            throw new IndexOutOfBoundsException();
        checkTile(tileIndex);
        for (int r = row; r < row + numRows; r++)
            for (int c = col; c < col + numCols; c++)
                cells[r * columns + c] = tileIndex;
    }

    public final int getCellWidth() {
        return cellWidth;
    }

    public final int getCellHeight() {
        return cellHeight;
    }

    public final int getColumns() {
        return columns;
    }

    public final int getRows() {
        return rows;
    }

    // Fewer tiles than before empty every cell and forget the animated
    // tiles, which could name tiles that no longer exist.
    public void setStaticTileSet(Image image, int tileWidth, int tileHeight) {
        checkTiles(image, tileWidth, tileHeight);
        int before = tileCount;
        takeTiles(image, tileWidth, tileHeight);
        setWidthImpl(columns * tileWidth);
        setHeightImpl(rows * tileHeight);
        if (tileCount < before) {
            for (int i = 0; i < cells.length; i++)
                cells[i] = 0;
            animated = new int[4];
            animatedCount = 0;
        }
    }

    public final void paint(Graphics g) {
        if (g == null)
            throw new NullPointerException();
        if (!visible)
            return;
        int cx = g.getClipX() - x;
        int cy = g.getClipY() - y;
        int cw = g.getClipWidth();
        int ch = g.getClipHeight();
        if (cx + cw <= 0 || cy + ch <= 0)
            return;
        int firstCol = Math.max(0, cx / cellWidth);
        int lastCol = Math.min(columns - 1, (cx + cw - 1) / cellWidth);
        int firstRow = Math.max(0, cy / cellHeight);
        int lastRow = Math.min(rows - 1, (cy + ch - 1) / cellHeight);
        for (int row = firstRow; row <= lastRow; row++) {
            for (int col = firstCol; col <= lastCol; col++) {
                int t = staticTileAt(col, row);
                if (t > 0)
                    g.drawRegion(image, tileX(t), tileY(t), cellWidth, cellHeight, Sprite.TRANS_NONE,
                            x + col * cellWidth, y + row * cellHeight, Graphics.TOP | Graphics.LEFT);
            }
        }
    }

    // The static tile a cell shows, its animated tile resolved.
    int staticTileAt(int col, int row) {
        int t = cells[row * columns + col];
        return t < 0 ? animated[-t - 1] : t;
    }

    Image tileImage() {
        return image;
    }

    int tileX(int t) {
        return ((t - 1) % tilesPerRow) * cellWidth;
    }

    int tileY(int t) {
        return ((t - 1) / tilesPerRow) * cellHeight;
    }
}
