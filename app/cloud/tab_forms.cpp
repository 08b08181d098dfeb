// app/cloud tab forms.
#include "app/cloud/tab_forms.h"

#include "app/core/text_format.h"
#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/uri_component.h"
#include "app/service/api_error_text.h"

#include <algorithm>

namespace zrv::app {

namespace {

// Checks what the user typed in the tab forms and turns accepted values into authorized JSON
// requests. Size texts are parsed by wholeNumber, which yields nothing for text that is not an
// int, and the two validators return either a message to show or nothing. Version choice runs from
// settingsVersionList through changedVersion to carryApplies, whose results a caller can put into
// a TabUpdate. Creating, updating and cloning share tabRequest, which parses the answer into a
// CloudTab, while the restart schedule ignores the answer's content. The request functions do not
// validate, so the checks have to come before them.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The id is encoded because a raw slash or question mark in it would change the path. The update,
// clone and schedule paths are all built on this one.
QString tabPath(const QString& tabId)
{
    return QStringLiteral("/v1/client/tabs/") + encodeUriComponent(tabId);
}

// A name of only spaces becomes JSON null, not an empty string.
Json nameOrNull(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? Json() : Json(trimmed.toStdString());
}

// A request whose answer is a tab; BAD_RESPONSE when it is none.
QFuture<CloudTab> tabRequest(AccountService& account, const QString& method, const QString& path, Json body)
{
    // The inner lambda holds copies of method, path and body, but only a reference to the account,
    // which must outlive the request.
    return account
        .callAuthorized<Json>([&account, method, path, body](const QString& token) {
            return account.apiClient().sendJson(method, path, body, token);
        })
        .then([](const Json& data) {
            // This step runs only when the request succeeded; an earlier failure passes by it into
            // the returned future, and the exception thrown here ends up there too.
            auto tab = parseCloudTab(data);
            if (!tab)
                throw AccountException(account_error::BAD_RESPONSE, QStringLiteral("Máy chủ trả dữ liệu lạ."), 0);
            return *tab;
        });
}

QString minimumText(const QString& prefix)
{
    // Uses the minimum without a maximum. It matches the limit newTabSizeError checks as long as
    // NEW_TAB_MAX_SIDE is at least 350; below that, text and check would differ.
    const QSize minimum = minTabSize();
    return prefix + QStringLiteral("%1×%2").arg(minimum.width()).arg(minimum.height());
}

} // namespace

QSize minTabSize(std::optional<QSize> maximum)
{
    QSize minimum(330, 350);
    if (maximum) {
        // The outer max wins over the given maximum: a maximum of 200×800 gives 200×350, while
        // 50×50 gives 96×96, larger than the maximum itself.
        minimum.setWidth(std::max(LOWEST_MIN_SIDE, std::min(minimum.width(), maximum->width())));
        minimum.setHeight(std::max(LOWEST_MIN_SIDE, std::min(minimum.height(), maximum->height())));
    }
    return minimum;
}

QSize suggestedTabSize(const std::optional<CatalogGame>& version)
{
    const QSize minimum = minTabSize(QSize(NEW_TAB_MAX_SIDE, NEW_TAB_MAX_SIDE));
    const qint64 width = version ? version->screenWidth : minimum.width();
    const qint64 height = version ? version->screenHeight : minimum.height();
    // Clamping happens in 64 bits before the cast to int, so a huge catalog value cannot wrap. A
    // 240×320 version gives 330×350, and 1024×768 gives 800×768.
    return QSize(int(std::clamp<qint64>(width, minimum.width(), NEW_TAB_MAX_SIDE)),
        int(std::clamp<qint64>(height, minimum.height(), NEW_TAB_MAX_SIDE)));
}

std::optional<QString> newTabSizeError(const QString& widthText, const QString& heightText)
{
    const auto width = wholeNumber(widthText);
    const auto height = wholeNumber(heightText);
    if (!width || !height)
        return QStringLiteral("Nhập Rộng Và Cao (Số Nguyên)");
    // The wide range is tested before the real minimum so each gets its own message: 90×400 fails
    // here, while 200×400 passes here and is then refused for being under 330 wide.
    if (*width < LOWEST_MIN_SIDE || *height < LOWEST_MIN_SIDE || *width > NEW_TAB_MAX_SIDE || *height > NEW_TAB_MAX_SIDE)
        return QStringLiteral("Mỗi Chiều Từ 96 Đến 800 Px");
    const QSize minimum = minTabSize(QSize(NEW_TAB_MAX_SIDE, NEW_TAB_MAX_SIDE));
    if (*width < minimum.width() || *height < minimum.height())
        return minimumText(QStringLiteral("Tối Thiểu "));
    return std::nullopt;
}

void NewTabSizes::fillFrom(const std::optional<CatalogGame>& version, bool force)
{
    if (touched && !force)
        return;
    const QSize size = suggestedTabSize(version);
    width = QString::number(size.width());
    height = QString::number(size.height());
    // A forced fill also forgets the user's edit, so later unforced fills work again until
    // edited() is called.
    if (force)
        touched = false;
}

QFuture<CloudTab> createTab(AccountService& account, const QString& gameId, const QString& name, int width, int height)
{
    Json body = Json::object();
    body["gameId"] = gameId.toStdString();
    body["name"] = nameOrNull(name);
    body["screenWidth"] = width;
    body["screenHeight"] = height;
    return tabRequest(account, QStringLiteral("POST"), QStringLiteral("/v1/client/tabs"), std::move(body));
}

bool sizeChanged(const CloudTab& tab, const QString& width, const QString& height)
{
    // Text that is no whole number compares as an empty optional and so counts as changed, which
    // lets tabSettingsError report it. The numbers are compared, not the characters: "0330" equals
    // a width of 330.
    return wholeNumber(width) != std::optional<int>(int(tab.screenWidth))
        || wholeNumber(height) != std::optional<int>(int(tab.screenHeight));
}

std::optional<QString> tabSettingsError(const CloudTab& tab, const QString& widthText, const QString& heightText)
{
    // Must come before the minimum check: a tab already at 240×320 could otherwise not be saved
    // with a new name unless its size was raised too.
    if (!sizeChanged(tab, widthText, heightText))
        return std::nullopt;
    const auto width = wholeNumber(widthText);
    const auto height = wholeNumber(heightText);
    if (!width || !height)
        return QStringLiteral("Nhập Rộng Và Cao (Số Nguyên)");
    const QSize minimum = minTabSize();
    if (*width < minimum.width() || *height < minimum.height())
        return minimumText(QStringLiteral("Màn Hình Tối Thiểu "));
    return std::nullopt;
}

std::vector<CatalogGame> settingsVersionList(const CloudTab& tab, const std::vector<CatalogGame>& offered)
{
    std::vector<CatalogGame> list;
    const bool offeredHasCurrent = tab.gameId
        && std::any_of(offered.begin(), offered.end(), [&](const CatalogGame& game) { return game.id == *tab.gameId; });
    // The entry is put together from the tab's own fields, so the current game can still be listed
    // when it is no longer offered. With offered games B and C and a tab on A, the list is A, B,
    // C.
    if (tab.gameId && !offeredHasCurrent) {
        CatalogGame current;
        current.id = *tab.gameId;
        current.name = tab.gameName.value_or(QStringLiteral("Bản Đang Dùng"));
        current.screenWidth = tab.screenWidth;
        current.screenHeight = tab.screenHeight;
        current.midletName = tab.midletName;
        current.iconUrl = tab.gameIconUrl;
        list.push_back(current);
    }
    list.insert(list.end(), offered.begin(), offered.end());
    return list;
}

std::optional<CatalogGame> changedVersion(
    const CloudTab& tab, const std::vector<CatalogGame>& offered, const std::optional<QString>& selectedId)
{
    // Choosing the current game is no change, and this also covers the entry settingsVersionList
    // adds itself. A tab without a game has an empty id, so any selected id goes on to the search;
    // one that is not offered gives none.
    if (!selectedId || selectedId == tab.gameId)
        return std::nullopt;
    for (const CatalogGame& game : offered) {
        if (game.id == *selectedId)
            return game;
    }
    return std::nullopt;
}

bool carryApplies(const CloudTab& tab, const std::optional<CatalogGame>& changed)
{
    // An unknown MIDlet name on either side gives false; it is not treated as a difference. The
    // tab's own canCarryData must be set as well.
    return tab.canCarryData && tab.midletName && changed && changed->midletName && *changed->midletName != *tab.midletName;
}

QFuture<CloudTab> updateTab(AccountService& account, const QString& tabId, const TabUpdate& update)
{
    Json body = Json::object();
    body["name"] = nameOrNull(update.name);
    if (update.size) {
        body["screenWidth"] = update.size->width();
        body["screenHeight"] = update.size->height();
    }
    // carryRms is nested here so that it cannot be sent without a game. With gameId "g2", carryRms
    // true and no size, the body holds name, gameId and carryRms only.
    if (update.gameId) {
        body["gameId"] = update.gameId->toStdString();
        if (update.carryRms)
            body["carryRms"] = true;
    }
    return tabRequest(account, QStringLiteral("PATCH"), tabPath(tabId), std::move(body));
}

QString fieldErrorsText(const AccountException& error)
{
    static const std::pair<const char*, const char*> FIELDS[] = {
        { "screenWidth", "Rộng: " }, { "screenHeight", "Cao: " }, { "name", "Tên: " } };
    QStringList parts;
    // The parts follow the order of FIELDS, not that of the details, so width comes before height
    // and name. Details under other keys are ignored, and if none of the three is present the
    // general error text is used.
    for (const auto& [key, label] : FIELDS) {
        const auto found = error.details().find(QString::fromLatin1(key));
        if (found != error.details().end())
            parts.append(QString::fromUtf8(label) + found->second);
    }
    return parts.isEmpty() ? apiErrorText(std::make_exception_ptr(error)) : capitalizeWords(parts.join(QStringLiteral(" · ")));
}

QString cloneName(const CloudTab& source)
{
    const QString name = source.name.trimmed();
    // The suffix is added without looking for an existing number: "Farm" gives "Farm 2", and "Farm
    // 2" gives "Farm 2 2". An empty result becomes null when passed on to cloneTab.
    return name.isEmpty() ? QString() : name + QStringLiteral(" 2");
}

QFuture<CloudTab> cloneTab(AccountService& account, const QString& sourceId, bool enabled, const QString& name)
{
    Json body = Json::object();
    body["name"] = nameOrNull(name);
    body["enabled"] = enabled;
    // The clone answer goes through the same parsing as a new tab, so the future carries the tab
    // the service returned, not the source.
    return tabRequest(account, QStringLiteral("POST"), tabPath(sourceId) + QStringLiteral("/clone"), std::move(body));
}

QFuture<void> saveRestartSchedule(AccountService& account, const QString& tabId, const std::vector<RestartRule>& schedule)
{
    // Starts as an explicit array so that an empty schedule is sent as an empty list and not as
    // null.
    Json list = Json::array();
    for (const RestartRule& slot : schedule)
        list.push_back(slot.toJson());
    Json body = Json::object();
    body["slots"] = std::move(list);
    const QString path = tabPath(tabId) + QStringLiteral("/restart-schedule");
    // Does not use tabRequest, because that would demand a tab in the answer. The content is
    // dropped here, but a failed request still fails the returned future.
    return account
        .callAuthorized<Json>([&account, path, body](const QString& token) {
            return account.apiClient().sendJson(QStringLiteral("PUT"), path, body, token);
        })
        .then([](const Json&) {});
}

} // namespace zrv::app
