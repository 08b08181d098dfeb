// app/service web links and service media: pages of the service's web site
// opened in the system browser (signed in when possible), media addresses of
// the service's answers, and images fetched from under the API endpoint.
// Qt thread only.
#pragma once

#include "app/core/url_launcher.h"
#include "app/service/api_client.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace zrv::app {

class AccountService;

// The origin of the service's web site: "https://" + the web domain.
QString webSiteAddress();

// Opens the web site's page at path, signed in when the account is
// (account may be null): the signed address the service answers, else the
// plain one. When no browser opens it, the plain address goes on the
// clipboard and copied() runs (the screen's toast "Đã Chép Link — Dán Vào
// Trình Duyệt Để Mở"). One at a time per process: a call while one runs does
// nothing. Never fails.
QFuture<void> openWebLink(AccountService* account, const QString& path, std::function<void()> copied);

// Whether an address the service signed may be opened: https on the
// service's web domain (or a host under it).
bool isServiceWebAddress(const QUrl& address);

// A media address from an answer made absolute: "http(s)://..." as it is,
// else the endpoint without its "/api" and the address, one "/" between.
QString resolveMediaUrl(const QString& address, const QString& endpoint);

// An image from under the API endpoint: none for an address outside it (no
// request then, so no token leaves the endpoint), for 404, for an empty or
// any other answer; "AUTH_UNAUTHENTICATED" for 401 (so callAuthorized
// refreshes and retries); transport failures as the client's.
QFuture<std::optional<QByteArray>> fetchServiceImage(
    ApiClient& api, const std::optional<QString>& token, const QString& address);

// The icon at a service address, fetched once per address and kept as long
// as the account service: every caller of one address shares the one
// request. Through callAuthorized when signed in and not read-only, else
// without a token. A failed request completes with none and is forgotten, so
// the next caller asks again; an answer (bytes, or none for a missing
// image) is kept. Never fails.
QFuture<std::optional<QByteArray>> serviceIconBytes(AccountService& account, const QString& address);
// serviceIconBytes of the account, as the icon views take it.
std::function<QFuture<std::optional<QByteArray>>(const QString& address)> serviceIcons(AccountService& account);

// A picture the service's answers name (an avatar), made absolute by
// resolveMediaUrl: under the API endpoint as serviceIconBytes; anywhere
// else (the web origin's "/uploads/...") a plain GET without the token or
// the device headers. Shared and kept per address alike. Never fails.
QFuture<std::optional<QByteArray>> serviceMediaBytes(AccountService& account, const QString& address);

} // namespace zrv::app
