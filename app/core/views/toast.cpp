// app/core views toast: the overlay, the toast's look and its timers.
#include "app/core/views/toast.h"

#include "app/core/views/buttons.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace zrv::app::views {

namespace {

// Builds a toast, slides and fades it in at the top right of its host, and takes it away again.
// `showToast` finds the overlay through the context's window, dismisses the toast still held in
// `g_current` and puts the new one there. The constructor starts the fade-in and the dismiss
// timer; `dismiss` runs the same animation back to 0 while a removal timer leads to `deleteLater`.
// Each animation step sets the opacity and calls `place`, so fade and slide follow one value.
constexpr double BELOW_TITLE_BAR = 30 + 12;
constexpr double EDGE = 12;
constexpr double SLIDE = 24;

// Turns null by itself when the toast is deleted, by its removal timer or along with its host.
QPointer<ToastView> g_current;

struct ToastLook {
    QColor colour;
    AppIcon icon;
};

ToastLook lookOf(ToastType type)
{
    const AppTheme& theme = currentTheme();
    switch (type) {
    case ToastType::error:
        return { theme.error, AppIcon::dangerous };
    case ToastType::warning:
        return { theme.warning, AppIcon::warning };
    case ToastType::info:
        return { theme.info, AppIcon::info };
    case ToastType::success:
        // Success uses the return after the switch, which also gives a value outside the enum a
        // look.
        break;
    }
    return { theme.primary, AppIcon::checkCircle };
}

} // namespace

RootOverlay::RootOverlay(QWidget* window)
    : QObject(window)
    , m_host(window)
{
    setObjectName(QStringLiteral("zrvRootOverlay"));
}

RootOverlay* RootOverlay::of(const QWidget* context)
{
    if (!context)
        return nullptr;
    // Only direct children of the top-level window are searched, so an overlay must be built with
    // that window as its parent.
    return context->window()->findChild<RootOverlay*>(QStringLiteral("zrvRootOverlay"), Qt::FindDirectChildrenOnly);
}

ToastView::ToastView(const QString& message, ToastType type, int durationMs, QWidget* host)
    : QWidget(host)
    , m_message(message)
    , m_type(type)
{
    const ToastLook look = lookOf(type);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(12), ipx(10), ipx(6), ipx(10));
    row->setSpacing(ipx(10));
    row->addWidget(themedLabel(iconText(look.icon), iconFont(20), look.colour), 0, Qt::AlignTop);
    QLabel* text = themedLabel(message, appFont(13, 600), currentTheme().dark ? look.colour.lighter(140) : look.colour.darker(130));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    row->addWidget(new AppButton(AppIcon::close, QString(), [this] { dismiss(); }, ButtonPalette::neutral(), 26,
                       QStringLiteral("Đóng")),
        0, Qt::AlignTop);

    auto* opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0);
    setGraphicsEffect(opacity);
    m_appear.setDuration(TOAST_FADE_MS);
    m_appear.setStartValue(0.0);
    m_appear.setEndValue(1.0);
    connect(&m_appear, &QVariantAnimation::valueChanged, this, [this, opacity](const QVariant& value) {
        opacity->setOpacity(value.toDouble());
        place();
    });

    m_dismissTimer.setSingleShot(true);
    connect(&m_dismissTimer, &QTimer::timeout, this, &ToastView::dismiss);
    m_removalTimer.setSingleShot(true);
    m_removalTimer.setInterval(TOAST_FADE_MS);
    connect(&m_removalTimer, &QTimer::timeout, this, &QObject::deleteLater);
    // `place` works from the host's width, so the toast has to follow the host's resizes.
    host->installEventFilter(this);
    place();
    show();
    raise();
    m_appear.start();
    m_dismissTimer.start(durationMs);
}

void ToastView::place()
{
    QWidget* host = parentWidget();
    // Below 360 + 2 * 12 = 384 units of host width the toast narrows, keeping the edge free on
    // both sides.
    const int width = std::min(ipx(TOAST_MAX_WIDTH), host->width() - 2 * ipx(EDGE));
    // The message wraps, so the height has to be asked for at this very width.
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    const double shown = m_appear.currentValue().isValid() ? m_appear.currentValue().toDouble() : 0.0;
    // At scale 1 in a host 800 wide, x goes from 800 - 12 - 360 + 24 = 452 when hidden to 428 when
    // in place.
    const int x = host->width() - ipx(EDGE) - width + static_cast<int>(px(SLIDE) * (1.0 - shown));
    setGeometry(x, ipx(BELOW_TITLE_BAR), width, height);
}

bool ToastView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ToastView::dismiss()
{
    // The close button, the timer and `showToast` all lead here; a second run would restart the
    // fade and put off the removal.
    if (m_closing)
        return;
    m_closing = true;
    m_dismissTimer.stop();
    m_appear.stop();
    // Starts from the value reached so far: a toast dismissed at 0.5 fades from 0.5 instead of
    // jumping to full opacity first.
    m_appear.setStartValue(m_appear.currentValue().isValid() ? m_appear.currentValue().toDouble() : 1.0);
    m_appear.setEndValue(0.0);
    m_appear.start();
    m_removalTimer.start();
}

void ToastView::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    const QColor colour = lookOf(m_type).colour;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), px(14), px(14));
    painter.fillPath(box, theme.surface);
    QColor tint = colour;
    tint.setAlphaF(theme.dark ? 0.18 : 0.10);
    painter.fillPath(box, tint);
    tint.setAlphaF(0.45);
    painter.setPen(QPen(tint, px(1)));
    painter.drawPath(box);
}

ToastView* showToast(const QWidget* context, const QString& message, int durationMs, ToastType type)
{
    RootOverlay* overlay = RootOverlay::of(context);
    if (!overlay)
        return nullptr;
    // The old toast removes itself through its own timer, so `g_current` can be overwritten while
    // it is still fading.
    if (g_current)
        g_current->dismiss();
    g_current = new ToastView(message, type, durationMs, overlay->host());
    return g_current;
}

void dismissToast(ToastView* toast)
{
    if (toast)
        toast->dismiss();
}

ToastView* currentToast()
{
    return g_current.data();
}

} // namespace zrv::app::views
