// app/core shell title bar.
#include "app/core/shell/title_bar.h"

#include "app/core/shell/title_bar_menus.h"

#include "app/core/appcore/app_core.h"
#include "app/core/build_settings.h"
#include "app/core/game_windows.h"
#include "app/core/shell/main_shell.h"
#include "app/core/shell/screen_size_menu.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/views/ui_zoom.h"
#include "app/core/text_format.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/headers.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/core/window_sizing.h"
#include "app/service/web_links.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zrv::app::shell {

using views::AppIcon;
using views::ipx;
using views::px;

namespace {

// The switch has no default, so a compiler that checks enum switches can point out an icon added
// without a mapping. The return after it covers values outside the enumerators.
AppIcon iconFor(MenuIcon icon)
{
    switch (icon) {
    case MenuIcon::none: return AppIcon::none;
    case MenuIcon::fileOpen: return AppIcon::fileOpen;
    case MenuIcon::history: return AppIcon::history;
    case MenuIcon::games: return AppIcon::games;
    case MenuIcon::close: return AppIcon::close;
    case MenuIcon::power: return AppIcon::power;
    case MenuIcon::playCircle: return AppIcon::playCircle;
    case MenuIcon::globe: return AppIcon::language;
    case MenuIcon::support: return AppIcon::support;
    case MenuIcon::info: return AppIcon::info;
    case MenuIcon::logout: return AppIcon::logout;
    case MenuIcon::login: return AppIcon::login;
    case MenuIcon::settings: return AppIcon::settings;
    case MenuIcon::zoomIn: return AppIcon::zoomIn;
    case MenuIcon::aspectRatio: return AppIcon::aspectRatio;
    case MenuIcon::keyboard: return AppIcon::keyboard;
    case MenuIcon::darkMode: return AppIcon::darkMode;
    case MenuIcon::rotate: return AppIcon::rotate;
    case MenuIcon::restart: return AppIcon::restartAlt;
    case MenuIcon::tune: return AppIcon::tune;
    case MenuIcon::move: return AppIcon::openWith;
    case MenuIcon::dashboard: return AppIcon::dashboard;
    }
    return AppIcon::none;
}

// A glyph of the icon font as a menu icon, drawn at whatever size and pixel
// ratio the menu asks, so it stays sharp at every zoom.
class GlyphIconEngine : public QIconEngine {
public:
    explicit GlyphIconEngine(AppIcon icon)
        : m_icon(icon)
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QFont font = views::iconFont(1);
        // The pixel size replaces the size passed to iconFont, so the glyph fills the height of
        // the rectangle. Qt rejects a pixel size of zero or less, hence the floor of 1.
        font.setPixelSize(std::max(1, rect.height()));
        painter->setFont(font);
        // The theme is read at each paint, so an icon made earlier still draws in the current
        // colours.
        QColor colour = views::currentTheme().text;
        if (mode == QIcon::Disabled)
            colour = views::currentTheme().muted;
        painter->setPen(colour);
        painter->drawText(rect, Qt::AlignCenter, views::iconText(m_icon));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        // A new QPixmap holds undefined pixels, so it has to be cleared before the glyph is drawn
        // over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return image;
    }
    // QIcon calls this when it needs its own copy of the engine, and the caller owns the result.
    QIconEngine* clone() const override { return new GlyphIconEngine(m_icon); }

private:
    AppIcon m_icon;
};

QIcon glyphIcon(MenuIcon icon)
{
    // QIcon takes ownership of the engine. An entry without an icon gets a null QIcon, so no
    // engine is made for it.
    return icon == MenuIcon::none ? QIcon() : QIcon(new GlyphIconEngine(iconFor(icon)));
}

// Measuring and painting both use this font. If one of them used another, labels would no longer
// fit the widths computed for them.
QFont labelFont()
{
    return views::appFont(TITLE_LABEL_SIZE, 600);
}

double textWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// One action of the bar: icon and label, or the icon alone at level 2.
class TitleActionButton : public QWidget {
public:
    TitleActionButton(const MenuEntry& entry, int level, QWidget* parent)
        : QWidget(parent)
        , m_entry(entry)
        , m_level(level)
    {
        setCursor(m_entry.action ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // With the label gone from the button, the tooltip is the place left to read it.
        if (iconOnly())
            setToolTip(m_entry.label);
        // actionsWidth counts a gap of 8 before each action, and layoutForWidth adds that gap
        // itself, so it is taken off here. An icon-only action measures 8 + 16 + 17 = 41, which
        // leaves a button 33 wide before scaling.
        setFixedSize(static_cast<int>(std::ceil(actionsWidth({ m_entry }, m_level, labelFont()) - px(8))), ipx(24));
    }
    // An entry without an icon keeps its label even at level 2, since it would otherwise be an
    // empty pill. actionsWidth makes the same exception.
    bool iconOnly() const { return m_level == 2 && m_entry.icon != MenuIcon::none; }
    QString shownLabel() const { return m_level >= 1 && m_entry.shortLabel ? *m_entry.shortLabel : m_entry.label; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const views::AppTheme& theme = views::currentTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(views::withAlpha(theme.primary, m_hovered ? 0.22 : 0.12));
        painter.drawPath(views::pillPath(rect()));
        painter.setPen(theme.primary);
        // The inset of 10 on both sides is the 20 that actionsWidth adds to a labelled action. An
        // icon-only button centres its glyph in the full width instead.
        const QRectF box = QRectF(rect()).adjusted(px(iconOnly() ? 0 : 10), 0, -px(iconOnly() ? 0 : 10), 0);
        if (iconOnly()) {
            painter.setFont(views::iconFont(16));
            painter.drawText(box, Qt::AlignCenter, views::iconText(iconFor(m_entry.icon)));
            return;
        }
        double x = box.left();
        if (m_entry.icon != MenuIcon::none) {
            painter.setFont(views::iconFont(16));
            painter.drawText(QRectF(x, 0, px(16), height()), Qt::AlignCenter, views::iconText(iconFor(m_entry.icon)));
            // 16 for the glyph and 13 of space make the 29 that actionsWidth reserves for an icon,
            // so the two must change together.
            x += px(16 + 13);
        }
        painter.setFont(labelFont());
        painter.drawText(QRectF(x, 0, box.right() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shownLabel());
    }
    void enterEvent(QEnterEvent*) override
    {
        m_hovered = true;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        m_hovered = false;
        update();
    }
    // The action runs on release and only inside the button, so dragging off before letting go
    // cancels the click.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_entry.action)
            m_entry.action();
    }

private:
    MenuEntry m_entry;
    int m_level;
    bool m_hovered = false;
};

} // namespace

// Picks the lowest level that fits. With menus 130, full actions 150, short actions 90 and a chip
// of 120 full or 89 compact, a bar of 400 leaves 400 - 130 - 150 - 18 = 102, too little for the
// full chip. Short labels leave 162, enough for the compact one, so the result is 1.
int titleBarLevel(const TitleBarWidths& widths)
{
    const double w = widths.width;
    // Signed out there is no chip to keep clear of, so the gap of 18 is not counted and an exact
    // fit is enough.
    if (!widths.chipFull)
        return w >= widths.actions[0] + widths.menus ? 0 : (w >= widths.actions[1] + widths.menus ? 1 : 2);
    const double gap = px(18);
    if (w - widths.menus - widths.actions[0] - gap >= *widths.chipFull)
        return 0;
    // Level 1 asks only for the compact chip, so the avatar is given up before the labels are
    // dropped altogether.
    if (w - widths.menus - widths.actions[1] - gap >= widths.chipCompact)
        return 1;
    return 2;
}

double menusWidth(const std::vector<TitleMenu>& menus, const QFont& font)
{
    double width = px(8);
    for (const TitleMenu& menu : menus)
        width += textWidth(menu.label, font) + px(20);
    return width;
}

