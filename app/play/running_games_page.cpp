// app/play running games page.
#include "app/play/running_games_page.h"

#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/log.h"
#include "app/core/views/avatars.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/headers.h"
#include "app/core/views/marks.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"
#include "app/play/engine_backend.h"
#include "app/play/frame_view.h"
#include "app/play/lcdui_host.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zrv::app {

using views::AppButton;
using views::ButtonPalette;
using views::currentTheme;
using views::ipx;
using views::px;

namespace {

const QColor WINDOW_PURPLE(0x7C, 0x3A, 0xED);
const QColor UPDATE_AMBER(0xF5, 0x9E, 0x0B);

// Lengths here are in unscaled units and pass through px() or ipx() when used. runningGridMetrics
// works in the same units but writes the side padding, top padding and inset as plain numbers, so
// a change here must be made there too.
constexpr double PAGE_SIDE_PADDING = 16;
constexpr double PAGE_TOP_PADDING = 4;
constexpr double PAGE_BOTTOM_PADDING = 24;
constexpr double CELL_GAP = 12;
constexpr double TILE_INSET = 6;
constexpr double OVERLAY_SHORT_SIDE = 360;
// A repaint every 50 ms gives about 20 pictures a second.
constexpr int OVERLAY_MIRROR_MS = 50;

QString closeAllLabel(int count)
{
    return QStringLiteral("Đóng Hết %1 Game").arg(count);
}

// A card that runs its action on a click anywhere that no child takes.
class TapCard : public views::SurfaceCard {
public:
    TapCard(std::function<void()> onTap, QWidget* parent = nullptr)
        : SurfaceCard(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release must still be inside the card, so pressing and then dragging off cancels the
        // tap. The timer is bound to the card: if the card is deleted first, the action does not
        // run.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            QTimer::singleShot(0, this, m_onTap); // the action may rebuild the page under the card
    }

private:
    std::function<void()> m_onTap;
};

// The game's high-level screens over a preview: the overlay is laid out off
// screen at the preview's shape with its shorter side 360, and its picture
// is drawn here scaled down, so a small tile shows the same screen a play
// screen would. It takes no input.
class OverlayMirror : public QWidget {
public:
    OverlayMirror(SessionBackend* session, QWidget* parent)
        : QWidget(parent)
        , m_host(new LcduiHost(session))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_host->setInteractive(false);
        // With this attribute show() lays the host out as a visible widget without a window
        // appearing.
        m_host->setAttribute(Qt::WA_DontShowOnScreen);
        m_timer.setInterval(OVERLAY_MIRROR_MS);
        // The picture is polled: each tick repaints whatever the host shows then, and no change
        // signal from it is needed.
        connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start();
    }
    // The host is created without a parent, so no widget deletes it and the mirror must.
    ~OverlayMirror() override { delete m_host; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // An empty preview would make the scale below divide by zero.
        if (width() <= 0 || height() <= 0)
            return;
        // A 180 by 240 preview gives 360 / 180 = 2, so the host is laid out at 360 by 480 and
        // drawn back at half size. Both sides use one scale, which keeps the preview's shape.
        const double scale = OVERLAY_SHORT_SIDE / std::min(width(), height());
        m_host->resize(static_cast<int>(std::round(width() * scale)), static_cast<int>(std::round(height() * scale)));
        m_host->show();
    }
    void paintEvent(QPaintEvent*) override
    {
        // Without a high-level screen nothing is painted, and the game view underneath stays
        // visible.
        if (!m_host->currentScreen())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), m_host->grab());
    }

private:
    LcduiHost* m_host; // a top-level widget of its own, never on screen
    QTimer m_timer;
};

// The rounded area at the top of a tile.
class PreviewFrame : public QWidget {
public:
    PreviewFrame(QColor fill, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_fill(fill)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(previewPath(QRectF(rect())), m_fill);
    }

public:
    // Corners of 14 at the top and 5 at the bottom.
    static QPainterPath previewPath(const QRectF& r)
    {
        const double top = px(14);
        const double bottom = px(5);
        QPainterPath path;
        // The outline runs clockwise from just right of the top left corner. Each curve takes the
        // rectangle's own corner as its control point, and the last one ends where the path began,
        // which closes it.
        path.moveTo(r.left() + top, r.top());
        path.lineTo(r.right() - top, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + top));
        path.lineTo(r.right(), r.bottom() - bottom);
        path.quadTo(r.bottomRight(), QPointF(r.right() - bottom, r.bottom()));
        path.lineTo(r.left() + bottom, r.bottom());
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bottom));
        path.lineTo(r.left(), r.top() + top);
        path.quadTo(r.topLeft(), QPointF(r.left() + top, r.top()));
        return path;
    }

