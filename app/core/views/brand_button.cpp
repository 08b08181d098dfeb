// app/core views brand button.
#include "app/core/views/brand_button.h"

#include "app/core/views/busy_spinner.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zrv::app::views {

namespace {

// Draws and runs a sign-in pill whose colours follow the provider kind and the current theme. The
// constructor stores the action and prepares the spinner, then calls setBusy, the one place where
// the busy flag, the animation and the cursor change together. While the spinner runs, its ticks
// repaint the widget, and paintEvent reads the flag to draw either the ring or the mark with its
// label. A left release inside the widget runs the action as long as isClickable holds.
constexpr double BRAND_HEIGHT = 44;
constexpr double MARK_SIZE = 20;

const QColor GOOGLE_BLUE(0x42, 0x85, 0xF4);
const QColor GOOGLE_GREEN(0x34, 0xA8, 0x53);
const QColor GOOGLE_YELLOW(0xFB, 0xBC, 0x05);
const QColor GOOGLE_RED(0xEA, 0x43, 0x35);

} // namespace

// The G is a thick ring open at the right, in four arcs, with the blue bar
// reaching in from the right at mid height.
void paintGoogleMark(QPainter& painter, const QRectF& box)
{
    const double side = std::min(box.width(), box.height());
    const double stroke = side * 0.2;
    // The pen straddles the ring's outline, so the ring is inset by half a stroke to keep the
    // paint in the box: a 20 box gives a stroke of 4 and a ring from 2 to 18, painted from 0 to
    // 20.
    const QRectF ring(box.center().x() - side / 2 + stroke / 2, box.center().y() - side / 2 + stroke / 2, side - stroke,
        side - stroke);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Flat caps end an arc exactly at its angle; longer caps would run into the next colour and
    // into the opening.
    QPen pen(Qt::black, stroke, Qt::SolidLine, Qt::FlatCap);
    // Qt angles: counter-clockwise from three o'clock, in 1/16 degree.
    const struct {
        QColor colour;
        int start;
        int span;
    } arcs[] = {
        { GOOGLE_RED, 45, 95 }, // the top
        { GOOGLE_YELLOW, 140, 80 }, // the left
        { GOOGLE_GREEN, 220, 95 }, // the bottom
        { GOOGLE_BLUE, 315, 45 }, // the lower right, up to the bar
    };
    // The spans add up to 315 degrees from 45 to 360, which leaves 0 to 45 open.
    for (const auto& arc : arcs) {
        pen.setColor(arc.colour);
        painter.setPen(pen);
        painter.drawArc(ring, arc.start * 16, arc.span * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(GOOGLE_BLUE);
    // The bar runs from the centre to the ring's outer edge: in a 20 box at the origin, x 10 to 20
    // and y 8 to 12.
    painter.drawRect(QRectF(box.center().x(), box.center().y() - stroke / 2, ring.right() + stroke / 2 - box.center().x(), stroke));
    painter.restore();
}

BrandSignInButton::BrandSignInButton(BrandKind kind, const QString& label, Action action, bool busy, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_label(label)
    , m_action(std::move(action))
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The spinner needs its range and loop before setBusy may start it.
    startSpinner(m_spinner, this);
    setBusy(busy);
}

void BrandSignInButton::setBusy(bool busy)
{
    m_busy = busy;
    showBusy(this, m_spinner, busy, isClickable());
}

QSize BrandSignInButton::sizeHint() const
{
    return QSize(labelSize(m_label, AppIcon::none, false).width() + ipx(MARK_SIZE + 10 + 40), ipx(BRAND_HEIGHT));
}

QColor BrandSignInButton::fill() const
{
    const bool dark = currentTheme().dark;
    if (m_kind == BrandKind::apple)
        return dark ? QColor(0xF5, 0xF5, 0xF7) : QColor(0x11, 0x11, 0x11);
    return dark ? QColor(0x13, 0x13, 0x14) : Qt::white;
}

QColor BrandSignInButton::foreground() const
{
    const bool dark = currentTheme().dark;
    if (m_kind == BrandKind::apple)
        return dark ? QColor(0x11, 0x11, 0x11) : Qt::white;
    return dark ? QColor(0xE3, 0xE3, 0xE3) : QColor(0x1F, 0x1F, 0x1F);
}

void BrandSignInButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_action)
        painter.setOpacity(0.5);
    const QRectF rect = QRectF(this->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(pillPath(rect), fill());
    if (m_kind == BrandKind::google) {
        painter.setPen(QPen(QColor(0x74, 0x77, 0x75), px(1)));
        painter.drawPath(pillPath(rect));
    }
    if (m_busy) {
        paintSpinner(painter, rect.center(), m_spinner.currentValue().toDouble(), foreground());
        return;
    }
    // The mark and the label as one line, scaled down together to fit.
    const QSize text = labelSize(m_label, AppIcon::none, false);
    const double mark = px(MARK_SIZE);
    const double gap = m_label.isEmpty() ? 0 : px(10);
    const double natural = mark + gap + text.width();
    const QRectF room = rect.adjusted(px(16), 0, -px(16), 0);
    // Shrinks only: a line of 125 in a room of 100 gets 0.8, a shorter one stays at 1.
    const double fit = natural > room.width() && natural > 0 ? room.width() / natural : 1.0;
    painter.save();
    painter.translate(room.center());
    painter.scale(fit, fit);
    const QRectF markBox(-natural / 2, -mark / 2, mark, mark);
    if (m_kind == BrandKind::google) {
        paintGoogleMark(painter, markBox);
    } else {
        painter.setPen(foreground());
        painter.setFont(iconFont(MARK_SIZE));
        painter.drawText(markBox, Qt::AlignCenter, iconText(AppIcon::apple));
    }
    // The rectangle has the label's natural size, so paintButtonLabel adds no second shrink to the
    // scale set above.
    paintButtonLabel(painter, QRectF(markBox.right() + gap, -text.height() / 2.0, text.width(), text.height()), m_label,
        foreground(), AppIcon::none, false);
    painter.restore();
}

void BrandSignInButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isClickable() || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_action();
}

} // namespace zrv::app::views
