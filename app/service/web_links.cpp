// app/service web links and service media.
#include "app/service/web_links.h"

#include "app/core/build_settings.h"
#include "app/service/account_service.h"
#include "app/service/json_members.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <map>

namespace zrv::app {

namespace {

// One link at a time in the process: a second click while one opens is
// dropped, not queued.
bool g_openingLink = false;

QString webDomain()
{
    return QString::fromUtf8(WEB_DOMAIN.data(), qsizetype(WEB_DOMAIN.size()));
}

void copyToClipboard(const QString& text)
{
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        application->clipboard()->setText(text);
}

// The path of an endpoint with one trailing "/".
QString folderPath(const QUrl& url)
{
    QString path = url.path();
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// Whether an address lies under the API endpoint. Compared as parsed
// addresses, not as text: "https://api.host.evil/..." begins with the text
// "https://api.host" and must not get the token.
bool isUnderEndpoint(const QUrl& base, const QUrl& resolved)
{
    return resolved.isValid() && resolved.scheme() == base.scheme() && resolved.host() == base.host()
        && resolved.port(-1) == base.port(-1) && resolved.userInfo().isEmpty() && resolved.path().startsWith(folderPath(base));
}

} // namespace

QString webSiteAddress()
{
    return QStringLiteral("https://") + webDomain();
}

bool isServiceWebAddress(const QUrl& address)
{
    const QString host = address.host().toLower();
    const QString domain = webDomain().toLower();
    return address.isValid() && address.scheme() == QLatin1String("https") && address.userInfo().isEmpty()
        && (host == domain || host.endsWith(QLatin1Char('.') + domain));
}

QFuture<QString> AccountService::postWebLink(const QString& accessToken, const QString& path)
{
    return m_apiClient
        ->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/web-link"), Json { { "path", path.toStdString() } },
            accessToken)
        .then([](const Json& data) {
            const auto url = json_members::textOrNone(data, "url");
            if (!url)
                throw badResponseError();
            return *url;
        });
}

QFuture<std::optional<QString>> AccountService::requestWebLink(const QString& path)
{
    if (!isSignedIn())
        return readyTask(std::optional<QString>());
    return callAuthorized<QString>([this, path](const QString& token) { return postWebLink(token, path); })
        .then([](QFuture<QString> done) -> std::optional<QString> {
            try {
                return done.result();
            } catch (...) {
                return std::nullopt; // any failure means the plain address
            }
        });
}

QFuture<void> openWebLink(AccountService* account, const QString& path, std::function<void()> copied)
{
    if (g_openingLink)
        return readyTask();
    g_openingLink = true;
    const QString plain = webSiteAddress() + path;
    QFuture<std::optional<QString>> signedLink
        = account ? account->requestWebLink(path) : readyTask(std::optional<QString>());
    return signedLink.then([plain, copied](QFuture<std::optional<QString>> done) {
        std::optional<QString> signedAddress;
        try {
            signedAddress = done.result();
        } catch (...) {
        }
        // The service's answer is opened only where the service lives: a
        // signed "file:" address or another host would let an answer open
        // anything on this machine.
        QUrl address(plain, QUrl::StrictMode);
        if (signedAddress) {
            const QUrl candidate(*signedAddress, QUrl::StrictMode);
            if (isServiceWebAddress(candidate))
                address = candidate;
        }
        bool opened = false;
        try {
            opened = address.isValid() && launchExternalUrl(address);
        } catch (...) {
        }
        if (!opened) {
            // Never the signed address: it would sign in whoever pastes it.
            copyToClipboard(plain);
            if (copied)
                copied();
        }
        g_openingLink = false;
    });
}

QString resolveMediaUrl(const QString& address, const QString& endpoint)
{
    if (address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://")))
        return address;
    QString origin = endpoint;
    if (origin.endsWith(QLatin1String("/api/")))
        origin.chop(5);
    else if (origin.endsWith(QLatin1String("/api")))
        origin.chop(4);
    return origin + (address.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + address;
}

QFuture<std::optional<QByteArray>> fetchServiceImage(
    ApiClient& api, const std::optional<QString>& token, const QString& address)
{
    const QUrl base(api.baseUrl());
    const QUrl resolved = base.resolved(QUrl(address));
    const QString basePath = folderPath(base);
    if (!isUnderEndpoint(base, resolved))
        return readyTask(std::optional<QByteArray>());

    ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = resolved.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment | QUrl::FullyEncoded)
                       .mid(basePath.size() - 1);
    request.accept = QStringLiteral("image/png,image/*");
    request.token = token;
    return api.sendRequest(std::move(request)).then([](const ApiResponse& response) -> std::optional<QByteArray> {
        if (response.status == 401)
            throw unauthenticatedError();
        if (response.status >= 200 && response.status <= 299 && !response.body.isEmpty())
            return response.body;
        return std::nullopt;
    });
}

namespace {

using IconBytes = std::optional<QByteArray>;

// The account service's pictures by address; a child of the service, so it
// lives exactly as long. One cache for the game icons, one for the media of
// the service's answers (fetched by other rules).
class ServiceIconCache : public QObject {
public:
    ServiceIconCache(AccountService& account, const QString& name)
        : QObject(&account)
    {
        setObjectName(name);
    }
    std::map<QString, SharedTask<IconBytes>> icons;
};

ServiceIconCache& cacheOf(AccountService& account, const QString& name)
{
    auto* cache = account.findChild<ServiceIconCache*>(name, Qt::FindDirectChildrenOnly);
    return cache ? *cache : *new ServiceIconCache(account, name);
}

QFuture<IconBytes> requestIcon(AccountService& account, const QString& address)
{
    if (account.tokens() && !account.readOnly()) {
        return account.callAuthorized<IconBytes>([&account, address](const QString& token) {
            return fetchServiceImage(account.apiClient(), token, address);
        });
    }
    return startTask<IconBytes>([&] { return fetchServiceImage(account.apiClient(), std::nullopt, address); });
}

// A picture outside the API endpoint: a plain GET, never with the token.
QFuture<IconBytes> requestElsewhere(AccountService& account, const QString& address)
{
    return startTask<IconBytes>([&] {
        return account.apiClient()
            .fetchAddress(QUrl(address, QUrl::StrictMode), QStringLiteral("image/png,image/*"))
            .then([](const ApiResponse& response) -> IconBytes {
                if (response.status >= 200 && response.status <= 299 && !response.body.isEmpty())
                    return response.body;
                return std::nullopt;
            });
    });
}

// One request per address, shared by every caller; a failed one is
// forgotten so the next caller asks again, an answer is kept.
QFuture<IconBytes> sharedBytes(ServiceIconCache& cache, const QString& address, QFuture<IconBytes> request)
{
    SharedTask<IconBytes> pending;
    cache.icons.emplace(address, pending);
    QPointer<ServiceIconCache> guard(&cache);
    request.then([guard, address, pending](QFuture<IconBytes> done) {
        if (taskFailure(done)) {
            if (guard)
                guard->icons.erase(address);
            pending.settle(readyTask(IconBytes()));
            return;
        }
        pending.settle(done);
    });
    return pending.subscribe();
}

} // namespace

QFuture<std::optional<QByteArray>> serviceIconBytes(AccountService& account, const QString& address)
{
    ServiceIconCache& cache = cacheOf(account, QStringLiteral("serviceIconCache"));
    if (const auto found = cache.icons.find(address); found != cache.icons.end())
        return found->second.subscribe();
    return sharedBytes(cache, address, requestIcon(account, address));
}

QFuture<std::optional<QByteArray>> serviceMediaBytes(AccountService& account, const QString& address)
{
    const QUrl base(account.apiClient().baseUrl());
    if (isUnderEndpoint(base, base.resolved(QUrl(address))))
        return serviceIconBytes(account, address);
    ServiceIconCache& cache = cacheOf(account, QStringLiteral("serviceMediaCache"));
    if (const auto found = cache.icons.find(address); found != cache.icons.end())
        return found->second.subscribe();
    return sharedBytes(cache, address, requestElsewhere(account, address));
}

std::function<QFuture<std::optional<QByteArray>>(const QString& address)> serviceIcons(AccountService& account)
{
    QPointer<AccountService> guard(&account);
    return [guard](const QString& address) {
        return guard ? serviceIconBytes(*guard, address) : readyTask(std::optional<QByteArray>());
    };
}

} // namespace zrv::app
