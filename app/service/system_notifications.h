// app/service system notifications: the desktop's notification service as
// the inbox uses it (show one notification, learn of a tap), and the
// process-wide state around it.
//
// Only the main process sets them up; game windows never raise OS
// notifications. Qt thread only.
#pragma once

#include <QDBusConnection>
#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace zrv::app {

// The desktop's notifier. Failures are std::runtime_error with the
// notifier's text.
class Notifier : public QObject {
    Q_OBJECT
public:
    // Connects to the notifier; fails when there is none.
    virtual QFuture<void> setUp() = 0;
    // Shows one notification with a default action (a click on it).
    virtual QFuture<void> show(int id, const QString& title, const QString& body) = 0;

signals:
    // The user clicked one of this process's notifications.
    void tapped();
};

// org.freedesktop.Notifications on a D-Bus connection (the session bus of the
// desktop, unless a test gives a private one).
class DBusNotifier : public Notifier {
    Q_OBJECT
public:
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

    QFuture<void> setUp() override;
    QFuture<void> show(int id, const QString& title, const QString& body) override;

private slots:
    void onActionInvoked(uint serverId, const QString& actionKey);

private:
    QDBusConnection m_bus;
    bool m_listening = false;
    QSet<uint> m_shown; // the server's ids of our notifications
};

// The process's notification state: set up once, permission asked once, one
// id counter, and the tap counter the main shell observes.
class SystemNotifications : public QObject {
    Q_OBJECT
public:
    static SystemNotifications& instance();

    // Test seam: the notifier the next setUp uses (a DBusNotifier otherwise).
    void setNotifier(std::unique_ptr<Notifier> notifier);
    // Forgets the set-up and the permission (tests).
    void reset();

    bool initialised() const { return m_initialised; }
    bool permissionAsked() const { return m_permissionAsked; }
    int nextNotificationId() const { return m_nextId; }
    int tapCount() const { return m_tapCount; }

    // Sets the notifier up once; a failure is logged ("Khởi tạo thông báo hệ
    // điều hành lỗi: ") and leaves the process without OS notifications.
    // Never fails.
    QFuture<void> initSystemNotifications();
    // Once, after set-up. The desktop's notifier asks no permission, so this
    // only records that it was asked.
    void requestNotificationPermission();
    // Shows one notification; failures reach the caller.
    QFuture<void> showSystemNotification(int id, const QString& title, const QString& body);
    // The id of the next notification, counted up.
    int takeNotificationId() { return m_nextId++; }

    void onSystemNotificationTap();

signals:
    void tapCountChanged(int tapCount);

private:
    using QObject::QObject;

    std::unique_ptr<Notifier> m_notifier;
    bool m_initialised = false;
    bool m_settingUp = false;
    bool m_permissionAsked = false;
    int m_nextId = 1;
    int m_tapCount = 0;
};

} // namespace zrv::app
