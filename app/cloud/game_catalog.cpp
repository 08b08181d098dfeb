// app/cloud game catalog.
#include "app/cloud/game_catalog.h"

#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/json_members.h"
#include "app/service/uri_component.h"

namespace zrv::app {

namespace {

namespace jm = json_members;

// Turns the service's JSON game list into plain values and wraps the calls that read the list and
// delete an entry. A fetched answer goes to parseCloudCatalog, which builds both lists with
// gameList, which hands each item to parseCatalogGame. Parsing is lenient: a missing or unusable
// member takes a default, and an entry that is not an object with a text id is dropped. The rest
// is display help: status to label, colour and icon, and byte counts to text. Nothing is kept
// between calls.
std::optional<qint64> numberMember(const Json& object, const char* key)
{
    const Json* value = jm::member(object, key);
    return value ? jm::truncatedNumber(*value) : std::nullopt;
}

// A text whose trimmed form is not empty, kept as it came.
std::optional<QString> filledText(const Json& object, const char* key)
{
    auto text = jm::textOrNone(object, key);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

std::vector<CatalogGame> gameList(const Json& data, const char* key)
{
    std::vector<CatalogGame> games;
    const Json* list = jm::member(data, key);
    // A missing list and one of the wrong type both read as empty, so the caller cannot tell them
    // apart.
    if (!list || !list->is_array())
        return games;
    for (const Json& item : *list) {
        // A bad entry is skipped alone; the others keep their order.
        if (auto game = parseCatalogGame(item))
            games.push_back(std::move(*game));
    }
    return games;
}

} // namespace

std::optional<CatalogGame> parseCatalogGame(const Json& value)
{
    const auto id = jm::textOrNone(value, "id");
    if (!value.is_object() || !id)
        return std::nullopt;
    CatalogGame game;
    game.id = *id;
    game.name = jm::textForm(value, "name");
    game.screenWidth = numberMember(value, "screenWidth").value_or(240);
    game.screenHeight = numberMember(value, "screenHeight").value_or(240);
    game.midletVersion = jm::nonEmptyText(value, "midletVersion");
    game.own = jm::exactlyTrue(value, "own");
    game.fileName = filledText(value, "fileName");
    game.size = numberMember(value, "size").value_or(0);
    // A missing or blank status counts as approved, which is also what reviewState falls back to.
    game.status = filledText(value, "status").value_or(QStringLiteral("APPROVED"));
    game.reviewNote = filledText(value, "reviewNote");
    game.midletName = filledText(value, "midletName");
    game.iconUrl = filledText(value, "iconUrl");
    return game;
}

CloudCatalog parseCloudCatalog(const Json& data)
{
    CloudCatalog catalog;
    if (!data.is_object())
        return catalog;
    catalog.available = gameList(data, "available");
    catalog.mine = gameList(data, "mine");
    catalog.allowUploads = jm::exactlyTrue(data, "allowUploads");
    catalog.autoApprove = jm::exactlyTrue(data, "autoApprove");
    return catalog;
}

ReviewState reviewState(const QString& status)
{
    if (status == QLatin1String("PENDING"))
        return { QStringLiteral("Chờ Duyệt"), QColor(0xF5, 0x9E, 0x0B), AppIcon::hourglass };
    if (status == QLatin1String("REJECTED"))
        return { QStringLiteral("Bị Từ Chối"), QColor(0xDC, 0x26, 0x26), AppIcon::block };
    return { QStringLiteral("Đã Duyệt"), QColor(0x16, 0xA3, 0x4A), AppIcon::checkCircle };
}

QFuture<CloudCatalog> fetchCatalog(AccountService& account)
{
    // The request is built inside the callback because the token arrives there. The account is
    // captured by reference and must outlive the call.
    return account
        .callAuthorized<Json>([&account](const QString& token) {
            return account.apiClient().sendJson(
                QStringLiteral("GET"), QStringLiteral("/v1/client/emulator-games"), std::nullopt, token);
        })
        .then([](const Json& data) { return parseCloudCatalog(data); });
}

QFuture<void> deleteGameVersion(AccountService& account, const QString& versionId)
{
    // The id is encoded so that a character such as a slash in it cannot change the path.
    const QString path = QStringLiteral("/v1/client/emulator-games/") + encodeUriComponent(versionId);
    return account
        .callAuthorized<Json>([&account, path](const QString& token) {
            return account.apiClient().sendJson(QStringLiteral("DELETE"), path, std::nullopt, token);
        })
        .then([](const Json&) {});
}

QString formatByteSize(qint64 bytes)
{
    constexpr qint64 MIB = 1048576;
    // Adding 1023 rounds up: 1 byte gives 1 KB, 1025 bytes give 2 KB, 0 stays 0 KB.
    if (bytes < MIB)
        return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
    // QString::number writes a dot whatever the locale, so it is swapped for a comma: 1572864
    // bytes give "1,5 MB".
    return QString::number(double(bytes) / double(MIB), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" MB");
}

} // namespace zrv::app
