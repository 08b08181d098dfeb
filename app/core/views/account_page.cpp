// app/core views account page.
#include "app/core/views/account_page.h"

#include "app/core/log.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/busy_spinner.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/refresh_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace zrv::app::views {

// Provides a spinning progress ring and the common frame of a page: a top bar over a scrolling,
// centred column. The bar's action sits in a holder widget, so it can be swapped or emptied
// without touching the bar's layout. Content is cleared and holders are refilled by hiding old
// widgets at once and deleting them later from the event loop.
ProgressRing::ProgressRing(double size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(sizeHint());
    // With rings held still no timer starts, so the ring is painted at a fixed angle.
    if (!ringsHeldStill())
        m_timer = startTimer(16);
}

QSize ProgressRing::sizeHint() const
{
    return QSize(ipx(m_size), ipx(m_size));
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = px(m_size / 9);
    // The pen is centred on the outline, so the box is inset to keep the stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.setPen(QPen(withAlpha(currentTheme().primary, 0.2), stroke));
    painter.drawEllipse(box);
    painter.setPen(QPen(currentTheme().primary, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the negated start makes
    // the 100 degree arc turn clockwise.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

void ProgressRing::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer)
        return;
    // Six degrees every 16 ms make a full turn in 60 ticks, just under a second.
    m_angle = (m_angle + 6) % 360;
    update();
}

AccountPage::AccountPage(const QString& title, double maxWidth, QWidget* parent, double sideMargin)
    : QWidget(parent)
    , m_barAction(makeHolder())
{
    const AppTheme& theme = currentTheme();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_bar = new QHBoxLayout;
    m_bar->setContentsMargins(ipx(12), ipx(10), ipx(12), ipx(6));
    m_bar->setSpacing(ipx(8));
    m_back = backButton(this);
    m_bar->addWidget(m_back);
    m_title = themedLabel(title, appFont(17, 800), theme.text);
    m_bar->addWidget(m_title, 1);
    m_bar->addWidget(m_barAction);
    // Filling with null hides the holder, so an unused action takes no room in the bar.
    fillHolder(m_barAction, nullptr);
    page->addLayout(m_bar);

    m_scroller = new RefreshList({}, this);
    auto* centring = new QHBoxLayout(m_scroller->content());
    centring->setContentsMargins(ipx(sideMargin), ipx(12), ipx(sideMargin), ipx(32));
    // The column takes the width up to its maximum and the stretches either
    // side the rest, so it stays centred (aligned, it would keep its size
    // hint and never reach a form's two-column width).
    m_column = new QWidget;
    m_column->setMaximumWidth(ipx(maxWidth));
    m_content = new QVBoxLayout(m_column);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(ipx(12));
    m_content->setAlignment(Qt::AlignTop);
    // Rows that elide their texts ask for no width of their own: the
    // column takes its width from the page.
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addStretch(1);
    centring->addWidget(m_column, 1000);
    centring->addStretch(1);
    page->addWidget(m_scroller, 1);
}

void AccountPage::setTitle(const QString& title)
{
    m_title->setText(title);
}

void AccountPage::setBackButtonVisible(bool visible)
{
    m_back->setVisible(visible);
}

void AccountPage::setTopBarAction(QWidget* action)
{
    fillHolder(m_barAction, action);
}

void AccountPage::setColumnMaxWidth(double maxWidth)
{
    m_column->setMaximumWidth(ipx(maxWidth));
}

void AccountPage::clearContent()
{
    // Taking index 0 each time empties the layout from the front; takeAt answers null once nothing
    // is left.
    while (QLayoutItem* item = m_content->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Later: clearContent may run from inside one of the content's own
            // signals (a button's press).
            widget->hide();
            widget->deleteLater();
        }
        // A taken item belongs to the caller, and deleting a widget's item leaves the widget
        // itself to deleteLater.
        delete item;
    }
}

void AccountPage::setRefresh(std::function<QFuture<void>()> refresh)
{
    m_scroller->setRefresh(std::move(refresh));
}

void AccountPage::setBusy(bool busy)
{
    // Setting the same state again is ignored, so busyChanged runs only on a real change, with the
    // new value already stored.
    if (busy == m_busy)
        return;
    m_busy = busy;
    busyChanged();
}

void AccountPage::closeWith(const QVariant& result)
{
    PageNavigator* navigator = PageNavigator::of(this);
    // Pops only while this page is the current route; otherwise a late result would close whatever
    // page lies on top of it. Outside a navigator nothing happens.
    if (navigator && navigator->isCurrentRoute(this))
        navigator->maybePop(result);
}

QWidget* makeHolder()
{
    // Made without a parent: the layout or parent it is put into takes ownership.
    auto* widget = new QWidget;
    auto* box = new QVBoxLayout(widget);
    box->setContentsMargins(0, 0, 0, 0);
    return widget;
}

void fillHolder(QWidget* holder, QWidget* content)
{
    QLayout* box = holder->layout();
    // The previous content is deleted, not handed back, so callers must not keep using it or pass
    // the same widget in again.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    if (content)
        box->addWidget(content);
    holder->setVisible(content != nullptr);
}

void logContinuationFailure(const char* what)
{
    logFailure(QStringLiteral("Màn hình"), QString::fromUtf8(what));
}

} // namespace zrv::app::views
