// app/core views buttons: painting, hover and clicks.
#include "app/core/views/buttons.h"

#include "app/core/views/busy_spinner.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zrv::app::views {

namespace {

// Set by tests that compare grabs (see holdRingsStill).
bool g_ringsStill = false;

constexpr int HOVER_MS = 160;
// Buttons lower than this use the compact text and icon. The test is strict: 46 itself gets the
// full size, the default 40 the compact one.
constexpr double COMPACT_BELOW = 46;
// An icon-only button's glyph never crowds its square's edge.
constexpr double ICON_SHARE_OF_SQUARE = 0.7;

// Blends each channel, alpha included, in a straight line: t 0 gives from, 1 gives to, and a red
// going from 0.2 to 1.0 stands at 0.6 when t is 0.5.
QColor mix(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

// Must measure with the same fonts, icon sizes and gap as paintButtonLabel draws with, or labels
// would be shrunk or placed wrongly. Both sides round up so no fraction of a pixel is lost: at UI
// scale 1, a compact text of 50.3 with an icon takes 50.3 + 16 + 6 = 72.3, so 73.
QSize labelSize(const QString& label, AppIcon icon, bool compact)
{
    const QFontMetricsF text(appFont(compact ? 13 : 15, 700));
    double width = text.horizontalAdvance(label);
    if (icon != AppIcon::none)
        width += px(compact ? 16 : 20) + (label.isEmpty() ? 0 : px(6));
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(text.height())));
}

QColor ButtonPalette::fill(const AppTheme& theme) const
{
    QColor colour = base;
    // Replaces the base's own alpha; the tint is stronger on a dark theme.
    colour.setAlphaF(theme.dark ? 0.22 : 0.14);
    return colour;
}

QColor ButtonPalette::foreground(const AppTheme& theme) const
{
    return theme.dark ? base.lighter(135) : base.darker(135);
}

