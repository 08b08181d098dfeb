// app/service system notifications over org.freedesktop.Notifications.
#include "app/service/system_notifications.h"

#include "app/core/log.h"
#include "app/core/task.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

#include <stdexcept>

namespace zrv::app {

namespace {

// Shows desktop notifications through D-Bus calls and turns a click on one into a running count.
// SystemNotifications keeps the process-wide state and owns the notifier, a DBusNotifier unless
// another was set. A notifier has to exist before showSystemNotification, so
// initSystemNotifications or setNotifier comes first. A click arrives as a bus signal in
// onActionInvoked, is matched with the ids kept from earlier replies, and goes on through tapped
// to onSystemNotificationTap.
const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");
const QString APP_NAME = QStringLiteral("Vantorelle");
const QString APP_ICON = QStringLiteral("vantorelle");
const QString DEFAULT_ACTION = QStringLiteral("default");

// Sends a call and finishes with its reply, or fails with the bus's error.
QFuture<QDBusMessage> callAsync(QDBusConnection& bus, const QDBusMessage& call)
{
    // Shared with the lambda below, because the reply arrives after this function has returned.
    auto promise = std::make_shared<QPromise<QDBusMessage>>();
    promise->start();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [promise](QDBusPendingCallWatcher* done) {
        const QDBusMessage reply = done->reply();
        if (reply.type() == QDBusMessage::ErrorMessage)
            promise->setException(std::make_exception_ptr(std::runtime_error(reply.errorMessage().toStdString())));
        else
            promise->addResult(reply);
        promise->finish();
        // The watcher has no parent and is still emitting its signal here, so it is deleted later
        // from the event loop.
        done->deleteLater();
    });
    return promise->future();
}

} // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

QFuture<void> DBusNotifier::setUp()
{
    if (!m_bus.isConnected())
        return failedTask(std::make_exception_ptr(std::runtime_error("no D-Bus session bus")));
    // A refused connection leaves the flag false, so the next setUp tries again; a successful one
    // is kept.
    if (!m_listening) {
        // QtDBus connects bus signals only by slot signature.
        m_listening = m_bus.connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
            SLOT(onActionInvoked(uint, QString)));
    }
    // Asking the server for its name proves one answers (or is activated).
    return callAsync(m_bus, QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("GetServerInformation")))
        .then([](const QDBusMessage&) {});
}

// The caller's id goes unused: the server gives an id of its own in the reply, and the click
// signal carries that one.
QFuture<void> DBusNotifier::show(int, const QString& title, const QString& body)
{
    // Below, uint(0) replaces no earlier notification, the list pairs the action's key with its
    // label, and -1 leaves the expiry to the server.
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    call << APP_NAME << uint(0) << APP_ICON << title << body << QStringList { DEFAULT_ACTION, APP_NAME }
         << QVariantMap() << int(-1);
    return callAsync(m_bus, call).then(continuationContext(), boundTo(this, [this](const QDBusMessage& reply) {
        if (!reply.arguments().isEmpty())
            m_shown.insert(reply.arguments().constFirst().toUInt());
    }));
}

void DBusNotifier::onActionInvoked(uint serverId, const QString& actionKey)
{
    // Other applications' notifications raise this signal too.
    if (m_shown.contains(serverId) && actionKey == DEFAULT_ACTION)
        emit tapped();
}

SystemNotifications& SystemNotifications::instance()
{
    // Owned by the application, so its bus connection closes before Qt's
    // own statics go (a static of ours would outlive them and hang the exit).
    static QPointer<SystemNotifications> s_notifications;
    // The pointer turns null when the application deletes the object, so a later application
    // object gets a fresh instance.
    if (!s_notifications)
        s_notifications = new SystemNotifications(QCoreApplication::instance());
    return *s_notifications;
}

void SystemNotifications::setNotifier(std::unique_ptr<Notifier> notifier)
{
    // The previous notifier is destroyed here and its connection goes with it. After a null one,
    // the next set-up creates a DBusNotifier.
    m_notifier = std::move(notifier);
    if (m_notifier)
        connect(m_notifier.get(), &Notifier::tapped, this, &SystemNotifications::onSystemNotificationTap);
}

// The notifier, the id counter and the tap count stay as they are.
void SystemNotifications::reset()
{
    m_initialised = false;
    m_settingUp = false;
    m_permissionAsked = false;
}

QFuture<void> SystemNotifications::initSystemNotifications()
{
    // A call during a running set-up also finishes at once, so a finished future does not mean
    // ready; initialised() tells that.
    if (m_initialised || m_settingUp)
        return readyTask();
    if (!m_notifier)
        setNotifier(std::make_unique<DBusNotifier>());
    m_settingUp = true;
    // The continuation takes the future rather than its value, so it also runs after a failure;
    // waitForFinished then rethrows the stored error into the catch.
    return startTask<void>([this] { return m_notifier->setUp(); }).then(continuationContext(), boundTo(this, [this](QFuture<void> done) {
        m_settingUp = false;
        try {
            done.waitForFinished();
            m_initialised = true;
        } catch (const std::exception& error) {
            logFailure(QStringLiteral("Khởi tạo thông báo hệ điều hành"), QString::fromUtf8(error.what()));
        }
    }));
}

void SystemNotifications::requestNotificationPermission()
{
    // A call before set-up records nothing, so it can be made again later.
    if (!m_initialised || m_permissionAsked)
        return;
    m_permissionAsked = true;
}

QFuture<void> SystemNotifications::showSystemNotification(int id, const QString& title, const QString& body)
{
    // Only the notifier is required, not m_initialised: after a failed set-up a notification is
    // still attempted.
    if (!m_notifier)
        return failedTask(std::make_exception_ptr(std::runtime_error("no notifier")));
    return startTask<void>([&] { return m_notifier->show(id, title, body); });
}

void SystemNotifications::onSystemNotificationTap()
{
    ++m_tapCount;
    emit tapCountChanged(m_tapCount);
}

} // namespace zrv::app
