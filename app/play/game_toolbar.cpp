// app/play game toolbar: see game_toolbar.h.
#include "app/play/game_toolbar.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <memory>

namespace zrv::app {

using namespace views;

namespace {

const QColor KEYPAD_ICON_GREEN = QColor::fromRgba(0xFF16A34A);
constexpr double MENU_ICON_SIZE = 22;
constexpr double MENU_DIVIDER_HEIGHT = 6;
// Used to place the popup, not to size it: showGameWindowMenu moves the menu this far left of the
// button's right edge.
constexpr double MENU_MIN_WIDTH = 220;
// How far the keypad-settings badge reaches past the glyph's box.
constexpr double KEYPAD_BADGE_OVERHANG_X = 4.84;
// With its diameter of 12.32 on a 22 glyph, the badge runs from 14.52 to 26.84 across and from
// 12.76 to 25.08 down. Icon sizes and label alignment in the menu both build on these two values.
constexpr double KEYPAD_BADGE_OVERHANG_Y = 3.08;

// A glyph button of the bar: the icon in the text colour, a soft fill on hover.
class BarIconButton : public QWidget {
public:
    BarIconButton(AppIcon icon, const QString& tooltip, double width, Action action)
        : m_icon(icon)
        , m_action(std::move(action))
    {
        setToolTip(tooltip);
        // The button shows nothing but a glyph, so screen readers get the tooltip's text as its
        // name.
        setAccessibleName(tooltip);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(ipx(width), ipx(GAME_TOOLBAR_HEIGHT));
    }
    // For an action that needs the button itself, which cannot be captured before it is
    // constructed.
    void setAction(Action action) { m_action = std::move(action); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme& theme = currentTheme();
        if (m_hovered) {
            // The circle follows the shorter side less 4, so a button 40 wide in a taller bar gets
            // one 36 across, 2 clear at each side. It is painted first, so the glyph stays on top.
            const double side = std::min(width(), height()) - px(4);
            const QRectF circle(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2), QSizeF(side, side));
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(theme.text, 0.08));
            painter.drawEllipse(circle);
        }
        painter.setPen(theme.text);
        painter.setFont(iconFont(22));
        painter.drawText(rect(), Qt::AlignCenter, iconText(m_icon));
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
    // Acts on release inside the button, so dragging off it cancels the click; an empty action is
    // allowed and ignored.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
            m_action();
    }

private:
    AppIcon m_icon;
    Action m_action;
    bool m_hovered = false;
};

// One line: the bold title, then two blanks and the muted subtitle, cut
// with an ellipsis where the width ends.
class TitleLine : public QWidget {
public:
    TitleLine(QString title, QString subtitle)
        : m_title(std::move(title))
        , m_subtitle(std::move(subtitle))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The bar may squeeze this line as far as it needs to; the text is shortened when painting
        // instead.
        setMinimumWidth(0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const AppTheme& theme = currentTheme();
        const QFont titleFont = appFont(15, 700);
        const QFontMetricsF titleMetrics(titleFont);
        const QString title = titleMetrics.elidedText(m_title, Qt::ElideRight, width());
        painter.setFont(titleFont);
        painter.setPen(theme.text);
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, title);
        // The subtitle is left out when it would add nothing, and also when the title itself had
        // to be cut, since no room is left after it then.
        if (m_subtitle.isEmpty() || m_subtitle == m_title || title != m_title)
            return;
        const double used = titleMetrics.horizontalAdvance(m_title + QStringLiteral("  "));
        const QFont subtitleFont = appFont(12, 600);
        const QString subtitle = QFontMetricsF(subtitleFont).elidedText(m_subtitle, Qt::ElideRight, width() - used);
        painter.setFont(subtitleFont);
        painter.setPen(theme.muted);
        painter.drawText(QRectF(used, 0, width() - used, height()), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    }

private:
    QString m_title;
    QString m_subtitle;
};

QWidget* glyph(AppIcon icon, const QColor& colour)
{
    // As wide as KeypadSettingsIcon with its badge, so every label lines up.
    QLabel* label = themedLabel(iconText(icon), iconFont(MENU_ICON_SIZE), colour, Qt::AlignLeft | Qt::AlignVCenter);
    label->setFixedSize(ipx(MENU_ICON_SIZE + KEYPAD_BADGE_OVERHANG_X), ipx(MENU_ICON_SIZE));
    return label;
}

} // namespace