private:
    QColor m_fill;
};

QLabel* nameLabel(const QString& name, double size, int lines)
{
    QLabel* label = views::themedLabel(name, views::appFont(size, 700), currentTheme().text,
        Qt::AlignLeft | Qt::AlignVCenter, lines > 1);
    // The label lets the mouse through, so a click on the name counts as a click on the card.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

views::StatusPill* runningChip()
{
    return new views::StatusPill(QStringLiteral("Đang Chạy"), currentTheme().primary, AppIcon::none, true);
}

views::StatusPill* windowChip()
{
    return new views::StatusPill(QStringLiteral("Cửa Sổ Riêng"), WINDOW_PURPLE);
}

views::StatusPill* newVersionChip()
{
    return new views::StatusPill(QStringLiteral("Có Bản Mới"), UPDATE_AMBER, AppIcon::upgrade);
}

AppButton* powerButton(const QString& tooltip, std::function<void()> action)
{
    return new AppButton(AppIcon::power, QString(), std::move(action), ButtonPalette::red(), 36, tooltip);
}

// One cell of the grid: its preview area on top, its caption below.
// What a tap on an entry does: opens the game here, or brings its window
// forward.
std::function<void()> openEntryAction(const RunningPageEntry& entry, RunningGamesPage& page)
{
    // The tap runs later from a timer and the page may be gone by then, hence the guarded pointer.
    // The entry is captured by value because the list it comes from lives only as long as one
    // rebuild.
    QPointer<RunningGamesPage> guard(&page);
    return [guard, entry] {
        if (!guard)
            return;
        // An entry has either a local game or a window, as entries() builds it, so the window can
        // be dereferenced whenever local is empty.
        if (entry.local)
            guard->openLocalGame(entry.game.id);
        else
            guard->focusWindow(*entry.window);
    };
}

// The object name of an entry's tile or row: the game's id, or "w" and the
// window's process id.
QString entryObjectName(const RunningPageEntry& entry)
{
    // The two forms keep the names apart when one game runs both here and in a window of its own.
    return entry.local ? entry.game.id : QStringLiteral("w%1").arg(entry.window->pid);
}

// A tile creates its children once and has no layout of its own: the grid calls place() with a
// cell and heights whenever it lays out. The tallness is read at construction, so a later resize
// of the game shows in the tile only once it is built anew. A window's tile counts as square.
class RunningTile : public TapCard {
public:
    RunningTile(const RunningPageEntry& entry, bool live, bool newVersion, RunningGamesPage& page)
        : TapCard(openEntryAction(entry, page))
        , m_tallness(entry.local ? previewTallness(entry.local->size) : 1.0)
        , m_nameText(entry.game.name)
    {
        setObjectName(entryObjectName(entry));
        if (entry.local)
            buildLocalPreview(*entry.local, live, newVersion);
        else
            buildWindowPreview(entry.game);
        m_name = nameLabel(entry.game.name, 13, 2);
        m_name->setParent(this);
        QPointer<RunningGamesPage> guard(&page);
        // The button outlives the entry reference passed in, so its action works on a copy.
        const RunningPageEntry copy = entry;
        m_button = entry.local ? powerButton(QStringLiteral("Thoát Game"), [guard, copy] {
            if (guard)
                guard->stopLocalGame(copy.game.id);
        })
                               : powerButton(QStringLiteral("Đóng Cửa Sổ"), [guard, copy] {
                                     if (guard)
                                         guard->closeWindow(*copy.window);
                                 });
        m_button->setParent(this);
    }

    double tallness() const { return m_tallness; }

    // The tile's size from its preview height (the caption comes below).
    void place(const QRect& cell, double previewHeight, double captionHeight)
    {
        // All the arguments are screen pixels already; only the constants here still need px().
        setGeometry(cell);
        const double inset = px(TILE_INSET);
        const QRectF preview(inset, inset, cell.width() - 2 * inset, previewHeight);
        m_preview->setGeometry(preview.toRect());
        // The layers are children of the preview frame, so they start at its origin and not at the
        // tile's.
        for (QWidget* layer : m_layers)
            layer->setGeometry(QRect(QPoint(0, 0), preview.size().toSize()));
        // The button is centred in the caption's height: one 36 high in a caption of 46 starts 5
        // below the preview. Its size hint is taken first because the name gets the width that is
        // left.
        const double captionTop = preview.bottom();
        const QSize button = m_button->sizeHint();
        m_button->setGeometry(static_cast<int>(cell.width() - px(5) - button.width()),
            static_cast<int>(captionTop + (captionHeight - button.height()) / 2), button.width(), button.height());
        // The name runs from 10 to 6 short of the button. The text set next is always cut from the
        // full m_nameText; cutting the label's own text would lose letters for good once the tile
        // had been narrow.
        m_name->setGeometry(QRectF(px(10), captionTop, m_button->x() - px(6) - px(10), captionHeight).toRect());
        // Two lines at most: the name is cut to what two lines hold.
        m_name->setText(QFontMetricsF(m_name->font()).elidedText(m_nameText, Qt::ElideRight, m_name->width() * 2 - px(4)));
    }

private:
    void buildLocalPreview(const RunningGame& game, bool live, bool newVersion)
    {
        m_preview = new PreviewFrame(Qt::black, this);
        auto* view = new GameScreenView(m_preview);
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->configure({ game.session, ScaleMode::fit, live, true });
        m_layers.append(view);
        // The mirror is created after the game view and so lies above it. A tile that is not live
        // gets none, and so runs no repaint timer.
        if (live && game.session) {
            auto* overlay = new OverlayMirror(game.session.get(), m_preview);
            m_layers.append(overlay);
        }
        if (newVersion) {
            auto* chip = newVersionChip();
            chip->setParent(m_preview);
            // The chip is not among the layers, so place() does not stretch it over the preview
            // and it keeps its corner.
            chip->move(ipx(6), ipx(6));
        }
    }

    // The game runs in another process and there is no session here to draw from, so its avatar
    // and a hint stand in for the picture.
    void buildWindowPreview(const GameRecord& game)
    {
        m_preview = new PreviewFrame(views::withAlpha(WINDOW_PURPLE, 0.06), this);
        auto* content = new QWidget(m_preview);
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, ipx(6));
        column->setSpacing(0);
        // This stretch and the equal one at the end centre the content vertically.
        column->addStretch(1);
        auto* avatar = new views::UserAvatar(game.name, game.iconPng, 56);
        column->addWidget(avatar, 0, Qt::AlignHCenter);
        column->addSpacing(ipx(8));
        column->addWidget(windowChip(), 0, Qt::AlignHCenter);
        column->addSpacing(ipx(4));
        column->addWidget(views::themedLabel(QStringLiteral("Bấm Để Mở Cửa Sổ"), views::appFont(11, 600),
                              currentTheme().muted, Qt::AlignCenter),
            0, Qt::AlignHCenter);
        column->addStretch(1);
        m_layers.append(content);
    }

    double m_tallness;
    QString m_nameText;
    PreviewFrame* m_preview = nullptr;
    QList<QWidget*> m_layers;
    QLabel* m_name = nullptr;
    AppButton* m_button = nullptr;
};

