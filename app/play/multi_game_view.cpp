// app/play multi-game view.
#include "app/play/multi_game_view.h"

#include "app/core/appcore/app_core.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/panels.h"
#include "app/core/views/popup_menu.h"
#include "app/play/game_navigation.h"
#include "app/play/game_screen.h"
#include "app/play/game_screen_sizing.h"
#include "app/play/game_window.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace zrv::app {

using views::currentTheme;
using views::ipx;
using views::px;

namespace {

constexpr double ADD_BUTTON_ROOM = 40;
// Left free on both sides of a tab when there are several, so neighbours stand twice this far
// apart.
constexpr double TAB_SEPARATION = 1.5;
const QColor VIOLET(0x7C, 0x3A, 0xED);
const QColor AMBER(0xF5, 0x9E, 0x0B);

} // namespace

// ---- MultiGameTab

MultiGameTab::MultiGameTab(std::optional<GameRecord> game, bool selected, bool single, std::function<void()> onTap,
    std::function<void(QPoint)> onMenu, QWidget* parent)
    : QWidget(parent)
    , m_game(std::move(game))
    , m_selected(selected)
    , m_single(single)
    , m_onTap(std::move(onTap))
    , m_onMenu(std::move(onMenu))
{
    // Without a game the tab is the placeholder shown while a game is being picked; it gets a
    // fixed object name and no tooltip.
    setObjectName(m_game ? m_game->id : QStringLiteral("picking"));
    if (m_game) {
        // The tooltip carries the MIDlet name even when the tab does not show it because several
        // tabs share the strip.
        QString tip = m_game->name;
        if (!m_game->midletName.isEmpty())
            tip += QLatin1Char('\n') + m_game->midletName;
        setToolTip(tip);
        setToolTipDuration(-1);
    }
}

// The MIDlet name is added only for a lone tab and only if it differs from the game's name.
// paintEvent compares this result with the plain name to choose between one and two fonts, so a
// change here also changes the drawing.
QString MultiGameTab::text() const
{
    if (!m_game)
        return QStringLiteral("Chọn Game");
    if (m_single && !m_game->midletName.isEmpty() && m_game->midletName != m_game->name)
        return m_game->name + QStringLiteral("  ") + m_game->midletName;
    return m_game->name;
}

void MultiGameTab::paintEvent(QPaintEvent*)
{
    const views::AppTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the outline's stroke inside the widget, where it would otherwise
    // be clipped at the left and right edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, px(4), -0.5, -px(4));
    if (!m_single) {
        QPainterPath path;
        path.addRoundedRect(box, px(10), px(10));
        painter.fillPath(path, m_selected ? views::withAlpha(theme.primary, theme.dark ? 0.22 : 0.12) : theme.surface);
        painter.setPen(QPen(m_selected ? theme.primary : views::withAlpha(theme.border, 0.6), px(1)));
        painter.drawPath(path);
    }
    QRectF area = box.adjusted(px(10), 0, -px(10), 0);
    if (!m_game) {
        painter.setFont(views::iconFont(16));
        painter.setPen(theme.primary);
        const QRectF mark(area.left(), area.top(), px(18), area.height());
        painter.drawText(mark, Qt::AlignCenter, views::iconText(AppIcon::add));
        // Moves the left edge past the plus sign, so the label is centred in the space that
        // remains.
        area.setLeft(mark.right() + px(4));
    }
    const QFont nameFont = views::appFont(m_single ? 15 : 13, 700);
    const QColor nameColour = (m_selected && !m_single) || !m_game ? theme.primary : theme.text;
    const QFontMetricsF nameMetrics(nameFont);
    const QString name = m_game ? m_game->name : text();
    const bool withMidlet = m_game && text() != m_game->name;
    painter.setFont(nameFont);
    painter.setPen(nameColour);
    if (!withMidlet) {
        painter.drawText(area, Qt::AlignCenter, nameMetrics.elidedText(name, Qt::ElideRight, area.width()));
        return;
    }
    // Alone: the name, two spaces, then the MIDlet name smaller and muted;
    // what does not fit is cut at the end.
    const QFont midletFont = views::appFont(12, 600);
    const QFontMetricsF midletMetrics(midletFont);
    const QString gap = QStringLiteral("  ");
    // The width includes the gap and is capped at the area, so the room left for the MIDlet name
    // cannot go below zero. In an area of 200, a name with gap of 120 leaves 80; if the MIDlet
    // name needs 50, the total is 170 and the pair starts 15 in from the left.
    const double nameWidth = std::min(nameMetrics.horizontalAdvance(name + gap), area.width());
    const QString midlet = midletMetrics.elidedText(m_game->midletName, Qt::ElideRight, area.width() - nameWidth);
    const double total = nameWidth + midletMetrics.horizontalAdvance(midlet);
    // The lower bound of 0 keeps the text from starting left of the area when both parts together
    // are wider than it.
    double left = area.left() + std::max(0.0, (area.width() - total) / 2);
    painter.drawText(QRectF(left, area.top(), nameWidth, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(name, Qt::ElideRight, nameWidth));
    left += nameWidth;
    painter.setFont(midletFont);
    painter.setPen(theme.muted);
    painter.drawText(QRectF(left, area.top(), area.right() - left, area.height()), Qt::AlignLeft | Qt::AlignVCenter, midlet);
}

void MultiGameTab::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the tab cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The selected tab and the placeholder ignore taps. The tab is the timer's context, so the
    // call is dropped if a rebuild deletes the tab first.
    if (m_game && !m_selected && m_onTap)
        QTimer::singleShot(0, this, m_onTap); // the switch replaces the screen holding this tab
}

