// app/account notifications.
#include "app/account/notifications_screen.h"

#include "app/core/text_format.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/panels.h"
#include "app/core/views/refresh_list.h"
#include "app/core/views/toast.h"
#include "app/service/account_service.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Fixed red, the same in every theme.
const QColor UNREAD_DOT(0xEF, 0x44, 0x44);

// The message of a failure the service client reports (every one of its
// failures is an AccountException); another kind gets the general text.
QString failureMessage(const std::exception_ptr& failure)
{
    // An exception_ptr shows its type only when rethrown. The pointer must not be null, so callers
    // test taskFailure first.
    try {
        std::rethrow_exception(failure);
    } catch (const AccountException& error) {
        return error.message();
    } catch (...) {
    }
    return QStringLiteral("Có Lỗi Xảy Ra — Thử Lại Sau");
}

} // namespace

QString notificationTimeText(const DateTime& createdAt)
{
    // Microseconds to milliseconds: 1700000000123456 becomes 1700000000123. The date below is
    // taken in local time too, so hour and day agree around midnight.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(createdAt.microsecondsSinceEpoch() / 1000);
    return local.toString(QStringLiteral("HH:mm")) + QStringLiteral(" · ") + formatDate(createdAt.toLocal());
}

// ---- NotificationItem

NotificationItem::NotificationItem(const InboxNotification& notification, std::function<void()> tap, QWidget* parent)
    : QWidget(parent)
    , m_unread(!notification.readAt)
    , m_tap(std::move(tap))
{
    // The card is a snapshot: m_unread is fixed here, and a change of read state shows because the
    // screen builds new cards.
    const AppTheme& theme = currentTheme();
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(14), ipx(12), ipx(14), ipx(12));
    row->setSpacing(ipx(12));
    row->addWidget(new IconTile(AppIcon::notificationsActive, theme.primary, 40), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(ipx(4));
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(ipx(6));
    // An unread title is heavier, 800 against 600; together with the dot and the tint in
    // paintEvent it marks the card as unread.
    QLabel* title = themedLabel(capitalizeWords(notification.title), appFont(14, m_unread ? 800 : 600), theme.text,
        Qt::AlignLeft | Qt::AlignVCenter, true);
    // Two lines at most (the label elides nothing itself: its height stops it).
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
    titleRow->addWidget(title, 1);
    if (m_unread) {
        auto* dot = new QWidget;
        dot->setObjectName(QStringLiteral("unreadDot"));
        dot->setFixedSize(ipx(8), ipx(8));
        // The radius is half the side, which turns the square into a circle.
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(UNREAD_DOT.name()).arg(ipx(4)));
        titleRow->addWidget(dot, 0, Qt::AlignVCenter);
    }
    column->addLayout(titleRow);
    // An empty message adds no label and so no gap above the time. Words are capitalised before
    // the escaping, so the change of case works on the message's own letters and not on escape
    // sequences.
    if (!notification.message.isEmpty()) {
        // Rich text only for the line height of 1.35; the message is escaped.
        QLabel* message = themedLabel(QStringLiteral("<p style=\"line-height:135%\">%1</p>")
                                          .arg(capitalizeWords(notification.message).toHtmlEscaped()),
            appFont(13, 500), theme.muted, Qt::AlignLeft | Qt::AlignTop, true);
        message->setTextFormat(Qt::RichText);
        message->setObjectName(QStringLiteral("message"));
        column->addWidget(message);
    }
    QLabel* time = themedLabel(notificationTimeText(notification.createdAt), appFont(11, 600), theme.muted);
    time->setObjectName(QStringLiteral("time"));
    column->addWidget(time);
    row->addLayout(column, 1);
}

void NotificationItem::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset keeps the 1-pixel border, drawn centred on the path, inside the widget
    // and sharp.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), px(14), px(14));
    painter.fillPath(card, theme.surface);
    // The faint tint goes over the surface colour and under the border, so the border looks the
    // same on read and unread cards.
    if (m_unread)
        painter.fillPath(card, withAlpha(theme.primary, 0.06));
    painter.setPen(QPen(theme.border, 1));
    painter.drawPath(card);
}

void NotificationItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the card cancels the tap. An ignored event passes on to the parent
    // widget.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !m_tap) {
        event->ignore();
        return;
    }
    // Comes last because the tap marks the item read and rebuilds the list, which replaces this
    // very card.
    m_tap();
}

// ---- NotificationsScreen