// The grid of tiles, laid out again on every resize: the columns and row
// heights follow the page's width and height.
class RunningGrid : public QScrollArea {
public:
    RunningGrid(const std::vector<RunningPageEntry>& entries, bool live, RunningGamesPage& page,
        const std::function<bool(const GameRecord&)>& hasNewVersion)
    {
        setObjectName(QStringLiteral("runningGrid"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // layoutTiles() sets the content's size itself; a resizable content would be sized by the
        // scroll area instead.
        setWidgetResizable(false);
        viewport()->setAutoFillBackground(false);
        m_content = new QWidget;
        setWidget(m_content);
        // The page's background shows through. A translucent child would
        // instead leave whatever an earlier page drew there.
        m_content->setAutoFillBackground(false);
        for (const RunningPageEntry& entry : entries) {
            // A game without a planGameId is never asked about, and the check may be an empty
            // function.
            const bool newer = entry.game.planGameId && hasNewVersion && hasNewVersion(entry.game);
            auto* tile = new RunningTile(entry, live, newer, page);
            tile->setParent(m_content);
            m_tiles.append(tile);
        }
        QPointer<RunningGamesPage> guard(&page);
        // The count covers local games and windows alike, as closeAll() acts on both.
        m_closeAll = new AppButton(AppIcon::power, closeAllLabel(static_cast<int>(entries.size())), [guard] {
            if (guard)
                guard->closeAll();
        }, ButtonPalette::red(), 46);
        m_closeAll->setParent(m_content);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The viewport's resizes arrive here too, also when the vertical scroll bar appears and
        // takes some width, so the tiles are fitted again to what is left.
        QScrollArea::resizeEvent(event);
        layoutTiles();
    }

private:
    void layoutTiles()
    {
        const double caption = runningCaptionHeight();
        // The metrics work in unscaled units, so the pixel sizes are divided by the UI zoom here,
        // and the results go back through px() below.
        const QSize area = viewport()->size();
        const RunningGridMetrics metrics = runningGridMetrics(QSizeF(area.width() / views::uiScale(),
            height() / views::uiScale()), caption);
        const double cellWidth = px(metrics.previewWidth + 2 * TILE_INSET);
        double y = px(PAGE_TOP_PADDING);
        // Each pass lays out one row. The metrics give at least two columns, so the step always
        // moves forward; the last row may be shorter.
        for (qsizetype first = 0; first < m_tiles.size(); first += metrics.columns) {
            const qsizetype last = std::min<qsizetype>(first + metrics.columns, m_tiles.size());
            double tall = 0;
            for (qsizetype i = first; i < last; ++i)
                tall = std::max(tall, m_tiles[i]->tallness());
            // The tallest game sets the preview height of its whole row, so the captions line up.
            // With previews 166 wide and a tallest ratio of 1.5 the row gets 249, unless the
            // maximum is lower.
            const double preview = std::min(metrics.maxPreviewHeight, metrics.previewWidth * tall);
            const double rowHeight = px(TILE_INSET + preview + caption);
            for (qsizetype i = first; i < last; ++i) {
                const double x = px(PAGE_SIDE_PADDING) + static_cast<double>(i - first) * (cellWidth + px(CELL_GAP));
                m_tiles[i]->place(QRectF(x, y, cellWidth, rowHeight).toRect(), px(preview), px(caption));
            }
            y += rowHeight + px(CELL_GAP);
        }
        y += px(4);
        const QSize button = m_closeAll->sizeHint();
        m_closeAll->setGeometry((area.width() - button.width()) / 2, static_cast<int>(y), button.width(), button.height());
        y += button.height() + px(PAGE_BOTTOM_PADDING);
        // The content is exactly as wide as the viewport, so nothing lies out of reach with the
        // horizontal bar switched off. The height is rounded up so that the last fraction of a
        // pixel is not cut off.
        m_content->setFixedSize(area.width(), static_cast<int>(std::ceil(y)));
    }

    // These pointers own nothing: the scroll area owns the content, and the content owns the tiles
    // and the button.
    QWidget* m_content;
    QList<RunningTile*> m_tiles;
    AppButton* m_closeAll;
};

// One row of the list: icon, name and chips, and its power button.
QWidget* listItem(const RunningPageEntry& entry, bool newVersion, RunningGamesPage& page)
{
    QPointer<RunningGamesPage> guard(&page);
    auto* card = new TapCard(openEntryAction(entry, page));
    card->setObjectName(entryObjectName(entry));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(ipx(12), ipx(10), ipx(10), ipx(10));
    row->setSpacing(ipx(12));
    auto* avatar = new views::UserAvatar(entry.game.name, entry.game.iconPng, 46);
    // As with the name label, clicks on the picture must reach the card.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar);
    auto* column = new QVBoxLayout;
    column->setSpacing(ipx(4));
    QLabel* name = nameLabel(entry.game.name, 15, 1);
    // A small minimum lets a long name shrink with the row; otherwise the label would ask for the
    // full width of its text.
    name->setMinimumWidth(ipx(40));
    column->addWidget(name);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(ipx(6));
    chips->addWidget(entry.local ? runningChip() : windowChip());
    // Only a local game shows this chip; for a window the flag is ignored, as in the grid.
    if (entry.local && newVersion)
        chips->addWidget(newVersionChip());
    chips->addStretch(1);
    column->addLayout(chips);
    // The middle column takes all spare width, which keeps the power button at the right edge.
    row->addLayout(column, 1);
    if (entry.local) {
        row->addWidget(powerButton(QStringLiteral("Thoát Game"), [guard, id = entry.game.id] {
            if (guard)
                guard->stopLocalGame(id);
        }));
    } else {
        // The window record is copied into the action, since the entry itself does not live as
        // long as the row.
        row->addWidget(powerButton(QStringLiteral("Đóng Cửa Sổ"), [guard, window = *entry.window] {
            if (guard)
                guard->closeWindow(window);
        }));
    }
    return card;
}

} // namespace

RunningGridMetrics runningGridMetrics(QSizeF area, double captionHeight)
{
    RunningGridMetrics metrics;
    // With n columns the paddings and gaps take 32 + 12(n - 1), so a column is added once every
    // cell can be 150 wide: n * 162 + 20. Three columns start at a width of 506. A width of 400
    // gives 380 / 162 = 2.3, so 2; below 344 there are still 2, with narrower cells.
    metrics.columns = std::clamp(static_cast<int>(std::floor((area.width() - 20) / 162)), 2, 6);
    // The 32 is the padding of both sides and the last 12 the inset of both sides of a tile. A
    // width of 400 with 2 columns gives (400 - 32 - 12) / 2 - 12 = 166.
    metrics.previewWidth = (area.width() - 32 - (metrics.columns - 1) * CELL_GAP) / metrics.columns - 12;
    // The limit keeps a whole tile within the visible height: a height of 700 with a caption of 46
    // leaves 632. In a very low window the preview may still be 96 high, and the page scrolls.
    metrics.maxPreviewHeight = std::max(96.0, area.height() - 4 - 6 - captionHeight - 12);
    return metrics;
}

// Two lines of the 13 name font at 1.2 line height plus 12 make 43.2, so the minimum of 46 decides
// at present. A larger name font would let the sum take over.
double runningCaptionHeight()
{
    // The text scaler stands at 1: sizes are logical pixels scaled by the UI zoom.
    return std::max(46.0, 13 * 1.2 * 2 + 12);
}

// The ratio is height over width: 240 by 320 gives 1.33. The clamp keeps extreme screens usable,
// so 100 by 400 counts as 2 and not 4, and a size that is not known yet counts as square.
double previewTallness(QSize screen)
{
    if (screen.width() <= 0 || screen.height() <= 0)
        return 1.0;
    return std::clamp(static_cast<double>(screen.height()) / screen.width(), 0.5, 2.0);
}

RunningGamesPage::RunningGamesPage(AppCore& core, std::function<bool(const GameRecord&)> hasNewVersion, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_hasNewVersion(std::move(hasNewVersion))
{
    setObjectName(QStringLiteral("RunningGamesPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Running games also relay the coordinator's registrations and the app's
    // lifecycle.
    connect(core.runningGames.get(), &RunningGames::gamesChanged, &m_rebuildLater, &DeferredCall::request);
    // entries() leaves out games the library does not find, so a library change can add or remove
    // tiles as well as rename them.
    connect(core.library.get(), &LibraryStore::gamesChanged, &m_rebuildLater, &DeferredCall::request);
    // The choice between grid and list is kept in the settings, and the header's toggle only
    // writes it there.
    connect(core.settings.get(), &SettingsStore::settingsChanged, &m_rebuildLater, &DeferredCall::request);
    // The first body is built at once, so the page has content before any signal arrives.
    rebuild();
}

RunningGamesPage::~RunningGamesPage()
{
    // Sessions outlive the page, so the visibility it switched on is taken back. This reads the
    // registry, so the core must still exist here.
    setGridVisibility(false);
}

void RunningGamesPage::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // A grid receives this flag only when it is constructed, so a new value needs a new body.
    m_selected = selected;
    m_rebuildLater.request();
}

// Local games come first in registration order, then the windows of other processes. Exactly one
// of local and window is set in each entry, and the tiles, rows and actions rely on that when they
// dereference the window.
std::vector<RunningPageEntry> RunningGamesPage::entries() const
{
    std::vector<RunningPageEntry> entries;
    for (const QString& id : m_core.runningGames->gameIds()) {
        const std::optional<GameRecord> game = m_core.library->findGame(id);
        if (game)
            entries.push_back({ *game, m_core.runningGames->runningEntryByGameId(id), std::nullopt });
    }
    for (const ProcessRecord& peer : m_core.coordinator->windowPeers()) {
        // A peer without a window value, or whose game the library lacks, gets no entry.
        const std::optional<GameRecord> game = peer.window ? m_core.library->findGame(*peer.window) : std::nullopt;
        if (game)
            entries.push_back({ *game, std::nullopt, peer });
    }
    return entries;
}

bool RunningGamesPage::isOffstage() const
{
    // Any index but the first means that another screen covers this page. Before the navigator is
    // found the page counts as uncovered.
    return m_navigator && m_navigator->currentIndex() != 0;
}

bool RunningGamesPage::isGridOnScreen() const
{
    // All four conditions must hold. The list shows no game pictures, so in list view the sessions
    // need not be visible for this page.
    return m_selected && !m_core.runningGames->isAppHidden() && !isOffstage()
        && m_core.settings->runningView() == RunningView::grid;
}

void RunningGamesPage::setGridVisibility(bool on)
{
    // If the grid never switched the sessions on, it must not switch them off either. Switching on
    // has no such shortcut: a repeated call also reaches games registered since the last one.
    if (!on && !m_gridActive)
        return;
    const std::optional<QString>& current = m_core.runningGames->currentGameId();
    for (const QString& id : m_core.runningGames->gameIds()) {
        // The game on the play screen is left alone, so leaving the grid to open it does not hide
        // it again.
        if (current && *current == id)
            continue;
        const std::optional<RunningGame> game = m_core.runningGames->runningEntryByGameId(id);
        if (!game || !game->session)
            continue;
        if (on) {
            // Sound goes off before the session becomes visible, so a preview does not start to
            // play aloud. Only this kind of back end is muted here.
            if (auto* engine = dynamic_cast<EngineBackend*>(game->session.get()))
                engine->setSoundEnabled(false);
        }
        game->session->setVisible(on);
    }
    m_gridActive = on;
}

void RunningGamesPage::updateGridAudio()
{
    // Besides sound this applies visibility. It works everything out from the current state, so it
    // can be called after any change.
    setGridVisibility(isGridOnScreen());
}

void RunningGamesPage::paintEvent(QPaintEvent*)
{
    // The scroll areas above do not fill their own background, so the page paints it for them.
    QPainter(this).fillRect(rect(), currentTheme().background);
}

void RunningGamesPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The lookup is repeated on each show until a navigator is found. After that the pointer is
    // set, so the signal is connected only once.
    if (!m_navigator) {
        m_navigator = views::PageNavigator::of(this);
        if (m_navigator)
            connect(m_navigator, &QStackedWidget::currentChanged, &m_rebuildLater, &DeferredCall::request);
    }
    updateGridAudio();
}

void RunningGamesPage::rebuild()
{
    // A rebuild can follow from a click inside the old body, whose handlers may still be running,
    // so it is deleted later. Hiding it at once takes it out of the layout, and the two bodies do
    // not share the page meanwhile.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    // This list ends with the function, so each widget built from it copies what it needs.
    const std::vector<RunningPageEntry> list = entries();
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header's number comes from the registry and its hook, not from this list, so it can
    // differ from the number of tiles.
    column->addWidget(buildHeader(m_core.runningGames->runningGameCount(), !list.empty()));
    if (list.empty()) {
        column->addWidget(new views::EmptyState(AppIcon::playCircle, QStringLiteral("Chưa Có Game Nào Đang Chạy"),
                              QStringLiteral("Mở Game Ở Kho Game — Bấm Quay Lại Thì Game Vẫn Chạy Nền Và Hiện Ở Đây")),
            1);
    } else if (m_core.settings->runningView() == RunningView::grid) {
        column->addWidget(new RunningGrid(list, m_selected, *this, m_hasNewVersion), 1);
    } else {
        column->addWidget(buildList(list), 1);
    }
    layout()->addWidget(body);
    m_body = body;
    // Games may have come or gone since the last build, so visibility is applied again for the new
    // body.
    updateGridAudio();
}

QWidget* RunningGamesPage::buildHeader(int running, bool any)
{
    QList<QWidget*> actions;
    // With no entries there is nothing to switch between, and the toggle is left out.
    if (any) {
        SettingsStore* settings = m_core.settings.get();
        actions.append(new views::ViewModeToggle(settings->runningView(), [settings](RunningView view) {
            settings->setRunningView(view);
        }));
    }
    return new views::PageHeader(QStringLiteral("Game Đang Chạy"), QStringLiteral("Đang Chạy %1 Game").arg(running), actions);
}

QWidget* RunningGamesPage::buildList(const std::vector<RunningPageEntry>& entries)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("runningList"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Here a layout sizes the content, so it may follow the viewport's width, unlike the grid's.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(ipx(PAGE_SIDE_PADDING), ipx(PAGE_TOP_PADDING), ipx(PAGE_SIDE_PADDING), ipx(PAGE_BOTTOM_PADDING));
    column->setSpacing(ipx(10));
    for (const RunningPageEntry& entry : entries) {
        const bool newer = entry.game.planGameId && m_hasNewVersion && m_hasNewVersion(entry.game);
        column->addWidget(listItem(entry, newer, *this));
    }
    column->addSpacing(ipx(6));
    QPointer<RunningGamesPage> guard(this);
    column->addWidget(new AppButton(AppIcon::power, closeAllLabel(static_cast<int>(entries.size())), [guard] {
        if (guard)
            guard->closeAll();
    }, ButtonPalette::red(), 46),
        0, Qt::AlignHCenter);
    // The stretch keeps a few rows at the top instead of spreading them over the height.
    column->addStretch(1);
    scroll->setWidget(content);
    // The page's background shows through: setWidget turned the content's
    // fill on, and a translucent content would leave an earlier page's pixels.
    content->setAutoFillBackground(false);
    content->setAutoFillBackground(false); // the page's background shows through
    return scroll;
}

void RunningGamesPage::openLocalGame(const QString& gameId)
{
    // Outside a navigator the tap does nothing.
    if (views::PageNavigator* navigator = views::PageNavigator::of(this))
        navigator->push(views::gameScreenRoute(gameId));
}

void RunningGamesPage::stopLocalGame(const QString& gameId)
{
    // The registry removes the entry and notifies before the session has stopped, so the page need
    // not wait for the stop. A failure only reaches the log.
    m_core.runningGames->stopGame(gameId).onFailed([](const std::exception& error) {
        logFailure(QStringLiteral("Dừng game"), QString::fromUtf8(error.what()));
    });
}

void RunningGamesPage::focusWindow(const ProcessRecord& registration)
{
    focusProcessWindow(registration);
}

void RunningGamesPage::closeWindow(const ProcessRecord& registration)
{
    closeProcessWindow(registration);
    // entries() reads its windows from the coordinator, so the peer is dropped there as well as
    // closed.
    m_core.coordinator->dropPeer(registration);
}

QFuture<void> RunningGamesPage::closeAll()
{
    // The loop runs over a list made beforehand, so dropping peers on the way does not disturb it.
    for (const RunningPageEntry& entry : entries()) {
        if (entry.window)
            closeWindow(*entry.window);
    }
    // Local games are stopped through the registry, so those the library does not know are
    // included. The handler takes up the failure, so the returned future finishes normally even
    // when a stop failed.
    return m_core.runningGames->stopAllGames().onFailed([](const std::exception& error) {
        logFailure(QStringLiteral("Dừng game"), QString::fromUtf8(error.what()));
    });
}

} // namespace zrv::app