void MultiGameTab::contextMenuEvent(QContextMenuEvent* event)
{
    // Unlike a tap, this also works on the selected tab, so the current game can be closed or
    // moved from its own tab.
    if (m_game && m_onMenu)
        m_onMenu(event->globalPos());
}

// ---- MultiGameView

MultiGameView::MultiGameView(AppCore& core, MultiGameConfig config, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("multiGameView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The strip and its viewport draw nothing behind the tabs: the bar below
    // them paints the theme's colour. Not filled, since the scroll area fills
    // the widget it is given with the application palette (light in the dark
    // theme too), and not translucent, which would tell Qt to paint nothing
    // under them, leaving whatever an earlier page drew there.
    m_strip = new QWidget;
    m_scroller = new views::HorizontalScroller(m_strip);
    m_strip->setAutoFillBackground(false);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->viewport()->setAutoFillBackground(false);
    row->addWidget(m_scroller, 1);
    // The first real layout comes through this filter: the rebuild at the end of the constructor
    // finds the view not yet visible, and layoutTabs returns early.
    m_scroller->installEventFilter(this);
    if (!m_config.picking) {
        // The button's handler holds its own copy of the callback and does not reach through the
        // view.
        auto onAdd = m_config.onAdd;
        m_addButton = new views::AppButton(AppIcon::add, QString(), [onAdd] {
            if (onAdd)
                onAdd();
        }, views::ButtonPalette::green(), ADD_BUTTON_ROOM, QStringLiteral("Mở Thêm Game"));
        row->addWidget(m_addButton);
    }
    // Queued, because rebuild deletes the tabs at once; run directly, it could destroy a tab while
    // code further up the call stack still uses it.
    connect(core.runningGames.get(), &RunningGames::gamesChanged, this, &MultiGameView::rebuild, Qt::QueuedConnection);
    connect(core.library.get(), &LibraryStore::gamesChanged, this, &MultiGameView::rebuild, Qt::QueuedConnection);
    rebuild();
}

// Replaces every tab instead of updating them. m_scrollSignature survives, so a rebuild that
// leaves the strip's shape alone does not move the user's scroll position.
void MultiGameView::rebuild()
{
    qDeleteAll(m_tabs);
    m_tabs.clear();
    const QList<GameRecord> games = GameScreen::tabGames(m_core, m_config.currentGameId);
    const bool single = games.size() == 1 && !m_config.picking;
    QPointer<MultiGameView> self(this);
    for (const GameRecord& game : games) {
        // While picking, no game counts as selected, so the current game's tab accepts a tap too;
        // the onSelect of multiGameConfig then closes the picker.
        const bool selected = !m_config.picking && game.id == m_config.currentGameId;
        // The id is captured by value because the loop's record is gone when the callback runs,
        // and self guards against a view deleted by then.
        auto* tab = new MultiGameTab(game, selected, single, [self, id = game.id] {
            if (self && self->m_config.onSelect)
                self->m_config.onSelect(id);
        }, [self, id = game.id](QPoint at) {
            if (self)
                showMultiGameMenu(self, at, id, self->m_config);
        }, m_strip);
        m_tabs.append(tab);
    }
    if (m_config.picking)
        m_tabs.append(new MultiGameTab(std::nullopt, true, false, nullptr, nullptr, m_strip));
    // Needed for tabs added to a strip that is already visible, since Qt does not show such
    // children by itself.
    for (MultiGameTab* tab : m_tabs)
        tab->show();
    layoutTabs();
}

bool MultiGameView::eventFilter(QObject* watched, QEvent* event)
{
    // The strip's own width is what the tabs share (the add button's room
    // taken off); it is known once its layout has placed it.
    if (watched == m_scroller && event->type() == QEvent::Resize)
        layoutTabs();
    return QWidget::eventFilter(watched, event);
}

// Tabs share the width equally until that would push them below the minimum; then each gets the
// minimum and the strip scrolls. If the scaled minimum were 100, a width of 400 would give three
// tabs 133.3 each, while five would need 500 and scroll.
void MultiGameView::layoutTabs()
{
    const int n = static_cast<int>(m_tabs.size());
    const double available = m_scroller->width();
    if (n == 0 || available <= 0 || !isVisible())
        return;
    const double fitting = n * px(MultiGameTab::MIN_WIDTH);
    m_scrolls = fitting > available;
    const double tabWidth = m_scrolls ? px(MultiGameTab::MIN_WIDTH) : available / n;
    const double separation = n > 1 ? px(TAB_SEPARATION) : 0;
    const int height = m_scroller->height();
    for (int i = 0; i < n; ++i) {
        // At scale 1, with tabs of 100, the first cell runs from 1.5 to 98.5 and the second starts
        // at 101.5, before rounding to whole pixels.
        const QRectF cell(i * tabWidth + separation, 0, tabWidth - 2 * separation, height);
        m_tabs[i]->setGeometry(cell.toRect());
    }
    // Rounded up so that a fractional total does not cut off the end of the last tab.
    m_strip->setFixedSize(static_cast<int>(std::ceil(n * tabWidth)), height);
    if (!m_scrolls) {
        // Forgetting the signature makes the strip centre again the next time the tabs overflow,
        // even at a shape seen before.
        m_scrollSignature.reset();
        return;
    }
    // Centred once per shape of the strip, not on every relayout, so the
    // user's own scrolling stays.
    const QString current = m_config.picking ? QStringLiteral("+") : m_config.currentGameId;
    // Built from the current tab, the number of tabs and the width with the UI scale divided out.
    // "+" stands for the placeholder tab.
    const QString signature = QStringLiteral("%1|%2|%3").arg(current).arg(n).arg(std::lround(available / views::uiScale()));
    if (m_scrollSignature == signature)
        return;
    m_scrollSignature = signature;
    // Deferred so that the scroll bar's range can catch up with the new strip size before a value
    // is clamped to it.
    QTimer::singleShot(0, this, &MultiGameView::centreSelected);
}

void MultiGameView::centreSelected()
{
    for (MultiGameTab* tab : m_tabs) {
        if (!tab->isSelected())
            continue;
        QScrollBar* bar = m_scroller->horizontalScrollBar();
        // Offset that puts the tab's middle in the viewport's middle. In a strip of 500 seen
        // through 400, a tab centred at 450 asks for 250, and the clamp makes it 100, the end of
        // the range.
        const int middle = tab->geometry().center().x() - m_scroller->viewport()->width() / 2;
        bar->setValue(std::clamp(middle, bar->minimum(), bar->maximum()));
        ++m_centrings;
        return;
    }
}

int MultiGameView::scrollOffset() const
{
    return m_scroller->horizontalScrollBar()->value();
}

// The current id and the picking flag are copied now and do not follow the screen later, so a
// change of either needs a new config. The callbacks look at the screen when they run and do
// nothing once it has been deleted.
MultiGameConfig multiGameConfig(GameScreen& screen)
{
    QPointer<GameScreen> self(&screen);
    MultiGameConfig config;
    config.currentGameId = screen.gameId();
    config.picking = screen.isPicking();
    config.onSelect = [self](const QString& gameId) {
        if (!self)
            return;
        // Outside picking the current game's tab is selected and ignores taps, so from a tab this
        // branch is reached only with the picker open.
        if (gameId == self->gameId())
            self->hideGamePicker();
        else
            switchGameScreen(*self, gameId);
    };
    config.onAdd = [self] {
        if (self)
            self->showGamePicker();
    };
    config.onExit = [self](const QString& gameId) {
        if (!self || !self->core())
            return;
        // Leaving the game on screen closes its view; another game is stopped through runningGames
        // and this screen stays.
        if (gameId == self->gameId())
            self->closeGameView();
        else
            self->core()->runningGames->stopGame(gameId);
    };
    config.moveToWindow = [self](const QString& gameId) {
        if (self)
            self->sizing().window().moveGameToWindow(gameId);
    };
    return config;
}

// popup() returns at once, so the menu outlives this call and perhaps the config reference too;
// hence the copies of both callbacks. The menu deletes itself on closing, so the returned pointer
// is valid only until then.
QMenu* showMultiGameMenu(QWidget* parent, QPoint globalPosition, const QString& gameId, const MultiGameConfig& config)
{
    auto* menu = new views::PopupMenu(parent);
    menu->setObjectName(QStringLiteral("multiGameMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto moveToWindow = config.moveToWindow;
    const auto onExit = config.onExit;
    QObject::connect(menu->addEntry(views::entryTile(AppIcon::openInNew, VIOLET), QStringLiteral("Mở Cửa Sổ Riêng")),
        &QAction::triggered, menu, [moveToWindow, gameId] {
            // Runs from the event loop, after the menu has finished handling the click. The timer
            // has no context object, so the call still happens when the menu is already deleted.
            if (moveToWindow)
                QTimer::singleShot(0, [moveToWindow, gameId] { moveToWindow(gameId); });
        });
    QObject::connect(menu->addEntry(views::entryTile(AppIcon::logout, AMBER), QStringLiteral("Thoát")), &QAction::triggered,
        menu, [onExit, gameId] {
            if (onExit)
                QTimer::singleShot(0, [onExit, gameId] { onExit(gameId); });
        });
    menu->popup(globalPosition);
    return menu;
}

} // namespace zrv::app
