// app/core views popup menu: the entries, the divider and the menu frame.
#include "app/core/views/popup_menu.h"

#include "app/core/views/badges.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace zrv::app::views {

namespace {

// Draws menu rows as widgets and puts them into a styled QMenu. A PopupEntry paints its own label
// and highlight and reports a click or key as `chosen`; the menu wraps the entry in a
// QWidgetAction and answers that signal by closing itself and triggering the action. The entry has
// no layout: it places its icon by hand and works out the label's place from the icon's size, so
// an icon needs its final size before it is passed in.
constexpr double ENTRY_LEFT = 14;
constexpr double ENTRY_RIGHT = 16;
constexpr double MENU_PADDING = 6;

QFont entryFont()
{
    return appFont(14, 600);
}

} // namespace

QColor entryToneColour(EntryTone tone)
{
    const AppTheme& theme = currentTheme();
    switch (tone) {
    case EntryTone::warning:
        return theme.warning;
    case EntryTone::destructive:
        return theme.error;
    case EntryTone::plain:
        break;
    }
    return theme.text;
}

QWidget* entryGlyph(AppIcon icon, const QColor& colour, double size)
{
    QLabel* glyph = themedLabel(iconText(icon), iconFont(size), colour, Qt::AlignCenter);
    glyph->setFixedSize(ipx(size), ipx(size));
    return glyph;
}

QWidget* entryTile(AppIcon icon, const QColor& colour, double size)
{
    auto* tile = new IconTile(icon, colour, size);
    tile->setFixedSize(ipx(size), ipx(size));
    return tile;
}

PopupEntry::PopupEntry(QWidget* icon, const QString& label, const QColor& labelColour, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_labelColour(labelColour)
    , m_icon(icon)
{
    // Takes effect at once, which the icon's centring below relies on: a 22 high icon in a 48 high
    // entry goes to y = 13.
    setFixedHeight(ipx(POPUP_ENTRY_HEIGHT));
    setMinimumWidth(ipx(POPUP_MIN_WIDTH));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
    setFont(entryFont());
    if (m_icon) {
        m_icon->setParent(this);
        // Clicks over the icon reach the entry instead of stopping at the icon.
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_icon->move(ipx(ENTRY_LEFT), (height() - m_icon->height()) / 2);
    }
}

QRect PopupEntry::labelRect() const
{
    int left = ipx(ENTRY_LEFT);
    if (m_icon)
        left += m_icon->width() + ipx(POPUP_ENTRY_GAP);
    // At scale 1, a 220 wide entry with a 22 wide icon has left = 14 + 22 + 12 = 48, which leaves
    // 220 - 48 - 16 = 156 for the label. A too narrow entry gets 0, not a negative width.
    return QRect(left, 0, std::max(0, width() - left - ipx(ENTRY_RIGHT)), height());
}

QSize PopupEntry::sizeHint() const
{
    // Only the label is capped: with a 22 wide icon at scale 1, a 400 wide label counts as 300 and
    // the entry asks for 14 + 300 + 16 + 22 + 12 = 364. The width is rounded up below so that a
    // fraction of a pixel does not elide the label.
    const double text = std::min(QFontMetricsF(font()).horizontalAdvance(m_label), px(POPUP_MAX_LABEL_WIDTH));
    int width = ipx(ENTRY_LEFT) + static_cast<int>(std::ceil(text)) + ipx(ENTRY_RIGHT);
    if (m_icon)
        width += m_icon->width() + ipx(POPUP_ENTRY_GAP);
    return QSize(std::max(width, ipx(POPUP_MIN_WIDTH)), ipx(POPUP_ENTRY_HEIGHT));
}

void PopupEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered || hasFocus()) {
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(px(4), px(2), -px(4), -px(2)), px(10), px(10));
        painter.fillPath(box, withAlpha(currentTheme().primary, currentTheme().dark ? 0.18 : 0.10));
    }
    const QRect text = labelRect();
    painter.setFont(font());
    painter.setPen(m_labelColour);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(font()).elidedText(m_label, Qt::ElideRight, text.width()));
}

void PopupEntry::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void PopupEntry::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void PopupEntry::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the entry before the release chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit chosen();
}

void PopupEntry::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit chosen();
        return;
    }
    // Arrows and Escape are the menu's.
    event->ignore();
}

void PopupEntry::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void PopupEntry::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

PopupMenu::PopupMenu(QWidget* parent, double dividerHeight)
    : QMenu(parent)
    , m_dividerHeight(dividerHeight)
{
    const AppTheme& theme = currentTheme();
    setFont(entryFont());
    // A divider is a line across the middle of its box, between groups.
    const int line = std::max(1, ipx(1));
    // Integer halves: a height of 16 with a 1 px line gives margins of 7 above and below. A height
    // smaller than the line gives 0, not a negative margin.
    const int around = std::max(0, (ipx(m_dividerHeight) - line) / 2);
    setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: %3px 0; }"
                                 "QMenu::separator { height: %4px; background: %5; margin: %6px %7px; }")
                      .arg(theme.surface.name(), theme.border.name())
                      .arg(ipx(MENU_PADDING))
                      .arg(line)
                      .arg(theme.border.name())
                      .arg(around)
                      .arg(ipx(12)));
}

QAction* PopupMenu::addEntry(QWidget* icon, const QString& label, EntryTone tone)
{
    return addEntryWidget(new PopupEntry(icon, label, entryToneColour(tone)));
}

QAction* PopupMenu::addEntryWidget(PopupEntry* entry)
{
    auto* action = new QWidgetAction(this);
    action->setText(entry->label());
    // The action takes ownership of the entry and the menu owns the action, so both go with the
    // menu.
    action->setDefaultWidget(entry);
    connect(entry, &PopupEntry::chosen, this, [this, action] {
        // Closed first, as a plain menu item does: the action may open a
        // dialog or take the menu's owner away.
        close();
        // trigger() flips a checkable action's state first, so handlers of its triggered signal
        // see the new value.
        action->trigger();
    });
    addAction(action);
    return action;
}

void PopupMenu::addDivider()
{
    addSeparator();
}

} // namespace zrv::app::views
