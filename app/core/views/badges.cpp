// app/core views badges: painting of tiles, pills and count badges.
#include "app/core/views/badges.h"

#include <QPainter>
#include <QPainterPath>

namespace zrv::app::views {

// Paints small tinted marks from the values given at construction. Each widget fixes its size in
// its constructor from its own size hint, so the text width and the UI scale are measured at that
// moment, while theme colours are read again at every paint. The size hint and the paint code
// share fonts and paddings, and a change to one has to be made in the other.
IconTile::IconTile(AppIcon icon, const QColor& colour, double size, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_colour(colour)
    , m_size(size)
{
    setFixedSize(sizeHint());
}

QSize IconTile::sizeHint() const
{
    return QSize(ipx(m_size), ipx(m_size));
}

void IconTile::paintEvent(QPaintEvent*)
{
    const bool dark = currentTheme().dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An outline is centred on its path, so the half pixel inset puts a line of width 1 on whole
    // pixels: in a tile of 36 the path runs from 0.5 to 35.5 and the line covers 0 to 1 and 35 to
    // 36.
    const QRectF rect = QRectF(this->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient tint(rect.topLeft(), rect.bottomRight());
    // The dark look needs stronger tints to show against its ground, so each opacity here has two
    // values.
    tint.setColorAt(0, withAlpha(m_colour, dark ? 0.30 : 0.20));
    tint.setColorAt(1, withAlpha(m_colour, dark ? 0.16 : 0.08));
    QPainterPath square;
    square.addRoundedRect(rect, rect.width() * 0.32, rect.width() * 0.32);
    painter.fillPath(square, tint);
    painter.setPen(QPen(withAlpha(m_colour, dark ? 0.4 : 0.28), px(1)));
    painter.drawPath(square);
    painter.setFont(iconFont(m_size * 0.56));
    painter.setPen(m_colour);
    painter.drawText(rect, Qt::AlignCenter, iconText(m_icon));
}

StatusPill::StatusPill(const QString& label, const QColor& colour, AppIcon icon, bool dot, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_colour(colour)
    , m_icon(icon)
    , m_dot(dot)
{
    setFixedSize(sizeHint());
}

QSize StatusPill::sizeHint() const
{
    // Must be the font paintEvent draws the label with, or the pill no longer fits its text.
    const QFontMetricsF text(appFont(12, 700));
    // Padding 10 on each side; a dot takes 12, an icon 18 before the label.
    const double mark = m_dot ? 12 : (m_icon != AppIcon::none ? 18 : 0);
    // Rounded up so that a fraction of a pixel never cuts the label: at scale 1 a label of 40.3
    // with a dot needs 40.3 + 20 + 12 = 72.3 and gets 73.
    return QSize(static_cast<int>(std::ceil(text.horizontalAdvance(m_label) + px(20 + mark))), ipx(24));
}

void StatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(this->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(pillPath(rect), withAlpha(m_colour, currentTheme().dark ? 0.22 : 0.12));
    double x = rect.left() + px(10);
    if (m_dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(QPointF(x + px(4), rect.center().y()), px(4), px(4));
        // The dot is 8 wide and 4 follow as a gap, which makes the 12 that sizeHint reserves.
        x += px(12);
    } else if (m_icon != AppIcon::none) {
        painter.setFont(iconFont(14));
        painter.setPen(m_colour);
        painter.drawText(QRectF(x, rect.top(), px(14), rect.height()), Qt::AlignCenter, iconText(m_icon));
        // 14 for the icon and a gap of 4, the 18 reserved in sizeHint. The dot wins when both are
        // given, there as here.
        x += px(18);
    }
    painter.setFont(appFont(12, 700));
    painter.setPen(m_colour);
    painter.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

QString countBadgeText(int count)
{
    // 99 is still shown as it is; 100 is the first count to become "99+". Zero and negative counts
    // are printed unchanged.
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

CountBadge::CountBadge(int count, std::optional<QColor> border, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_border(std::move(border))
{
    setFixedSize(sizeHint());
}

QSize CountBadge::sizeHint() const
{
    const QFontMetricsF text(appFont(11, 800));
    // The width never falls below the height, so a single digit sits in a circle: a digit 6.5 wide
    // needs 16.5, rounded up to 17, and still gets 18 at scale 1.
    return QSize(std::max(ipx(18), static_cast<int>(std::ceil(text.horizontalAdvance(this->text()) + px(10)))), ipx(18));
}

void CountBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(this->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(pillPath(rect), currentTheme().error);
    // Drawn after the fill so the ring stays on top of the red. The painter has no brush set, so
    // drawPath adds the outline alone.
    if (m_border) {
        painter.setPen(QPen(*m_border, px(1.5)));
        painter.drawPath(pillPath(rect));
    }
    painter.setFont(appFont(11, 800));
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, text());
}

} // namespace zrv::app::views