// Sums the gap of 8 before each action and the action itself: 20 of padding, 29 more with an icon,
// and the text. The button constructor sizes itself from this same function, so the level chosen
// and the buttons drawn agree.
double actionsWidth(const std::vector<MenuEntry>& actions, int level, const QFont& font)
{
    double width = 0;
    for (const MenuEntry& action : actions) {
        const bool icon = action.icon != MenuIcon::none;
        if (level == 2 && icon) {
            width += px(8 + 16 + 17);
            continue;
        }
        const QString label = level >= 1 && action.shortLabel ? *action.shortLabel : action.label;
        width += px(8 + 20) + (icon ? px(29) : 0) + textWidth(label, font);
    }
    return width;
}

// Walks the entries in order and calls itself for submenus, so nesting can go to any depth. An
// entry that is neither a row nor a submenu becomes a separator.
void buildMenuEntries(QMenu* menu, const std::vector<MenuItem>& entries)
{
    for (const MenuItem& item : entries) {
        if (const auto* row = std::get_if<MenuEntry>(&item)) {
            QAction* action = menu->addAction(row->label);
            // A set value makes the row checkable whether it is true or false. Such a row gets its
            // check mark and no icon.
            if (row->checked) {
                action->setCheckable(true);
                action->setChecked(*row->checked);
            } else {
                action->setIcon(glyphIcon(row->icon));
            }
            action->setEnabled(static_cast<bool>(row->action));
            // The callback is copied into the lambda, so it does not depend on the entries staying
            // alive. With the menu as context, the connection ends when the menu is destroyed.
            // Setting the check mark above emits toggled, not triggered, so building a menu runs
            // no action.
            if (row->action)
                QObject::connect(action, &QAction::triggered, menu, [run = row->action] { run(); });
        } else if (const auto* sub = std::get_if<SubMenu>(&item)) {
            // The child belongs to the parent menu, so deleting a top-level menu also removes its
            // submenus.
            QMenu* child = menu->addMenu(glyphIcon(sub->icon), sub->label);
            buildMenuEntries(child, sub->entries);
        } else {
            menu->addSeparator();
        }
    }
}

// ---- AccountChip

namespace {
constexpr double CHIP_NAME_MAX = 120;
constexpr double CHIP_AVATAR = 24;
QFont chipFont()
{
    return views::appFont(12, 800);
}
} // namespace

// The name is read once, here. A changed account reaches the bar through a rebuild, which makes a
// new chip.
AccountChip::AccountChip(AppCore& core, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    setToolTip(QStringLiteral("Tài Khoản"));
    setCursor(Qt::PointingHandCursor);
    if (core.account->isSignedIn())
        m_name = capitalizeWords(core.account->userDisplayName());
    setFixedHeight(ipx(26));
}

// The cap bounds both chip widths, so a very long name cannot push the actions to a higher level
// without limit.
double AccountChip::nameWidth() const
{
    return std::min(textWidth(m_name, chipFont()), px(CHIP_NAME_MAX));
}

double AccountChip::fullWidth() const
{
    // 43 is the 32 before the text (1 of margin, the avatar's 24 and 7 of space) plus 11 after it.
    // A name 50 wide gives 93, and one of 200 is capped at 120 and gives 163.
    return nameWidth() + px(43);
}

double AccountChip::compactWidth() const
{
    // Without the avatar the name has 6 on either side.
    return nameWidth() + px(12);
}

// The chip takes its compact width even when that exceeds the room given. layoutForWidth narrows
// it afterwards if needed.
void AccountChip::setAvailableWidth(double width)
{
    m_showAvatar = fullWidth() <= width;
    setFixedWidth(static_cast<int>(std::ceil(m_showAvatar ? fullWidth() : compactWidth())));
    update();
}

QSize AccountChip::sizeHint() const
{
    return { static_cast<int>(std::ceil(fullWidth())), ipx(26) };
}