NotificationsScreen::NotificationsScreen(AccountService& account, QWidget* parent)
    : AccountPage(QStringLiteral("Thông Báo"), 640, parent)
    , m_account(account)
{
    // The refresh action is set before the scroller is asked to run one. The refresh() between
    // them draws the progress ring, since neither items nor an error exist yet.
    setRefresh([this] { return loadNotificationsPage(); });
    refresh();
    scroller()->runRefresh();
}

// False before the first load, for an empty list and when every item has its read time, so the
// title bar then shows no action.
bool NotificationsScreen::offersReadAll() const
{
    if (!m_items)
        return false;
    for (const InboxNotification& item : *m_items) {
        if (!item.readAt)
            return true;
    }
    return false;
}

QFuture<void> NotificationsScreen::loadNotificationsPage()
{
    // The continuation takes the future itself and not its result, so it runs for a failure as
    // well. The guard covers a screen that was closed before the answer came.
    return m_account.fetchNotificationsPage().then(continuationContext(),
        [guard = QPointer<NotificationsScreen>(this)](QFuture<NotificationPage> done) {
            if (!guard)
                return;
            if (const std::exception_ptr failure = taskFailure(done)) {
                // The rows shown stay; the banner goes above them.
                guard->m_errorText = failureMessage(failure);
            } else {
                // The whole list is replaced, so the read state is again what the service says,
                // including for an item marked here whose request failed.
                guard->m_items = done.result().items;
                guard->m_errorText.reset();
            }
            guard->refresh();
        });
}

void NotificationsScreen::markNotificationRead(const InboxNotification& item)
{
    // An item already read sends no second request, and without a loaded list there is nothing to
    // mark.
    if (item.readAt || !m_items)
        return;
    // Read on screen at once; a failed request leaves it read.
    for (InboxNotification& shown : *m_items) {
        if (shown.id == item.id)
            shown.readAt = m_account.now();
    }
    refresh();
    m_account.markNotificationReadAndCount(item.id).then(continuationContext(),
        whileAlive<QFuture<void>>(this, [](NotificationsScreen* self, QFuture<void> done) {
            // A failure brings a toast alone: m_errorText is left to the page load, so the banner
            // does not appear for a single tap.
            if (const std::exception_ptr failure = taskFailure(done))
                showToast(self, failureMessage(failure), TOAST_MS, ToastType::error);
        }));
}

// Unlike a single tap, this waits for the service: the items change only after success, and a
// failure leaves the list as it was.
void NotificationsScreen::markAllNotificationsRead()
{
    m_account.markAllReadAndReset().then(continuationContext(),
        whileAlive<QFuture<void>>(this, [](NotificationsScreen* self, QFuture<void> done) {
            if (const std::exception_ptr failure = taskFailure(done)) {
                showToast(self, failureMessage(failure), TOAST_MS, ToastType::error);
                return;
            }
            if (self->m_items) {
                for (InboxNotification& item : *self->m_items) {
                    // Items read earlier keep their own read time.
                    if (!item.readAt)
                        item.readAt = self->m_account.now();
                }
            }
            // With no unread item left, this also takes the read-all action out of the title bar.
            self->refresh();
            showToast(self, QStringLiteral("Đã Đánh Dấu Đọc Hết"), TOAST_MS, ToastType::success);
        }));
}

// Rebuilds the page from m_items and m_errorText. Without items it shows the ring, or the error
// box alone; with items the error box, if there is one, stands above the rows or the empty text.
// Code that changes either member has to call this to make it visible.
void NotificationsScreen::refresh()
{
    setTopBarAction(offersReadAll() ? new AppButton(AppIcon::check, QString(), [this] { markAllNotificationsRead(); },
                                          ButtonPalette::green(), 36, QStringLiteral("Đọc Hết"))
                                    : nullptr);
    clearContent();
    if (m_errorText)
        content()->addWidget(new ErrorBox(capitalizeWords(*m_errorText)));
    if (!m_items) {
        // The ring stands for the first load; once that has failed, the error box takes its place.
        if (!m_errorText)
            content()->addWidget(new ProgressRing(28), 0, Qt::AlignHCenter);
        return;
    }
    if (m_items->empty()) {
        content()->addWidget(new EmptyState(AppIcon::notificationsActive, QStringLiteral("Chưa Có Thông Báo"), QString()));
        return;
    }
    // The item is captured by value: a later load replaces the vector, and a reference into it
    // would dangle.
    for (const InboxNotification& item : *m_items)
        content()->addWidget(new NotificationItem(item, [this, item] { markNotificationRead(item); }));
}

} // namespace zrv::app
