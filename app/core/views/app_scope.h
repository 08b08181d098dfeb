// app/core views app scope: how every screen reaches the process's
// AppCore, and the UI-side helpers that open addresses and raise the
// window. Qt thread only.
#pragma once

#include "app/core/task.h"

#include <QString>
#include <QUrl>
#include <QWidget>

namespace zrv::app {
struct AppCore;
}

namespace zrv::app::views {

// The scope at the root of the window (the app root installs it).
class AppScope {
public:
    static void install(QWidget* root, AppCore* core);
    // The AppCore of the nearest scope at or above context. A widget with no
    // scope above it is a programming error: this throws std::logic_error.
    static AppCore& of(const QWidget* context);
    // The same, or null when no scope is above context.
    static AppCore* find(const QWidget* context);
};

// Opens the address in the system browser through the application's one
// launcher (launchExternalUrl); true when it opened. Only http and https
// addresses with a host are opened: a service-supplied link of another
// scheme (file:, javascript:, a custom handler) would start a local program,
// so it answers false without opening anything.
QFuture<bool> openExternalUrl(const QString& address);

// Brings this process's window to the front ("focusSelf").
void focusOwnWindow();

} // namespace zrv::app::views
