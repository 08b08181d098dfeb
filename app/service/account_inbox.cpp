// app/service account inbox: the unread count's new-item check, the inbox
// screen's operations, and new items shown as OS notifications.
#include "app/service/account_service.h"

#include "app/core/log.h"
#include "app/core/text_format.h"
#include "app/service/api_client.h"
#include "app/service/envelope.h"
#include "app/service/json_members.h"
#include "app/service/system_notifications.h"
#include "app/service/uri_component.h"

#include <QUrl>

#include <algorithm>

namespace zrv::app {

namespace {

// Fetches inbox pages, keeps the unread count in step with them, and turns new items into OS
// notifications. The fetches share fetchNotifications() and pageFromAnswer(); they differ in page
// size and in what happens to the page. notifyNewInboxItems() compares a page with m_notifiedAt,
// the newest creation time already dealt with, and hands later unread items to m_newInboxHook. The
// read operations change m_unreadCount locally once the service has accepted them, then tell the
// listeners.
constexpr int NEW_ITEM_PAGE_SIZE = 10;
constexpr int INBOX_PAGE_SIZE = 30;
constexpr std::size_t MOST_SHOWN_ONE_BY_ONE = 3;

struct OsNotification {
    int id;
    QString title;
    QString body;
};

// One after another, so they appear in order; the first failure drops the
// rest.
void showInOrder(std::shared_ptr<std::vector<OsNotification>> batch, std::size_t next)
{
    if (next >= batch->size())
        return;
    const OsNotification& shown = (*batch)[next];
    // The continuation takes the future itself, so it also runs after a failure; waitForFinished()
    // then throws that failure here, where it is logged.
    SystemNotifications::instance()
        .showSystemNotification(shown.id, shown.title, shown.body)
        .then([batch, next](QFuture<void> done) {
            try {
                done.waitForFinished();
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("Hiện thông báo hệ điều hành"), QString::fromUtf8(error.what()));
                return;
            }
            showInOrder(batch, next + 1);
        });
}

// Reads one answer twice: through the envelope for the items, and as a whole body for the count
// beside them. Entries that do not parse are left out, so a page can hold fewer items than were
// sent.
NotificationPage pageFromAnswer(const ApiResponse& response)
{
    const Json data = unwrapEnvelopeBytes(response.status, response.body);
    NotificationPage page;
    // "meta" sits beside "success" and "data", outside the envelope's data.
    const Json body = parseJsonOrDiscarded(QString::fromUtf8(response.body).toStdString());
    const Json* meta = json_members::member(body, "meta");
    if (meta && meta->is_object())
        page.unreadCount = json_members::integerMember(*meta, "unreadCount").value_or(0);
    if (data.is_array()) {
        for (const Json& entry : data) {
            if (auto item = parseInboxNotification(entry))
                page.items.push_back(std::move(*item));
        }
    }
    return page;
}

} // namespace

void showNewNotifications(const std::vector<InboxNotification>& items)
{
    SystemNotifications& notifications = SystemNotifications::instance();
    if (!notifications.initialised() || items.empty())
        return;
    // Ids are taken for the whole batch at once: a batch that starts while
    // this one shows never reuses one.
    auto batch = std::make_shared<std::vector<OsNotification>>();
    // Up to three items show one by one; five items become a single "Có 5 Thông Báo Mới" with the
    // first item's title as its body.
    if (items.size() > MOST_SHOWN_ONE_BY_ONE) {
        batch->push_back({ notifications.takeNotificationId(),
            QStringLiteral("Có %1 Thông Báo Mới").arg(items.size()), capitalizeWords(items.front().title) });
    } else {
        for (const InboxNotification& item : items)
            batch->push_back({ notifications.takeNotificationId(), capitalizeWords(item.title), capitalizeWords(item.message) });
    }
    showInOrder(batch, 0);
}

QFuture<NotificationPage> AccountService::fetchNotifications(const QString& accessToken, int pageSize)
{
    ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = QStringLiteral("/v1/notifications?page=1&pageSize=%1").arg(pageSize);
    request.accept = QStringLiteral("application/json");
    request.token = accessToken;
    return m_apiClient->sendRequest(std::move(request)).then([](const ApiResponse& response) {
        return pageFromAnswer(response);
    });
}

QFuture<void> AccountService::notifyNewInboxItems()
{
    // Without a hook nothing is fetched and m_notifiedAt stays where it is.
    if (!m_newInboxHook)
        return readyTask();
    // A known mark and no unread items means nothing can be fresh. Without a mark the fetch goes
    // ahead even at count 0, to set one.
    if (m_unreadCount.value_or(0) == 0 && m_notifiedAt)
        return readyTask();
    return callAuthorized<NotificationPage>([this](const QString& token) {
        return fetchNotifications(token, NEW_ITEM_PAGE_SIZE);
    }).then(continuationContext(), boundTo(this, [this](const NotificationPage& page) {
        if (page.items.empty())
            return;
        // The page's order is not relied on. The empty check above must come first, as max_element
        // would otherwise return end().
        const DateTime newest = std::max_element(page.items.begin(), page.items.end(), [](const auto& a, const auto& b) {
            return a.createdAt < b.createdAt;
        })->createdAt;
        if (!m_notifiedAt) {
            // The first look on this machine: what is there already is not news.
            m_notifiedAt = newest;
            saveAccountCache();
            return;
        }
        std::vector<InboxNotification> fresh;
        // With the mark at 10:00, an unread item of 09:50 and a read one of 10:05 are skipped, an
        // unread one of 10:10 is fresh, and the mark moves to 10:10.
        for (const InboxNotification& item : page.items) {
            if (!item.readAt && item.createdAt > *m_notifiedAt)
                fresh.push_back(item);
        }
        // The mark moves forward only, and does so before the hook runs, so the same items are not
        // announced again by the next check.
        if (newest > *m_notifiedAt) {
            m_notifiedAt = newest;
            saveAccountCache();
        }
        // The hook is tested again because the answer arrives later and it may have been cleared
        // meanwhile.
        if (!fresh.empty() && m_newInboxHook)
            m_newInboxHook(fresh);
    }));
}

QFuture<NotificationPage> AccountService::fetchNotificationsPage()
{
    return callAuthorized<NotificationPage>([this](const QString& token) {
        return fetchNotifications(token, INBOX_PAGE_SIZE);
    }).then(continuationContext(), boundTo(this, [this](const NotificationPage& page) {
        // Listeners hear of a changed count only; the page itself goes back to the caller either
        // way.
        if (m_unreadCount != page.unreadCount) {
            m_unreadCount = page.unreadCount;
            notifyListeners();
        }
        return page;
    }));
}

QFuture<void> AccountService::markNotificationReadAndCount(const QString& notificationId)
{
    const QString path = QStringLiteral("/v1/notifications/")
        + encodeUriComponent(notificationId) + QStringLiteral("/read");
    return authorizedJson(QStringLiteral("POST"), path).then(continuationContext(), boundTo(this, [this](const Json&) {
        // An unset or zero count stays as it is, so the count never drops below zero.
        if (m_unreadCount.value_or(0) > 0)
            m_unreadCount = *m_unreadCount - 1;
        notifyListeners();
    }));
}

QFuture<void> AccountService::markAllReadAndReset()
{
    return authorizedJson(QStringLiteral("POST"), QStringLiteral("/v1/notifications/read-all")).then(continuationContext(), boundTo(this, [this](const Json&) {
        m_unreadCount = 0;
        notifyListeners();
    }));
}

} // namespace zrv::app
