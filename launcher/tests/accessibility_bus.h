// launcher tests: another process's widgets as the session's accessibility
// bus (AT-SPI) shows them to a screen reader — names, whether they show, and
// where they are on the screen — so a test finds a button or a text by what
// a user reads instead of by a guessed position.
//
// The launcher offers its widgets there when QT_LINUX_ACCESSIBILITY_ALWAYS_ON
// is set; the session bus starts the accessibility bus on the first ask.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace zrv::launcher::testing {

// One accessible object: its application's name on the bus and its path.
struct AccessibleRef {
    QString service;
    QDBusObjectPath path;
};

inline QDBusArgument& operator<<(QDBusArgument& argument, const AccessibleRef& ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, AccessibleRef& ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

} // namespace zrv::launcher::testing

Q_DECLARE_METATYPE(zrv::launcher::testing::AccessibleRef)

namespace zrv::launcher::testing {

class AccessibilityBus {
public:
    AccessibilityBus()
    {
        qDBusRegisterMetaType<AccessibleRef>();
        qDBusRegisterMetaType<QList<AccessibleRef>>();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, CALL_TIMEOUT_MS);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            m_bus = QDBusConnection::connectToBus(reply.arguments().constFirst().toString(), QStringLiteral("zrv-a11y"));
    }
    ~AccessibilityBus() { QDBusConnection::disconnectFromBus(QStringLiteral("zrv-a11y")); }

    bool connected() const { return m_bus && m_bus->isConnected(); }

    // The root of the application that process pid registered, once it has.
    std::optional<AccessibleRef> application(qint64 pid)
    {
        const AccessibleRef registry { QStringLiteral("org.a11y.atspi.Registry"),
            QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root")) };
        for (const AccessibleRef& app : children(registry)) {
            const QDBusMessage reply = m_bus->call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetConnectionUnixProcessID"))
                                                       << app.service,
                QDBus::Block, CALL_TIMEOUT_MS);
            if (!reply.arguments().isEmpty() && reply.arguments().constFirst().toLongLong() == pid)
                return app;
        }
        return std::nullopt;
    }

    QList<AccessibleRef> children(const AccessibleRef& node)
    {
        const QDBusMessage reply = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        if (reply.arguments().isEmpty())
            return {};
        return qdbus_cast<QList<AccessibleRef>>(reply.arguments().constFirst());
    }

    QString name(const AccessibleRef& node)
    {
        const QDBusMessage reply = call(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            { QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name") });
        if (reply.arguments().isEmpty())
            return {};
        return qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString();
    }

    // On screen: shown, and every widget above it shown too.
    bool showing(const AccessibleRef& node)
    {
        constexpr uint STATE_SHOWING = 25; // AtspiStateType ATSPI_STATE_SHOWING
        const QDBusMessage reply = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
        if (reply.arguments().isEmpty())
            return false;
        const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().constFirst());
        return !words.isEmpty() && (words.constFirst() & (1u << STATE_SHOWING)) != 0;
    }

    bool editable(const AccessibleRef& node)
    {
        const QDBusMessage reply = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetInterfaces"));
        return !reply.arguments().isEmpty() && reply.arguments().constFirst().toStringList().contains(QStringLiteral("org.a11y.atspi.EditableText"));
    }

    // In screen coordinates.
    QRect extents(const AccessibleRef& node)
    {
        const QDBusMessage reply
            = call(node, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), { QVariant::fromValue(uint(0)) });
        if (reply.arguments().isEmpty())
            return {};
        return qdbus_cast<QRect>(reply.arguments().constFirst());
    }

    // Every showing object under root, depth first, that matches.
    QList<AccessibleRef> findShowing(const AccessibleRef& root, const std::function<bool(const AccessibleRef&)>& matches)
    {
        QList<AccessibleRef> found;
        collect(root, matches, found);
        return found;
    }
    QList<AccessibleRef> showingNamed(const AccessibleRef& root, const QString& text)
    {
        return findShowing(root, [&](const AccessibleRef& node) { return name(node) == text; });
    }

private:
    static constexpr int CALL_TIMEOUT_MS = 20000;

    QDBusMessage call(const AccessibleRef& node, const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path.path(), interface, method);
        message.setArguments(arguments);
        return m_bus->call(message, QDBus::Block, CALL_TIMEOUT_MS);
    }

    void collect(const AccessibleRef& node, const std::function<bool(const AccessibleRef&)>& matches, QList<AccessibleRef>& found)
    {
        for (const AccessibleRef& child : children(node)) {
            // A hidden page keeps its widgets; none of them shows.
            if (!showing(child))
                continue;
            if (matches(child))
                found.append(child);
            collect(child, matches, found);
        }
    }

    std::optional<QDBusConnection> m_bus;
};

} // namespace zrv::launcher::testing
