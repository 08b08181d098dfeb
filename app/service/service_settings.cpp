// app/service build settings: the endpoint a process uses.
#include "app/service/service_settings.h"

#include "app/core/log.h"
#include "app/core/timing_log.h"

#include <QHostAddress>
#include <QUrl>

namespace zrv::app {

namespace {

// Chooses the API address and composes the user agent from texts fixed at build time. An address
// from the environment replaces the built-in one only when timing is on and isLoopbackEndpoint
// accepts it; otherwise apiEndpoint ends at the constant.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool isLoopbackEndpoint(const QUrl& url)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    // QHostAddress parses literal addresses and resolves no names, so "localhost" has its own test
    // above and another host name ends up null here.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString apiEndpoint()
{
    const QString test = qEnvironmentVariable("ZRV_TEST_API");
    if (timingEnabled() && !test.isEmpty()) {
        if (isLoopbackEndpoint(QUrl(test)))
            return test;
        logLine(QStringLiteral("ZRV_TEST_API is not a loopback address; using the built-in endpoint"));
    }
    return fromView(API_ENDPOINT);
}

QString userAgentFor(const QString& osVersionText)
{
    return QStringLiteral("Vantorelle/") + fromView(APP_VERSION) + QStringLiteral(" (macOS; ") + osVersionText
        + QLatin1Char(')');
}

} // namespace zrv::app