// Whether config.arranging is set picks one of two sets of controls, which are built once here.
GameToolbar::GameToolbar(GameToolbarConfig config, QWidget* parent)
    : QWidget(parent)
    , m_arranging(config.arranging.has_value())
{
    setFixedHeight(ipx(GAME_TOOLBAR_HEIGHT));
    // Tells Qt not to clear the background first, which obliges paintEvent to cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Both builders cast layout() back to QHBoxLayout without a check, so the layout has to be of
    // this type and installed before they run.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (config.arranging)
        buildArranging(*config.arranging);
    else
        buildNormal(config);
}

// The bar fills its whole box with the page colour of the theme in force,
// so it never depends on what lies under it in the window.
void GameToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), currentTheme().background);
}

// Fills the row from left to right. The tabs widget, when given, becomes a child of the bar and
// takes the free width; without it a stretch does, which keeps the last two buttons at the right
// edge.
void GameToolbar::buildNormal(GameToolbarConfig& config)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->addWidget(new BarIconButton(AppIcon::keyboardBackspace, QStringLiteral("Quay Lại"), 40, config.onBack));
    if (config.tabs)
        row->addWidget(config.tabs, 1);
    else
        row->addStretch(1);
    // Glyph and tooltip are picked once from this value and the button has no way to change them,
    // so the opposite state needs a newly built bar.
    const bool shown = config.keypadShown;
    // The handlers below outlive the config, so they hold copies of this one.
    GameMenuHandler onMenu = config.onMenu;
    // Reports the keypad action straight away; the popup menu has no entry for it.
    row->addWidget(new BarIconButton(shown ? AppIcon::keyboardHide : AppIcon::keyboard,
        shown ? QStringLiteral("Ẩn Bàn Phím") : QStringLiteral("Hiện Bàn Phím"), 40, [onMenu] {
            if (onMenu)
                onMenu(GameMenu::keypad);
        }));
    // Made with an empty action, because the real one needs the pointer to this button as the
    // popup's anchor.
    auto* menuButton = new BarIconButton(AppIcon::moreVert, QStringLiteral("Thêm"), 32, {});
    menuButton->setObjectName(QStringLiteral("gameMenuButton"));
    // The popup hangs from the button itself.
    menuButton->setAction([menuButton, onMenu] { showGameWindowMenu(menuButton, onMenu); });
    row->addWidget(menuButton);
}

// The title line takes the free width and so pushes the two save buttons to the right end, with
// cancel alone at the left.
void GameToolbar::buildArranging(const ArrangingActions& actions)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->addWidget(new BarIconButton(AppIcon::close, QStringLiteral("Hủy"), 40, actions.cancel));
    row->addWidget(new TitleLine(QStringLiteral("Sắp Xếp Bàn Phím"), QStringLiteral("Kéo Nút Thả Vào Ô Bất Kỳ")), 1);
    row->addWidget(new AppButton(AppIcon::bookmarkAdd, QStringLiteral("Lưu Mẫu"), actions.saveAsTemplate, ButtonPalette::violet(), 36));
    row->addSpacing(ipx(6));
    row->addWidget(new GradientButton(QStringLiteral("Lưu"), actions.save, AppIcon::check, false, QColor(0x16, 0xA3, 0x4A), 36));
    row->addSpacing(ipx(4));
}

KeypadSettingsIcon::KeypadSettingsIcon(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(ipx(MENU_ICON_SIZE + KEYPAD_BADGE_OVERHANG_X), ipx(MENU_ICON_SIZE + KEYPAD_BADGE_OVERHANG_Y));
}

void KeypadSettingsIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyph sits in the top left corner of the widget; the badge uses the extra width and
    // height to its right and below.
    const QRectF box(0, 0, px(MENU_ICON_SIZE), px(MENU_ICON_SIZE));
    painter.setPen(KEYPAD_ICON_GREEN);
    painter.setFont(iconFont(MENU_ICON_SIZE));
    painter.drawText(box, Qt::AlignCenter, iconText(AppIcon::keyboard));

    const double diameter = px(12.32);
    const QRectF badge(box.right() + px(KEYPAD_BADGE_OVERHANG_X) - diameter, box.bottom() + px(KEYPAD_BADGE_OVERHANG_Y) - diameter,
        diameter, diameter);
    // The ring in the surface colour sets the badge off from the keyboard glyph of the same green.
    // A pen is centred on its outline, so the ellipse is drawn 0.75 smaller on each side to keep
    // the 1.5 wide ring inside the badge.
    painter.setPen(QPen(currentTheme().surface, px(1.5)));
    painter.setBrush(KEYPAD_ICON_GREEN);
    painter.drawEllipse(badge.adjusted(px(0.75), px(0.75), -px(0.75), -px(0.75)));
    QFont cog = iconFont(8.8704);
    // Font pixel sizes are whole numbers and Qt refuses 0, hence the rounding and the lower bound
    // of 1; a scaled 8.87 becomes 9.
    cog.setPixelSize(std::max(1, int(std::lround(px(8.8704)))));
    painter.setFont(cog);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, iconText(AppIcon::settings));
}

