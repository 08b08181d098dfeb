// tests/fake_notifier: a desktop notification server for tests, on the bus
// that DBUS_SESSION_BUS_ADDRESS names (a private one the test started).
//
// Owns org.freedesktop.Notifications, prints "ready", then one line per
// Notify call: "notify <id>|<app name>|<icon>|<summary>|<body>|<actions>".
// A line "invoke <id>" on standard input sends ActionInvoked(id, "default").
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>
#include <unistd.h>

namespace {

// The flush matters because stdout is normally block-buffered when it is a pipe: a test waiting
// for a line would otherwise not see it until the buffer filled or the process ended.
void printLine(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The D-Bus side of the server. The class info fixes the interface name under which Qt exports the
// slots; without it Qt would make one up from the class name, and callers using the standard name
// would not reach them.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    using QObject::QObject;

public slots:
    // replacesId is ignored, so a request to replace a notification also gets a fresh id and its
    // own line.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        (void)replacesId;
        (void)hints;
        (void)expireTimeout;
        const uint id = ++m_last;
        // The multi-argument arg() fills all places in one pass, so a "%1" inside a summary or
        // body is printed as it is.
        printLine(QStringLiteral("notify %1|%2|%3|%4|%5|%6")
                      .arg(QString::number(id), appName, appIcon, summary, body, actions.join(QLatin1Char(','))));
        return id;
    }
    // Qt sends the return value first and then each non-const reference parameter, which makes
    // four strings in the reply.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("zrv");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("zrv-fake-notifier");
    }
    QStringList GetCapabilities() { return { QStringLiteral("actions"), QStringLiteral("body") }; }

private:
    // The last id given out; it is raised before use, so the first notification is 101.
    uint m_last = 100;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationServer server;
    // The object is registered before the name is claimed, so that whoever sees the name appear
    // also finds the object.
    if (!bus.isConnected() || !bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
            QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "fake notifier: cannot own the service\n");
        return 2;
    }
    printLine(QStringLiteral("ready"));
    // Input not yet ended by a newline. One read may stop inside a line: "invoke 10" waits here
    // until "1\n" completes it.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // End of input or a read error ends the program, so it does not outlive a test that closes
        // its end of the pipe.
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (!line.startsWith("invoke "))
                continue;
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
            // "invoke " is 7 characters long, so "invoke 101" yields 101. Text that is not a
            // number yields 0.
            signal << line.mid(7).toUInt() << QStringLiteral("default");
            bus.send(signal);
        }
    });
    return QCoreApplication::exec();
}

#include "main.moc"
