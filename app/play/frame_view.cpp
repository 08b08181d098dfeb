// app/play frame view: frame copies, scaling, touches and the small views
// over the frame.
#include "app/play/frame_view.h"

#include "app/core/views/app_theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zrv::app {

using views::appFont;
using views::withAlpha;

// A 240 x 320 frame in a 600 x 700 box has scales 2.5 and 2.1875. Fit takes 2.1875 and gives 525 x
// 700 at x 37.5; integer floors to 2 and gives 480 x 640 at (60, 30).
QRectF frameDestinationRect(double boxWidth, double boxHeight, int frameWidth, int frameHeight, ScaleMode mode)
{
    // Written as negated comparisons so that a NaN side is refused too; past this point no
    // division has a zero divisor.
    if (!(boxWidth > 0) || !(boxHeight > 0) || frameWidth <= 0 || frameHeight <= 0)
        return QRectF();
    const QRectF wholeBox(0, 0, boxWidth, boxHeight);
    if (mode == ScaleMode::stretch)
        return wholeBox;
    const double scaleX = boxWidth / frameWidth;
    const double scaleY = boxHeight / frameHeight;
    double scale = std::min(scaleX, scaleY);
    if (mode == ScaleMode::integer && scale >= 1)
        scale = std::floor(scale); // a box smaller than the frame keeps the exact fraction
    if (mode == ScaleMode::fit) {
        // The relative difference of the two aspect ratios. 240 x 320 (0.75) in 480 x 630 (0.762)
        // differs by about 1.6 %, so the frame is stretched slightly instead of leaving thin bars.
        const double aspectDifference = (boxWidth / boxHeight) / (double(frameWidth) / frameHeight) - 1;
        if (std::abs(aspectDifference) < 0.02)
            return wholeBox;
    }
    const double width = frameWidth * scale;
    const double height = frameHeight * scale;
    return QRectF((boxWidth - width) / 2, (boxHeight - height) / 2, width, height);
}