void AccountChip::paintEvent(QPaintEvent*)
{
    const views::AppTheme& theme = views::currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(views::withAlpha(theme.primary, 0.12));
    painter.drawPath(views::pillPath(rect()));
    double x = px(6);
    if (m_showAvatar) {
        const QRectF avatar(px(1), (height() - px(CHIP_AVATAR)) / 2, px(CHIP_AVATAR), px(CHIP_AVATAR));
        painter.setBrush(views::accentGradient(theme.primary, avatar));
        painter.drawEllipse(avatar);
        painter.setPen(Qt::white);
        painter.setFont(views::iconFont(14));
        painter.drawText(avatar, Qt::AlignCenter, views::iconText(AppIcon::star));
        // The avatar ends at 1 + 24 = 25, so the name starts at 32, as fullWidth assumes.
        x = avatar.right() + px(7);
    }
    painter.setPen(theme.text);
    painter.setFont(chipFont());
    // The extra unit keeps rounding from eliding a name that fits. Names over the cap are still
    // shortened with an ellipsis.
    const QRectF text(x, 0, nameWidth() + px(1), height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(chipFont()).elidedText(m_name, Qt::ElideRight, text.width()));
}

void AccountChip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

// ---- TitleBar

TitleBar::TitleBar(AppCore& core, QWidget* parent)
    : TitleBar(core, TitleBarContent {}, parent)
{
}