// Moves the origin to the centre of rect and lays the icon and text out at natural size around it,
// so one scale shrinks both evenly and keeps them centred.
void paintButtonLabel(QPainter& painter, const QRectF& rect, const QString& label, const QColor& colour, AppIcon icon, bool compact)
{
    const QSize natural = labelSize(label, icon, compact);
    // The factor never exceeds 1, so a short label is not enlarged.
    const double fit = natural.width() > rect.width() && natural.width() > 0 ? rect.width() / natural.width() : 1.0;
    painter.save();
    painter.translate(rect.center());
    painter.scale(fit, fit);
    double x = -natural.width() / 2.0;
    painter.setPen(colour);
    if (icon != AppIcon::none) {
        const double side = px(compact ? 16 : 20);
        painter.setFont(iconFont(compact ? 16 : 20));
        painter.drawText(QRectF(x, -side / 2, side, side), Qt::AlignCenter, iconText(icon));
        x += side + (label.isEmpty() ? 0 : px(6));
    }
    if (!label.isEmpty()) {
        painter.setFont(appFont(compact ? 13 : 15, 700));
        // x + natural.width() / 2 is the width already used by the icon and gap, and the text gets
        // the rest. With a natural width of 73 and 22 used, x is -14.5 and 51 remain.
        painter.drawText(QRectF(x, -natural.height() / 2.0, natural.width() - (x + natural.width() / 2.0), natural.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    }
    painter.restore();
}

double iconOnlyGlyphSize(double height)
{
    // At height 40 the glyph is min(16, 28) = 16; at height 20 the share wins with min(16, 14) =
    // 14.
    return std::min(height < COMPACT_BELOW ? 16.0 : 20.0, height * ICON_SHARE_OF_SQUARE);
}

void paintButtonIcon(QPainter& painter, const QRectF& rect, const QColor& colour, AppIcon icon, double height)
{
    painter.save();
    painter.setPen(colour);
    painter.setFont(iconFont(iconOnlyGlyphSize(height)));
    painter.drawText(rect, Qt::AlignCenter, iconText(icon));
    painter.restore();
}

void paintSpinner(QPainter& painter, QPointF centre, double turn, const QColor& colour)
{
    const double side = px(20);
    const QRectF ring(centre.x() - side / 2, centre.y() - side / 2, side, side);
    QPen pen(colour, px(2.5));
    pen.setCapStyle(Qt::RoundCap);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The inset is half the pen width, which keeps the stroke's outer edge within the 20 across.
    // Qt angles grow counter-clockwise, so the negated turn makes the ring go clockwise: a turn of
    // 90 starts the arc at -1440 sixteenths. The arc covers 270 degrees and leaves a quarter open.
    painter.drawArc(ring.adjusted(px(1.25), px(1.25), -px(1.25), -px(1.25)), static_cast<int>(-turn * 16), 270 * 16);
    painter.restore();
}

// Only prepares the animation; turnSpinner starts it. It loops until stopped, and as 0 and 360
// draw the same ring, the wrap shows no jump.
void startSpinner(QVariantAnimation& spinner, QWidget* view)
{
    spinner.setStartValue(0.0);
    spinner.setEndValue(360.0);
    spinner.setDuration(900);
    spinner.setLoopCount(-1);
    // With view as the context object, the connection ends when view is destroyed. qOverload picks
    // the update without arguments from its overloads.
    QObject::connect(&spinner, &QVariantAnimation::valueChanged, view, qOverload<>(&QWidget::update));
}

void holdRingsStill(bool still)
{
    // Sets the flag alone: a ring already turning goes on until turnSpinner is next called for it,
    // so set this before buttons turn busy.
    g_ringsStill = still;
}

bool ringsHeldStill()
{
    return g_ringsStill;
}

void turnSpinner(QVariantAnimation& spinner, bool on)
{
    if (on && !g_ringsStill) {
        // Has no effect on an animation that is already running, so repeating the busy state does
        // not restart the ring.
        spinner.start();
        return;
    }
    spinner.stop();
    // Stopping keeps the last value, which would leave the ring at a chance angle; rewinding
    // brings it back to its starting phase.
    if (g_ringsStill)
        spinner.setCurrentTime(0);
}

void showBusy(QWidget* button, QVariantAnimation& spinner, bool busy, bool clickable)
{
    turnSpinner(spinner, busy);
    button->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A stopped or held spinner sends no ticks, so the change of state has to ask for its own
    // repaint.
    button->update();
}

ButtonLabel::ButtonLabel(const QString& label, const QColor& colour, AppIcon icon, bool compact, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_colour(colour)
    , m_icon(icon)
    , m_compact(compact)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ButtonLabel::sizeHint() const
{
    return labelSize(m_label, m_icon, m_compact);
}

void ButtonLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintButtonLabel(painter, rect(), m_label, m_colour, m_icon, m_compact);
}

// Whether the button is enabled is settled here for its whole life. m_enabled is read from the
// member m_action, which is declared before it and so already filled, as the parameter has been
// moved from.
AppButton::AppButton(AppIcon icon, const QString& label, Action action, ButtonPalette palette, double height,
    const QString& tooltip, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_label(label)
    , m_action(std::move(action))
    , m_palette(palette)
    , m_height(height)
    , m_enabled(static_cast<bool>(m_action))
{
    setCursor(m_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    // An icon-only button has no text to announce, so its tooltip serves as the name.
    setAccessibleName(label.isEmpty() ? tooltip : label);
    setAttribute(Qt::WA_Hover, m_enabled);
    m_highlight.setDuration(HOVER_MS);
    m_highlight.setStartValue(0.0);
    m_highlight.setEndValue(1.0);
    connect(&m_highlight, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize AppButton::sizeHint() const
{
    const int height = ipx(m_height);
    if (isIconOnly())
        return QSize(height, height);
    // paintEvent pads the label by 12 on each side; asking for 32 in all leaves some slack, so the
    // label is not shrunk at the hinted width.
    return QSize(labelSize(m_label, m_icon, m_height < COMPACT_BELOW).width() + ipx(32), height);
}

void AppButton::animateHighlight()
{
    const double target = isHighlighted() ? 1.0 : 0.0;
    // Read before stop, which would end the Running state. A fade under way turns round from the
    // value on screen: leaving at 0.4 fades from 0.4 to 0 instead of jumping. A finished fade
    // starts at the end opposite to its target.
    const double from = m_highlight.state() == QAbstractAnimation::Running ? m_highlight.currentValue().toDouble()
                                                                             : 1.0 - target;
    m_highlight.stop();
    m_highlight.setStartValue(from);
    m_highlight.setEndValue(target);
    m_highlight.start();
}

void AppButton::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    // With no fade running the flags decide, so a button that was never hovered paints plain
    // whatever the animation holds.
    const double t = m_highlight.state() == QAbstractAnimation::Running ? m_highlight.currentValue().toDouble()
                                                                         : (isHighlighted() ? 1.0 : 0.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_enabled)
        painter.setOpacity(0.5);
    const QRectF rect = QRectF(this->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = pillPath(rect);
    painter.fillPath(shape, m_palette.fill(theme));
    if (t > 0) {
        painter.save();
        // The gradient is laid over the tint with its strength tied to t. Multiplying keeps any
        // opacity already set, and the restore keeps the fade off the label.
        painter.setOpacity(painter.opacity() * t);
        painter.fillPath(shape, accentGradient(m_palette.base, rect));
        painter.restore();
    }
    const QColor foreground = mix(m_palette.foreground(theme), ButtonPalette::hoverForeground(), t);
    // The square of an icon-only button holds its icon whole: the label
    // padding of a pill would leave it a few pixels to shrink into.
    if (isIconOnly())
        paintButtonIcon(painter, rect, foreground, m_icon, m_height);
    else
        paintButtonLabel(painter, rect.adjusted(px(12), 0, -px(12), 0), m_label, foreground, m_icon, m_height < COMPACT_BELOW);
}

void AppButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_enabled)
        return;
    m_hovered = true;
    animateHighlight();
}

void AppButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_enabled || !m_hovered)
        return;
    m_hovered = false;
    // Drops the press as well, so a release that arrives after the leave runs nothing.
    m_pressed = false;
    animateHighlight();
}

void AppButton::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    animateHighlight();
}

void AppButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_enabled || !m_pressed) {
        event->ignore();
        return;
    }
    // The press and its fade are settled before the action runs, so the action finds the button
    // already released. A release outside the button ends the press without running it.
    m_pressed = false;
    animateHighlight();
    if (rect().contains(event->position().toPoint()))
        m_action();
}

