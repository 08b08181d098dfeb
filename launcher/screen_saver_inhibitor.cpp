// launcher keep-screen-awake component: Inhibit and UnInhibit over D-Bus.
#include "launcher/screen_saver_inhibitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include <memory>
#include <stdexcept>

namespace zrv::launcher {

namespace {

// Holds at most one screen-saver inhibition, with m_cookie as both its token and the on/off state.
// Enabling stores the token Inhibit returns; disabling, or the destructor, hands it back through
// UnInhibit, over a proxy newly made on the shared session bus connection.
std::unique_ptr<QDBusInterface> screenSaver()
{
    return std::make_unique<QDBusInterface>(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
}

} // namespace

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    if (m_cookie)
        screenSaver()->call(QStringLiteral("UnInhibit"), *m_cookie);
}

QString ScreenSaverInhibitor::name() const
{
    return QStringLiteral("Giữ màn hình sáng");
}

void ScreenSaverInhibitor::setEnabled(bool enabled)
{
    // Asking for the current state does nothing, so a second Inhibit cannot overwrite a token
    // still needed for the release.
    if (enabled == m_cookie.has_value())
        return;
    const std::unique_ptr<QDBusInterface> service = screenSaver();
    if (!service->isValid())
        throw std::runtime_error("org.freedesktop.ScreenSaver: " + service->lastError().message().toStdString());
    if (enabled) {
        const QDBusReply<quint32> cookie = service->call(QStringLiteral("Inhibit"), QStringLiteral("Vantorelle"), QStringLiteral("Đang Chạy Game"));
        if (!cookie.isValid())
            throw std::runtime_error("Inhibit: " + cookie.error().message().toStdString());
        m_cookie = cookie.value();
        return;
    }
    const QDBusReply<void> done = service->call(QStringLiteral("UnInhibit"), *m_cookie);
    // Cleared before the reply is checked: after a refused UnInhibit this object still counts as
    // off, and the next enable requests a new token.
    m_cookie.reset();
    if (!done.isValid())
        throw std::runtime_error("UnInhibit: " + done.error().message().toStdString());
}

} // namespace zrv::launcher