TitleBar::TitleBar(AppCore& core, TitleBarContent content, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_content(std::move(content))
{
    setObjectName(QStringLiteral("TitleBar"));
    setFixedHeight(ipx(TITLE_BAR_HEIGHT));
    m_menuBar = new QMenuBar(this);
    // On macOS Qt would otherwise move the menus to the system menu bar at the top of the screen,
    // and this strip would have none.
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->setFont(labelFont());
    QPalette palette = m_menuBar->palette();
    palette.setColor(QPalette::Window, views::currentTheme().surface);
    palette.setColor(QPalette::Button, views::currentTheme().surface);
    palette.setColor(QPalette::ButtonText, views::currentTheme().text);
    palette.setColor(QPalette::WindowText, views::currentTheme().text);
    palette.setColor(QPalette::Text, views::currentTheme().text);
    palette.setColor(QPalette::Base, views::currentTheme().surface);
    palette.setColor(QPalette::Highlight, views::currentTheme().primary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    m_menuBar->setPalette(palette);
    // The bar's own strip shows through; the style's panel and its line
    // under the menus would not match it.
    m_menuBar->setStyleSheet(QStringLiteral("QMenuBar { background: transparent; border: none; }"
                                            "QMenuBar::item { background: transparent; padding: %1px %2px; border-radius: %3px; }"
                                            "QMenuBar::item:selected { background: %4; }")
                                 .arg(ipx(3))
                                 .arg(ipx(8))
                                 .arg(ipx(6))
                                 .arg(views::withAlpha(views::currentTheme().primary, 0.16).name(QColor::HexArgb)));

    // These signals can come in bursts or while a menu is open, so they go through the queue
    // instead of rebuilding directly.
    auto queue = [this] { scheduleRebuild(); };
    connect(core.settings.get(), &SettingsStore::settingsChanged, this, queue);
    connect(core.library.get(), &LibraryStore::gamesChanged, this, queue);
    connect(core.runningGames.get(), &RunningGames::gamesChanged, this, queue);
    connect(core.coordinator.get(), &ProcessCoordinator::peersChanged, this, queue);
    connect(core.account.get(), &AccountService::accountChanged, this, queue);
    connect(&MenuActionRegistry::instance(), &MenuActionRegistry::changed, this, queue);
    connect(&UiZoomNotifier::instance(), &UiZoomNotifier::changed, this, queue);
    // Always on top is no store's: its check mark follows the window state
    // at once.
    connect(core.window.get(), &WindowState::alwaysOnTopChanged, this, [this] { rebuild(); });
    // The first build fills the bar, since no signal has to arrive before it is shown.
    rebuild();
}

// Reads the menus back from the bar's actions, so there is no second list to keep in step. rebuild
// relies on this to find the old menus before it clears the bar.
QList<QMenu*> TitleBar::menus() const
{
    QList<QMenu*> menus;
    for (QAction* action : m_menuBar->actions()) {
        if (action->menu())
            menus.append(action->menu());
    }
    return menus;
}

// The buttons are replaced at every layout, a resize included, so the returned pointers should not
// be kept. Before the first layout the list is empty.
QList<QWidget*> TitleBar::actionButtons() const
{
    QList<QWidget*> buttons;
    if (m_actionsBox) {
        for (QObject* child : m_actionsBox->children()) {
            if (auto* widget = qobject_cast<QWidget*>(child))
                buttons.append(widget);
        }
    }
    return buttons;
}

// The zero timer runs after the current event, so several changes in one turn cost one rebuild.
// While a menu holds the rebuild back the flag stays set, and further changes start no new timers.
void TitleBar::scheduleRebuild()
{
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, &TitleBar::rebuildOnceMenusClosed);
}

// Rebuilding deletes the menus: one the user has open would vanish under
// the pointer whenever a store changes (a game saving its record, a peer
// window starting). The change waits until the menu closes.
void TitleBar::rebuildOnceMenusClosed()
{
    // This runs from the queue's timer and after each menu closes. The flag makes a close with no
    // change pending do nothing.
    if (!m_rebuildQueued || menuOpen())
        return;
    // Cleared before the rebuild, so a change signalled during it queues another one instead of
    // being lost.
    m_rebuildQueued = false;
    rebuild();
}

// Looking at the top-level menus is enough, as a submenu is opened from one of them.
bool TitleBar::menuOpen() const
{
    const QList<QMenu*> open = menus();
    return std::any_of(open.begin(), open.end(), [](const QMenu* menu) { return menu->isVisible(); });
}

// Works in a fixed order: fetch the descriptions, replace the menus, replace the chip, then lay
// out, because the layout measures all of them. A direct call leaves a queued rebuild pending, and
// that one simply runs again.
void TitleBar::rebuild()
{
    MainShell* shell = shellOf(this);
    m_menus = m_content.menus ? m_content.menus() : titleMenus(m_core, shell);
    m_actions = m_content.actions ? m_content.actions() : titleActions(m_core, shell);
    // Must come before clear, which drops the actions that menus() reads. deleteLater is used
    // because the rebuild can be set off by a row of one of these menus, which is then still
    // handling its click.
    for (QMenu* menu : menus())
        menu->deleteLater();
    m_menuBar->clear();
    for (const TitleMenu& description : m_menus) {
        QMenu* menu = m_menuBar->addMenu(description.label);
        menu->setFont(QApplication::font());
        // Hidden only once aboutToHide is done: looked at on a later turn.
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &TitleBar::rebuildOnceMenusClosed); });
        buildMenuEntries(menu, description.entries);
    }
    // The pointer is reset because the signed-out case makes no new chip, and layoutForWidth tests
    // it to decide whether there is one.
    delete m_chip;
    m_chip = nullptr;
    if (m_core.account->isSignedIn()) {
        QPointer<TitleBar> self(this);
        m_chip = new AccountChip(m_core, [self] {
            // The content's own handler comes first, then the account tab of the main window's
            // shell. With neither, the tap does nothing.
            if (self && self->m_content.onChip)
                self->m_content.onChip();
            else if (MainShell* target = self ? shellOf(self) : nullptr)
                target->popToRootAndSelect(HomeTab::account);
        }, this);
        // Qt does not show a child added to a parent that is already visible, so a chip made by a
        // later rebuild needs this call.
        m_chip->show();
    }
    layoutForWidth();
}