GradientButton::GradientButton(const QString& label, Action action, AppIcon icon, bool busy, QColor colour, double height, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_action(std::move(action))
    , m_icon(icon)
    , m_busy(false)
    , m_colour(colour)
    , m_height(height)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The spinner is set up before setBusy, which may start it at once and which also sets the
    // first cursor.
    startSpinner(m_spinner, this);
    setBusy(busy);
}

void GradientButton::setBusy(bool busy)
{
    m_busy = busy;
    showBusy(this, m_spinner, busy, isClickable());
}

QSize GradientButton::sizeHint() const
{
    return QSize(labelSize(m_label, m_icon, m_height < COMPACT_BELOW).width() + ipx(40), ipx(m_height));
}

void GradientButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dims only a button that has no action and is not busy; a busy one stays at full strength so
    // its spinner is plain to see.
    if (!isClickable() && !m_busy)
        painter.setOpacity(0.5);
    const QRectF rect = QRectF(this->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(pillPath(rect), accentGradient(m_colour, rect));
    if (m_busy) {
        paintSpinner(painter, rect.center(), m_spinner.currentValue().toDouble(), Qt::white);
        // The ring takes the label's place, while sizeHint ignores the busy state, so the button
        // keeps its width.
        return;
    }
    paintButtonLabel(painter, rect.adjusted(px(14), 0, -px(14), 0), m_label, Qt::white, m_icon, m_height < COMPACT_BELOW);
}

void GradientButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Checked at the release, so a button that turned busy since the press runs nothing. An
    // ignored event goes on to the parent widget.
    if (!isClickable() || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_action();
}

ChipCloseButton::ChipCloseButton(const QString& toolTip, Action action, QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setToolTip(toolTip);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(ipx(18), ipx(18));
}

void ChipCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(currentTheme().muted);
    painter.setFont(iconFont(15));
    painter.drawText(rect(), Qt::AlignCenter, iconText(AppIcon::close));
}

void ChipCloseButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The action is tested because calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

GradientButton* primaryButton(const QString& label, bool busy, Action action, AppIcon icon, QWidget* parent)
{
    return new GradientButton(label, std::move(action), icon, busy, ButtonPalette::green().base, 40, parent);
}

QWidget* dialogFooter(const QString& cancelLabel, const QString& confirmLabel, AppIcon confirmIcon, const QColor& accent,
    Action cancel, Action confirm, QWidget* parent)
{
    auto* footer = new QWidget(parent);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ipx(10));
    // The buttons are made without a parent; adding them to the row hands them to footer, which
    // then deletes them. The equal stretch of 1 shares the width between them.
    row->addWidget(new AppButton(AppIcon::close, cancelLabel, std::move(cancel), ButtonPalette::neutral(), 40), 1);
    row->addWidget(new GradientButton(confirmLabel, std::move(confirm), confirmIcon, false, accent, 40), 1);
    return footer;
}

} // namespace zrv::app::views
