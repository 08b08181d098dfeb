// app/core shell system appearance.
#include "app/core/shell/system_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace zrv::app::shell {

namespace {

// Reads the desktop's light or dark preference over the session bus and keeps it as one flag. The
// constructor subscribes to the portal's change signal and then sends an asynchronous Read. Both
// answers are unwrapped to a number and end in setColorScheme, which emits changed() when the flag
// flips. With no session bus, neither step happens and the flag keeps its initial light value.
const QString PORTAL_SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SETTINGS_INTERFACE = QStringLiteral("org.freedesktop.portal.Settings");
const QString APPEARANCE_GROUP = QStringLiteral("org.freedesktop.appearance");
const QString COLOR_SCHEME_KEY = QStringLiteral("color-scheme");
// A desktop without the portal must not hold up the first frame.
constexpr int PORTAL_TIMEOUT_MS = 1000;
constexpr uint PREFER_DARK = 1;

// Read answers the value wrapped in one or two variants.
uint unwrapScheme(QVariant value)
{
    // A uint 1 inside two QDBusVariants takes two rounds and gives 1. A value that does not
    // convert to a number gives 0, which counts as light.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.toUInt();
}

} // namespace

SystemAppearance& SystemAppearance::instance()
{
    static SystemAppearance appearance;
    return appearance;
}

SystemAppearance::SystemAppearance()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the Read is sent, so a change made while that answer is pending still
    // arrives.
    bus.connect(PORTAL_SERVICE, PORTAL_PATH, SETTINGS_INTERFACE, QStringLiteral("SettingChanged"), this,
        SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, SETTINGS_INTERFACE, QStringLiteral("Read"));
    read << APPEARANCE_GROUP << COLOR_SCHEME_KEY;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, PORTAL_TIMEOUT_MS), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // Deleted later because the watcher is still emitting the signal that runs this lambda.
        call->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError())
            setColorScheme(unwrapScheme(QVariant::fromValue(reply.value())));
    });
}

void SystemAppearance::setColorScheme(uint value)
{
    const bool dark = value == PREFER_DARK;
    // Values 0 and 2 are both light, so going from one to the other emits nothing.
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}

void SystemAppearance::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == APPEARANCE_GROUP && key == COLOR_SCHEME_KEY)
        setColorScheme(unwrapScheme(value.variant()));
}

} // namespace zrv::app::shell
