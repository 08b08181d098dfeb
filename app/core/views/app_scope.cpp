// app/core views app scope: the scope lookup and the address opener.
#include "app/core/views/app_scope.h"

#include "app/core/url_launcher.h"
#include "app/core/window_channel.h"

#include <QVariant>

#include <stdexcept>

namespace zrv::app::views {

namespace {

// Finds the application core by climbing the widget tree. Installing leaves a raw pointer as a
// dynamic property on one widget, and a lookup reads it back from the nearest widget at or above
// the caller that carries it. Nothing here owns the core, so it has to outlive the lookups. Web
// addresses are filtered before they reach the launcher.
constexpr const char* SCOPE_PROPERTY = "zrvAppCore";

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) && !url.host().isEmpty();
}

} // namespace

void AppScope::install(QWidget* root, AppCore* core)
{
    root->setProperty(SCOPE_PROPERTY, QVariant::fromValue(static_cast<void*>(core)));
}

AppCore& AppScope::of(const QWidget* context)
{
    if (AppCore* core = find(context))
        return *core;
    throw std::logic_error("AppScope.of: the widget has no AppScope above it");
}

AppCore* AppScope::find(const QWidget* context)
{
    for (const QWidget* widget = context; widget; widget = widget->parentWidget()) {
        // A property holding a null core counts as no scope, so the climb goes on to the parent.
        const QVariant core = widget->property(SCOPE_PROPERTY);
        if (core.isValid() && core.value<void*>())
            return static_cast<AppCore*>(core.value<void*>());
    }
    return nullptr;
}

QFuture<bool> openExternalUrl(const QString& address)
{
    // Strict parsing leaves a malformed address invalid instead of repairing it, so the check
    // below refuses it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        return readyTask(false);
    return readyTask(launchExternalUrl(url));
}

void focusOwnWindow()
{
    invokeWindow(QStringLiteral("focusSelf"));
}

} // namespace zrv::app::views