std::optional<QPoint> touchPixel(const QRectF& frameRect, QSize frameSize, PointerPhase phase, QPointF position)
{
    // Besides refusing a missing frame, this keeps the divisions below from a zero width or
    // height, and the clamp from an upper bound below 0.
    if (frameSize.isEmpty() || !(frameRect.left() < frameRect.right()) || !(frameRect.top() < frameRect.bottom()))
        return std::nullopt;
    const int width = frameSize.width();
    const int height = frameSize.height();
    // Floor, not a plain cast: a cast would turn -0.4 into 0 and accept a press just left of the
    // frame. With the frame at x 37.5, 525 wide and 240 pixels across, a point at x 300 gives
    // 262.5 * 240 / 525 = 120.
    const int x = int(std::floor((position.x() - frameRect.left()) * width / frameRect.width()));
    const int y = int(std::floor((position.y() - frameRect.top()) * height / frameRect.height()));
    if (phase == PointerPhase::down && (x < 0 || y < 0 || x >= width || y >= height))
        return std::nullopt;
    // A press is already in range here, so the clamp changes only moves and releases: a drag that
    // leaves the frame goes on along its edge.
    return QPoint(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
}

GameScreenView::GameScreenView(QWidget* parent, std::shared_ptr<OneShotTimers> timers)
    : QWidget(parent)
    , m_timers(timers ? std::move(timers) : qtTimers())
{
    // Qt no longer clears the background, so paintEvent must cover the whole widget on every path.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false); // moves matter only while a button is down
}

GameScreenView::~GameScreenView()
{
    // The session is shared and may outlive the view, so its frame callback is cancelled here.
    stopSubscription();
}

void GameScreenView::configure(Config config)
{
    // Compared before the move below overwrites the old configuration. A change of scale or
    // smoothing alone leaves the running subscription untouched.
    const bool restart = config.session != m_config.session || config.live != m_config.live;
    const bool repaint = config.scale != m_config.scale || config.smoothing != m_config.smoothing;
    m_config = std::move(config);
    // Reads the session and live flag from m_config, so it must come after the assignment.
    if (restart)
        startFrameView();
    if (restart || repaint) {
        layOut();
        update();
    }
}

void GameScreenView::setCornerBadge(QWidget* badge)
{
    // Passing the current badge again must not delete it. The QPointer also turns null if the
    // badge was destroyed elsewhere.
    if (m_badge && m_badge != badge)
        delete m_badge.data();
    m_badge = badge;
    if (badge) {
        // A change of parent hides a widget; layOut below shows it again once there is an image.
        badge->setParent(this);
        // Presses on the badge fall through to this view and still become touches of the game.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    layOut();
}

void GameScreenView::stopSubscription()
{
    // Cancels on the session that issued the number, not on m_config.session, which configure has
    // already replaced by now. Clearing both fields makes a second call do nothing.
    if (m_subscribedSession && m_subscription >= 0)
        m_subscribedSession->cancelFrames(m_subscription);
    m_subscribedSession.reset();
    m_subscription = -1;
}

void GameScreenView::startFrameView()
{
    stopSubscription();
    m_waitTimer.reset();
    m_waited = false;
    if (!m_config.live || !m_config.session)
        return;
    m_subscribedSession = m_config.session;
    // The callbacks check this guarded pointer, so one that runs after the view is gone does
    // nothing.
    QPointer<GameScreenView> self(this);
    m_subscription = m_subscribedSession->frames([self](const RgbaFrame& frame) {
        if (self)
            self->onFrame(frame);
    });
    m_waitTimer = m_timers->start(START_WAIT_MS, [self] {
        if (!self)
            return;
        self->m_waitTimer.reset();
        // The image is not cleared on a restart, so the starting text can appear only while the
        // view has never received a frame.
        if (self->m_image.isNull()) {
            self->m_waited = true;
            self->update();
        }
    });
}

// The frame's pixels may view a buffer the engine back end fills again with
// the next pull, so they are copied now, not at paint time. The image's
// memory is reused while the size holds; repaints coalesce in Qt, and the
// paint shows whichever frame came last.
void GameScreenView::onFrame(const RgbaFrame& frame)
{
    // An unusable frame is dropped and the last good image stays on screen.
    if (frame.width <= 0 || frame.height <= 0 || !frame.pixels)
        return;
    const QSize size(frame.width, frame.height);
    // Also true for the first frame, since a null image has size 0 x 0.
    const bool sizeChanged = m_image.size() != size;
    if (sizeChanged)
        m_image = QImage(size, QImage::Format_RGBA8888);
    const qsizetype rowBytes = qsizetype(frame.width) * 4;
    // bits() detaches the image if a copy of it is held elsewhere, so that copy keeps its old
    // pixels.
    uchar* bits = m_image.bits();
    // The frame's rows are packed at 4 bytes a pixel. One copy is enough when the image's rows are
    // too; otherwise each row is placed at the image's own stride.
    if (m_image.bytesPerLine() == rowBytes) {
        std::memcpy(bits, frame.pixels.get(), size_t(frame.byteCount()));
    } else {
        for (int row = 0; row < frame.height; ++row)
            std::memcpy(m_image.scanLine(row), frame.pixels.get() + row * rowBytes, size_t(rowBytes));
    }
    // The rectangle depends on the frame's size, not its pixels. On the first frame this also
    // makes the badge visible.
    if (sizeChanged)
        layOut();
    update();
}

void GameScreenView::layOut()
{
    // Painting and touch mapping both read this rectangle, so a touch lands on the pixel drawn
    // under it. It must be refreshed whenever the box, the image size or the scale mode changes.
    m_frameRect = m_image.isNull()
        ? QRectF()
        : frameDestinationRect(width(), height(), m_image.width(), m_image.height(), m_config.scale);
    if (m_badge) {
        m_badge->setVisible(!m_image.isNull());
        // Sized before it is placed and raised, as its text may have changed since the last
        // layout.
        m_badge->adjustSize();
        m_badge->move(m_frameRect.topLeft().toPoint());
        m_badge->raise();
    }
}

void GameScreenView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void GameScreenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the bars around a frame that does not cover the box, and the whole view while there is
    // no image.
    painter.fillRect(rect(), Qt::black);
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_config.smoothing);
        painter.drawImage(m_frameRect, m_image, QRectF(0, 0, m_image.width(), m_image.height()));
        return;
    }
    // Until the start wait has passed the view stays plain black, so a game that starts quickly
    // does not flash the text.
    if (!m_waited)
        return;
    // The starting indicator: a ring of 28 with a stroke of 3, 12 px of
    // space, then the text, both white at 70 %.
    const QColor colour = withAlpha(Qt::white, 0.7);
    const QFont font = appFont(14, 600);
    const int textHeight = QFontMetrics(font).height();
    const double ring = views::px(28);
    // Centres ring, gap and text as one block.
    const double top = (height() - (ring + views::px(12) + textHeight)) / 2;
    QPen pen(colour, views::px(3));
    pen.setCapStyle(Qt::RoundCap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    // Qt counts arcs in sixteenths of a degree, anticlockwise when positive: this starts at 12
    // o'clock and runs 270 degrees clockwise to 9 o'clock.
    painter.drawArc(QRectF((width() - ring) / 2, top, ring, ring), 90 * 16, -270 * 16);
    painter.setFont(font);
    painter.drawText(QRectF(0, top + ring + views::px(12), width(), textHeight), Qt::AlignCenter,
        QStringLiteral("Đang Khởi Động Game…"));
}

