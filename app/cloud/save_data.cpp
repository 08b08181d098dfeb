// app/cloud save data.
#include "app/cloud/save_data.h"

#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/json_members.h"
#include "app/service/uri_component.h"

#include <QDateTime>

namespace zrv::app {

namespace {

namespace jm = json_members;

// A missing member or one that yields no number reads as 0, so a bad count does not cost the whole
// set.
qint64 numberOrZero(const Json& object, const char* key)
{
    const Json* value = jm::member(object, key);
    return value ? jm::truncatedNumber(*value).value_or(0) : 0;
}

// A missing or non-array member gives an empty list. Items that do not parse are skipped and the
// rest keep their order.
std::vector<SaveSet> setList(const Json& data, const char* key, SaveSetForm form)
{
    std::vector<SaveSet> sets;
    const Json* list = jm::member(data, key);
    if (!list || !list->is_array())
        return sets;
    for (const Json& item : *list) {
        if (auto set = parseSaveSet(item, form))
            sets.push_back(std::move(*set));
    }
    return sets;
}

// Only the tab id is encoded; the tail goes in as it is and must bring its own slash. Tab "t1"
// with "/delete" gives /v1/client/tabs/t1/rms/delete.
QString rmsPath(const QString& tabId, const QString& tail)
{
    return QStringLiteral("/v1/client/tabs/") + encodeUriComponent(tabId) + QStringLiteral("/rms") + tail;
}

// The request's parts are captured by value so they stay valid whenever the callback runs. The
// account is captured by reference and must outlive the call.
QFuture<Json> authorizedJson(AccountService& account, const QString& method, const QString& path, std::optional<Json> body)
{
    return account.callAuthorized<Json>([&account, method, path, body](const QString& token) {
        return account.apiClient().sendJson(method, path, body, token);
    });
}

} // namespace

// Only the name is required; every other field falls back to its default when it is absent or
// unusable.
std::optional<SaveSet> parseSaveSet(const Json& value, SaveSetForm form)
{
    const auto name = jm::textOrNone(value, "name");
    if (!value.is_object() || !name)
        return std::nullopt;
    SaveSet set;
    set.name = *name;
    // An id sent with a memory is ignored.
    if (form == SaveSetForm::backup)
        set.id = jm::textOrNone(value, "id");
    set.files = numberOrZero(value, "files");
    set.bytes = numberOrZero(value, "bytes");
    // The two forms name their time differently. Text that does not parse leaves the time unset.
    if (const auto stamp = jm::textOrNone(value, form == SaveSetForm::memory ? "modifiedAt" : "takenAt")) {
        if (const auto parsed = parseIsoDateTime(*stamp))
            set.time = parsed->toLocal();
    }
    set.current = jm::exactlyTrue(value, "current");
    if (const Json* games = jm::member(value, "games"); games && games->is_array()) {
        for (const Json& game : *games) {
            if (const auto gameName = jm::textOrNone(game, "name"))
                set.games.append(*gameName);
        }
    }
    return set;
}

// Data that is not an object gives two empty lists, not an error.
SaveSuites parseSaveSuites(const Json& data)
{
    SaveSuites suites;
    if (!data.is_object())
        return suites;
    suites.suites = setList(data, "suites", SaveSetForm::memory);
    suites.backups = setList(data, "backups", SaveSetForm::backup);
    return suites;
}

// For example, 1023 gives "1023 B", 1025 gives "2 KB" and 1572864 gives "1,5 MB". Just below 1 MiB
// the rounding up shows "1024 KB".
QString formatStorageSize(qint64 bytes)
{
    constexpr qint64 MIB = 1048576;
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < MIB)
        return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
    // QString::number writes a point whatever the locale, so the replacement always finds it.
    return QString::number(double(bytes) / double(MIB), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" MB");
}

QString formatStampTime(const DateTime& time)
{
    // Microseconds become milliseconds; the part lost is far below the minutes shown.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(time.microsecondsSinceEpoch() / 1000).toLocalTime();
    return local.toString(QStringLiteral("HH:mm dd/MM/yyyy"));
}

QFuture<SaveSuites> fetchTabSaveData(AccountService& account, const QString& tabId)
{
    // A failed request skips the parsing and its exception reaches the returned future.
    return authorizedJson(account, QStringLiteral("GET"), rmsPath(tabId, QString()), std::nullopt).then([](const Json& data) {
        return parseSaveSuites(data);
    });
}

// The body is complete before the request starts, so the choice need not outlive this call.
QFuture<void> deleteTabSaveData(AccountService& account, const QString& tabId, const SaveDataChoice& choice)
{
    Json body = Json::object();
    body["all"] = choice.all;
    body["suites"] = Json::array();
    for (const QString& suite : choice.suites)
        body["suites"].push_back(suite.toStdString());
    body["backups"] = Json::array();
    for (const BackupRef& backup : choice.backups)
        body["backups"].push_back(Json { { "name", backup.name.toStdString() }, { "id", backup.id.toStdString() } });
    // Drops the reply's content; a failure still passes through to the caller.
    return authorizedJson(account, QStringLiteral("POST"), rmsPath(tabId, QStringLiteral("/delete")), body).then([](const Json&) {});
}

// The id comes before the name here, and both are QString, so swapped arguments would still
// compile.
QFuture<void> restoreBackup(AccountService& account, const QString& tabId, const QString& backupId, const QString& name)
{
    Json body = Json::object();
    body["name"] = name.toStdString();
    body["backupId"] = backupId.toStdString();
    return authorizedJson(account, QStringLiteral("POST"), rmsPath(tabId, QStringLiteral("/restore")), body).then([](const Json&) {});
}

} // namespace zrv::app
