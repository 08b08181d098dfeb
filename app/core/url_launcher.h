// app/core url launcher: the one way the application opens an address in
// the system's browser, with a seam for tests. Qt thread only.
#pragma once

#include <QUrl>

namespace zrv::app {

// Opens an address in the system's browser; true when it opened.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool launch(const QUrl& address) = 0;
};

// The desktop's default browser (QDesktopServices, xdg-open underneath).
UrlLauncher& desktopUrlLauncher();
// Test seam: the launcher launchExternalUrl uses; null restores the desktop's.
void setUrlLauncher(UrlLauncher* launcher);

// Opens the address in the system's browser through the process's launcher;
// true when it opened.
bool launchExternalUrl(const QUrl& address);

} // namespace zrv::app
