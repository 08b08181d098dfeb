// app/account notifications: the newest page of the account's inbox (30 at
// most, no further paging), one card per notification. A tap marks that one
// read at once, before the service answers; "Đọc Hết" marks all. The
// service's unread count follows only answers that succeeded. Qt thread
// only.
#pragma once

#include "app/core/views/account_page.h"
#include "app/service/account_records.h"

#include <functional>
#include <optional>
#include <vector>

namespace zrv::app {

class AccountService;

// "HH:mm · dd/MM/yyyy" of the moment in local time.
QString notificationTimeText(const DateTime& createdAt);

// One inbox card; the whole card is the tap target.
class NotificationItem : public QWidget {
    Q_OBJECT
public:
    NotificationItem(const InboxNotification& notification, std::function<void()> tap, QWidget* parent = nullptr);
    bool isUnread() const { return m_unread; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_unread;
    std::function<void()> m_tap;
};

class NotificationsScreen : public views::AccountPage {
    Q_OBJECT
public:
    explicit NotificationsScreen(AccountService& account, QWidget* parent = nullptr);

    const std::optional<std::vector<InboxNotification>>& items() const { return m_items; }
    std::optional<QString> errorText() const { return m_errorText; }
    // The title-bar action shows (an unread item is loaded).
    bool offersReadAll() const;

    QFuture<void> loadNotificationsPage();
    void markNotificationRead(const InboxNotification& item);
    void markAllNotificationsRead();

private:
    void refresh();

    AccountService& m_account;
    std::optional<std::vector<InboxNotification>> m_items;
    std::optional<QString> m_errorText;
};

} // namespace zrv::app
