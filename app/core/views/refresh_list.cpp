// app/core views refresh list.
#include "app/core/views/refresh_list.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/busy_spinner.h"
#include "app/core/views/buttons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zrv::app::views {

namespace {

// The turning ring shown while a refresh runs.
class RefreshRing : public QWidget {
public:
    // Scrolls a column of a ring and a content widget, and starts a task when the user pulls at
    // the top. Drags on the viewport are measured from press to release, wheel steps are added up
    // in `m_wheelPull`, and both lead to runRefresh once they come to PULL_DISTANCE. There
    // `m_refreshing` lets one task run at a time, and the task's continuation clears it and hides
    // the ring.
    explicit RefreshRing(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(ipx(40));
        startSpinner(m_turn, this);
    }
    void setTurning(bool on) { turnSpinner(m_turn, on); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSpinner(painter, QRectF(rect()).center(), m_turn.currentValue().toDouble(), currentTheme().primary);
    }

private:
    QVariantAnimation m_turn;
};

// A wheel notch is 120 eighths of a degree; one notch past the top pulls.
double wheelDistance(const QWheelEvent* event)
{
    // Pixel deltas are brought back to logical pixels. Without them the angle counts: 120 gives
    // 64, and a half notch of 60 gives 32.
    if (!event->pixelDelta().isNull())
        return event->pixelDelta().y() / uiScale();
    return event->angleDelta().y() / 120.0 * PULL_DISTANCE;
}

} // namespace

RefreshList::RefreshList(Refresh refresh, QWidget* parent)
    : QScrollArea(parent)
    , m_refresh(std::move(refresh))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* ring = new RefreshRing(holder);
    m_ring = ring;
    m_ring->hide();
    column->addWidget(m_ring);
    m_content = new QWidget(holder);
    column->addWidget(m_content, 1);
    setWidget(holder);
}

bool RefreshList::atTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

void RefreshList::runRefresh()
{
    if (m_refreshing || !m_refresh)
        return;
    // Set before the call, so a refresh that calls back into runRefresh is dropped.
    m_refreshing = true;
    showRing(true);
    QFuture<void> done;
    try {
        done = m_refresh();
    } catch (...) {
        // A throw becomes a failed future, so the ring is taken down on the same path as after a
        // normal end.
        done = failedTask(std::current_exception());
    }
    // The page owns what a failed load shows; the list only ends its ring.
    done.then(continuationContext(), boundTo(this, [this](QFuture<void>) {
        // Runs after a failed task as well, because the lambda takes the QFuture itself; without
        // that argument it would be skipped and `m_refreshing` would stay set.
        m_refreshing = false;
        showRing(false);
    }));
}

void RefreshList::showRing(bool shown)
{
    static_cast<RefreshRing*>(m_ring)->setTurning(shown);
    m_ring->setVisible(shown);
}

void RefreshList::pulled(double distance)
{
    if (distance >= PULL_DISTANCE)
        runRefresh();
}

bool RefreshList::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        m_dragging = press->button() == Qt::LeftButton && atTop();
        m_dragStart = press->position();
        break;
    }
    case QEvent::MouseMove:
        // Once the list has left its top, the drag is ordinary scrolling until the next press.
        if (m_dragging && !atTop())
            m_dragging = false;
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            // At UI scale 1.5 a drag of 96 px down counts as 64 and refreshes; an upward one is
            // negative and does not.
            pulled((static_cast<QMouseEvent*>(event)->position().y() - m_dragStart.y()) / uiScale());
        }
        break;
    default:
        break;
    }
    return QScrollArea::viewportEvent(event);
}

void RefreshList::wheelEvent(QWheelEvent* event)
{
    const double distance = wheelDistance(event);
    if (distance > 0 && atTop()) {
        // Small touchpad steps add up: four of 20 reach 80 and refresh on the fourth. A step down,
        // or one away from the top, starts over.
        m_wheelPull += distance;
        if (m_wheelPull >= PULL_DISTANCE) {
            m_wheelPull = 0;
            runRefresh();
        }
        event->accept();
        return;
    }
    m_wheelPull = 0;
    QScrollArea::wheelEvent(event);
}

} // namespace zrv::app::views
