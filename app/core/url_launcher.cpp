// app/core url launcher.
#include "app/core/url_launcher.h"

#include <QDesktopServices>

namespace zrv::app {

namespace {

// Routes every launch through one replaceable launcher, falling back to a shared desktop instance
// while none is set.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool launch(const QUrl& address) override { return QDesktopServices::openUrl(address); }
};

UrlLauncher* g_launcher = nullptr;

} // namespace

UrlLauncher& desktopUrlLauncher()
{
    static DesktopUrlLauncher launcher;
    return launcher;
}

void setUrlLauncher(UrlLauncher* launcher)
{
    // Stored without taking ownership: the caller keeps the launcher alive until it is replaced or
    // reset with null.
    g_launcher = launcher;
}

bool launchExternalUrl(const QUrl& address)
{
    return (g_launcher ? *g_launcher : desktopUrlLauncher()).launch(address);
}

} // namespace zrv::app