GameMenuEntry::GameMenuEntry(GameMenu action, QWidget* icon, const QString& label, GameMenuHandler onChoose,
    std::optional<QColor> colour, QWidget* parent)
    : PopupEntry(icon, label, colour.value_or(currentTheme().text), parent)
    , m_action(action)
{
    // The entry is its own connection context, so the handler goes away with it.
    connect(this, &PopupEntry::chosen, this, [this, onChoose = std::move(onChoose)] {
        if (onChoose)
            onChoose(m_action);
    });
}

GameMenuEntry* gameMenuEntry(GameMenu action, AppIcon icon, const QString& label, GameMenuHandler onChoose,
    std::optional<QColor> colour)
{
    return new GameMenuEntry(action, glyph(icon, colour.value_or(currentTheme().text)), label, std::move(onChoose), colour);
}

// Returns as soon as the popup is shown; the choice arrives later through onChoose. The returned
// menu deletes itself when it closes, so the pointer must not be kept beyond that.
QWidget* showGameWindowMenu(QWidget* anchor, GameMenuHandler onChoose)
{
    const AppTheme& theme = currentTheme();
    // Not the anchor's child: the choice may rebuild the bar the anchor is in.
    auto* menu = new PopupMenu(nullptr, MENU_DIVIDER_HEIGHT);
    // Without a parent nobody else would delete the menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Exactly one answer: the chosen action, or close when dismissed.
    auto answered = std::make_shared<bool>(false);
    // The lambda is copied into the entries and the hide handler, so the flag is shared; a plain
    // bool would give each copy its own. The call is queued on the application object and not on
    // the menu, because a queued call is lost with its receiver and the menu is deleted on
    // closing.
    auto answer = [answered, onChoose](GameMenu action) {
        if (std::exchange(*answered, true) || !onChoose)
            return;
        // After the menu's own event: the handler may take the screen away.
        QMetaObject::invokeMethod(qApp, [onChoose, action] { onChoose(action); }, Qt::QueuedConnection);
    };
    // The answer must come before the close: closing hides the menu, and aboutToHide answers with
    // close. For a restart, the flag is set by restart first and the later close is dropped; the
    // other way round, the choice would be lost.
    auto choose = [menu, answer](GameMenu action) {
        answer(action);
        menu->close();
    };
    menu->addEntryWidget(gameMenuEntry(GameMenu::settings, AppIcon::tune, QStringLiteral("Cài Đặt Game"), choose));
    menu->addEntryWidget(new GameMenuEntry(GameMenu::keypadSettings, new KeypadSettingsIcon, QStringLiteral("Cài Đặt Bàn Phím"), choose));
    menu->addEntryWidget(gameMenuEntry(GameMenu::arrangeKeypad, AppIcon::openWith, QStringLiteral("Sắp Xếp Bàn Phím"), choose));
    menu->addEntryWidget(gameMenuEntry(GameMenu::restart, AppIcon::restartAlt, QStringLiteral("Khởi Động Lại"), choose));
    menu->addDivider();
    menu->addEntryWidget(gameMenuEntry(GameMenu::exit, AppIcon::logout, QStringLiteral("Thoát Game"), choose, theme.warning));
    menu->addEntryWidget(gameMenuEntry(GameMenu::close, AppIcon::close, QStringLiteral("Đóng"), choose));
    // Covers a click outside and Escape, which reach no entry. After a choice this call finds the
    // flag set and does nothing.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [answer] { answer(GameMenu::close); });
    // The menu's top left corner goes below the button, shifted left from its right edge: for a
    // right edge at 1000 and a shift of 220, the menu starts at 780. Without an anchor it opens at
    // the screen origin.
    menu->popup(anchor ? anchor->mapToGlobal(QPoint(anchor->width(), anchor->height())) - QPoint(ipx(MENU_MIN_WIDTH), 0)
                       : QPoint());
    return menu;
}

} // namespace zrv::app
