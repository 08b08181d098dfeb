// app/service tests: a dbus-daemon of the test's own with the fake
// notification server (tests/fake_notifier) on it, so OS notifications are
// shown and tapped without the desktop's bus.
#pragma once

#include "app/core/tests/test_support.h"

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

namespace zrv::app::testing {

class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({ QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        m_daemon.start();
        if (!m_daemon.waitForStarted(5000))
            return;
        if (!QTest::qWaitFor([&] { return m_daemon.canReadLine(); }, 5000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        notifier = std::make_unique<HelperProcess>(QStringLiteral(ZRV_FAKE_NOTIFIER), QStringList(), environment);
        m_ready = notifier->waitForLine(QStringLiteral("ready")).has_value();
    }
    ~PrivateBus()
    {
        notifier.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("zrv-test-bus"));
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    bool ready() const { return m_ready; }
    QDBusConnection connection() const { return QDBusConnection::connectToBus(m_address, QStringLiteral("zrv-test-bus")); }
    // The fake server's "notify" lines so far, without the prefix.
    QStringList shown() const
    {
        QStringList lines;
        for (const QString& line : notifier->linesStartingWith(QStringLiteral("notify ")))
            lines.append(line.mid(7));
        return lines;
    }
    // A click on the notification the server numbered serverId.
    void tap(const QString& serverId) { notifier->process().write("invoke " + serverId.toUtf8() + "\n"); }

    std::unique_ptr<HelperProcess> notifier;

private:
    QProcess m_daemon;
    QString m_address;
    bool m_ready = false;
};

} // namespace zrv::app::testing