// Places menus, actions and chip from left to right using what rebuild last stored. The widths for
// all three levels are measured first, because titleBarLevel compares them before any button is
// made.
void TitleBar::layoutForWidth()
{
    const QFont font = labelFont();
    TitleBarWidths widths;
    widths.width = width();
    widths.menus = menusWidth(m_menus, font);
    for (int level = 0; level < 3; ++level)
        widths.actions[static_cast<size_t>(level)] = actionsWidth(m_actions, level, font);
    if (m_chip) {
        widths.chipFull = m_chip->fullWidth();
        widths.chipCompact = m_chip->compactWidth();
    }
    m_level = titleBarLevel(widths);

    const int menuHeight = std::min(height(), m_menuBar->sizeHint().height());
    // The style may want a pixel or two more than the measure: never fold a
    // menu into the overflow arrow for it.
    const int menuWidth = std::max(static_cast<int>(std::ceil(widths.menus)), m_menuBar->sizeHint().width());
    m_menuBar->setGeometry(0, (height() - menuHeight) / 2, menuWidth, menuHeight);
    // A button fixes its level and size when constructed, so a new level needs new buttons.
    // Deleting the box deletes the old ones with it.
    delete m_actionsBox;
    m_actionsBox = new QWidget(this);
    double x = 0;
    for (const MenuEntry& action : m_actions) {
        auto* button = new TitleActionButton(action, m_level, m_actionsBox);
        // Each button sits 8 after the previous one. Two icon-only buttons of 33 land at 8 and 49,
        // and the box ends at 82 before scaling.
        button->move(static_cast<int>(x + px(8)), (height() - button->height()) / 2);
        x += px(8) + button->width();
    }
    m_actionsBox->setGeometry(menuWidth, 0, static_cast<int>(std::ceil(x)), height());
    m_actionsBox->show();

    if (m_chip) {
        // The same subtraction as in titleBarLevel, so the room matches the level just chosen. At
        // level 2 it may be smaller than the compact chip, or even negative.
        const double room = widths.width - widths.menus - widths.actions[static_cast<size_t>(m_level)] - px(18);
        m_chip->setAvailableWidth(room);
        // Narrows the chip to the room but not below 60. With a room of 40 and a compact width of
        // 89, it becomes 60 wide.
        const int boxWidth = std::min(m_chip->width(), static_cast<int>(std::max(room, px(60))));
        m_chip->setFixedWidth(boxWidth);
        m_chip->move(width() - ipx(8) - boxWidth, (height() - m_chip->height()) / 2);
    }
}

// Only the layout depends on the width, so the stored menus and actions are reused and an open
// menu survives the resize.
void TitleBar::resizeEvent(QResizeEvent*)
{
    layoutForWidth();
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), views::currentTheme().surface);
    // Drawn after the fill, as the line that separates the bar from the window below it.
    painter.fillRect(QRectF(0, height() - px(1), width(), px(1)), views::currentTheme().border);
}

// Returns as soon as the box is on screen, without waiting for it to close, so callers cannot rely
// on it being dismissed.
void showAboutBox(QWidget* context)
{
    // On the app's dialog card, which takes the height of its wrapped text.
    auto* dialog = new views::DialogSurface(context->window());
    // Nothing keeps a pointer to the dialog, so closing it has to free it. Otherwise each opening
    // would leave one more behind until the window went away.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Thông Tin"));
    dialog->setFixedWidth(ipx(320));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(ipx(20), ipx(20), ipx(20), ipx(16));
    column->setSpacing(ipx(10));
    auto* icon = new QLabel(dialog);
    const QPixmap image = views::appIconPixmap(72);
    // Without an image the label stays empty and the rest of the box still shows.
    if (!image.isNull())
        icon->setPixmap(image);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addWidget(views::themedLabel(QStringLiteral("Vantorelle"), views::appFont(18, 800), views::currentTheme().text, Qt::AlignCenter));
    // The version and build are plain text here, so a new release has to change them by hand. The
    // domain is converted with its explicit length and needs no terminating zero.
    const QString text = QStringLiteral("Phiên Bản 1.1.9 (Bản 31)\nChạy Game Java (.jar) Trên macOS\n")
        + QString::fromUtf8(WEB_DOMAIN.data(), static_cast<qsizetype>(WEB_DOMAIN.size()));
    column->addWidget(views::themedLabel(text, views::appFont(13), views::currentTheme().muted, Qt::AlignCenter, true));
    // Created without a parent, the button is adopted by the dialog when the layout takes it.
    column->addWidget(new views::AppButton(AppIcon::close, QStringLiteral("Đóng"), [dialog] { dialog->close(); },
        views::ButtonPalette::neutral()));
    // Has to be set before show, because Qt does not apply a new modality to a window that is
    // already visible.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
}

} // namespace zrv::app::shell