void GameScreenView::sendTouch(PointerPhase phase, QPointF position)
{
    // Without an image there is no pixel grid to map to. The live flag is not checked: a view that
    // shows a still image passes touches on as well.
    if (m_image.isNull() || !m_config.session)
        return;
    if (std::optional<QPoint> pixel = touchPixel(m_frameRect, m_image.size(), phase, position))
        m_config.session->pointer(phase, pixel->x(), pixel->y());
}

void GameScreenView::mousePressEvent(QMouseEvent* event)
{
    sendTouch(PointerPhase::down, event->position());
}

void GameScreenView::mouseMoveEvent(QMouseEvent* event)
{
    sendTouch(PointerPhase::move, event->position());
}

void GameScreenView::mouseReleaseEvent(QMouseEvent* event)
{
    sendTouch(PointerPhase::up, event->position());
}

SleepOverlay::SleepOverlay(views::Action wake, QWidget* parent)
    : QWidget(parent)
    , m_wake(std::move(wake))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SleepOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), QColor(0x0B, 0x12, 0x20));
    struct Letter {
        const char* text;
        double size;
        double raise;
        QColor colour;
    };
    // Size and raise grow from letter to letter, so the row climbs to the right; raise is the
    // distance above the shared baseline.
    const Letter letters[] = {
        { "z", 16, 0, QColor(0x94, 0xA3, 0xB8) },
        { "z", 20, 4, QColor(0xA5, 0xB4, 0xC8) },
        { "Z", 26, 9, QColor(0xCB, 0xD5, 0xE1) },
    };
    const QFont sleepingFont = appFont(15, 700);
    const QFont hintFont = appFont(12, 600);
    const QString sleeping = QStringLiteral("Đang Ngủ");
    const QString hint = QStringLiteral("Click Hoặc Bấm Phím Để Chơi Tiếp");
    // Room for the largest letter plus its raise of 9.
    const double rowHeight = QFontMetrics(appFont(26, 800)).height() + views::px(9);
    const double total = rowHeight + views::px(12) + QFontMetrics(sleepingFont).height() + views::px(4)
        + QFontMetrics(hintFont).height();
    const double top = (height() - total) / 2;
    double rowWidth = 0;
    // The letters differ in size, so their widths are summed first to find where the centred row
    // starts.
    for (const Letter& letter : letters)
        rowWidth += QFontMetrics(appFont(letter.size, 800)).horizontalAdvance(QString::fromLatin1(letter.text));
    double x = (width() - rowWidth) / 2;
    // Set from the largest font: its letter, raised by 9, then just reaches the top of the row,
    // and no descent falls below it.
    const double baseline = top + rowHeight - QFontMetrics(appFont(26, 800)).descent();
    for (const Letter& letter : letters) {
        const QFont font = appFont(letter.size, 800);
        painter.setFont(font);
        painter.setPen(letter.colour);
        const QString text = QString::fromLatin1(letter.text);
        painter.drawText(QPointF(x, baseline - views::px(letter.raise)), text);
        x += QFontMetrics(font).horizontalAdvance(text);
    }
    // The steps down from here must match the terms of total, or the block is no longer centred.
    double y = top + rowHeight + views::px(12);
    painter.setFont(sleepingFont);
    painter.setPen(Qt::white);
    const int sleepingHeight = QFontMetrics(sleepingFont).height();
    painter.drawText(QRectF(0, y, width(), sleepingHeight), Qt::AlignCenter, sleeping);
    y += sleepingHeight + views::px(4);
    painter.setFont(hintFont);
    painter.setPen(QColor(0x94, 0xA3, 0xB8));
    painter.drawText(QRectF(0, y, width(), QFontMetrics(hintFont).height()), Qt::AlignCenter, hint);
}

void SleepOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // the cover takes every tap: nothing reaches the game
    // The action may be empty. It is called last, and nothing of the overlay is used after it.
    if (m_wake)
        m_wake();
}

GameErrorView::GameErrorView(const QString& error, views::Action retry, QWidget* parent)
    : QWidget(parent)
    , m_error(error)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(views::ipx(24), views::ipx(24), views::ipx(24), views::ipx(24));
    column->setSpacing(views::ipx(10));
    // This stretch and the equal one at the end keep the column vertically centred.
    column->addStretch(1);
    column->addWidget(views::themedLabel(views::iconText(views::AppIcon::error), views::iconFont(40),
                          views::currentTheme().error, Qt::AlignCenter),
        0, Qt::AlignHCenter);
    column->addWidget(views::themedLabel(QStringLiteral("Không Mở Được Game"), appFont(17, 700), Qt::white,
        Qt::AlignCenter));
    column->addWidget(views::themedLabel(error, appFont(13), withAlpha(Qt::white, 0.7), Qt::AlignCenter, true));
    column->addSpacing(views::ipx(6));
    auto* retryButton = new views::AppButton(views::AppIcon::refresh, QStringLiteral("Thử Lại"), std::move(retry),
        views::ButtonPalette::green(), 46);
    retryButton->setObjectName(QStringLiteral("retry"));
    column->addWidget(retryButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void GameErrorView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

FpsBadge::FpsBadge(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
}

void FpsBadge::setText(const QString& text)
{
    // The same text again costs no new size or repaint.
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    // updateGeometry only informs a layout; a badge placed by hand, as in GameScreenView, needs
    // adjustSize to take its new width. Its top-left corner stays where it is.
    adjustSize();
    update();
}

QSize FpsBadge::sizeHint() const
{
    // Must be the font paintEvent draws with, or the text no longer fits. The extra 12 and 4 leave
    // 6 on each side and 2 above and below.
    const QFontMetrics metrics(appFont(11, 700));
    return QSize(metrics.horizontalAdvance(m_text) + views::ipx(12), metrics.height() + views::ipx(4));
}

void FpsBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const double radius = views::px(6);
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.topRight());
    path.lineTo(box.right(), box.bottom() - radius);
    // The corner itself is the control point, so the curve leaves the right edge one radius above
    // it and meets the bottom edge one radius to its left.
    path.quadTo(box.bottomRight(), QPointF(box.right() - radius, box.bottom()));
    path.lineTo(box.bottomLeft());
    path.closeSubpath();
    painter.fillPath(path, withAlpha(Qt::black, 0.5));
    painter.setFont(appFont(11, 700));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, m_text);
}

} // namespace zrv::app
