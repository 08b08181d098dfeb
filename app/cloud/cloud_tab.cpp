// app/cloud cloud tab.
#include "app/cloud/cloud_tab.h"

#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/json_members.h"
#include "app/service/uri_component.h"

#include <algorithm>
#include <array>

namespace zrv::app {

namespace {

namespace jm = json_members;

// parseStatus compares these texts exactly: "RUNNING" matches, "running" ends as unknown.
constexpr std::array<std::pair<CloudTabStatus, const char*>, 6> STATUS_NAMES { {
    { CloudTabStatus::stopped, "STOPPED" },
    { CloudTabStatus::starting, "STARTING" },
    { CloudTabStatus::running, "RUNNING" },
    { CloudTabStatus::crashed, "CRASHED" },
    { CloudTabStatus::failed, "FAILED" },
    { CloudTabStatus::unknown, "UNKNOWN" },
} };

// Takes a null pointer for a missing member. Null, a value that is not a string and a text outside
// the table all give unknown, so a new status of the service does not make the tab unreadable.
CloudTabStatus parseStatus(const Json* value)
{
    if (value && value->is_string()) {
        const std::string text = value->get<std::string>();
        for (const auto& [status, name] : STATUS_NAMES) {
            if (text == name)
                return status;
        }
    }
    return CloudTabStatus::unknown;
}

std::optional<qint64> numberMember(const Json& object, const char* key)
{
    const Json* value = jm::member(object, key);
    return value ? jm::truncatedNumber(*value) : std::nullopt;
}

// Lets parseCloudTab read nested members without null tests. The result refers either into tab,
// which must outlive it, or to one shared empty object.
const Json& objectOrEmpty(const Json& tab, const char* key)
{
    static const Json EMPTY = Json::object();
    const Json* value = jm::objectMember(tab, key);
    return value ? *value : EMPTY;
}

QString tabPath(const QString& tabId)
{
    // The id is encoded because it becomes one path segment; a slash inside it would otherwise
    // split the path.
    return QStringLiteral("/v1/client/tabs/") + encodeUriComponent(tabId);
}

// Shared by the calls whose answer does not matter. The lambda copies method and path because it
// may run after this function has returned, while account is held by reference and must outlive
// the call. The continuation drops the data; a failed future skips it and carries its exception on
// to the caller.
QFuture<void> authorizedCall(AccountService& account, const QString& method, const QString& path)
{
    return account
        .callAuthorized<Json>([&account, method, path](const QString& token) {
            return account.apiClient().sendJson(method, path, std::nullopt, token);
        })
        .then([](const Json&) {});
}

} // namespace

QString cloudTabActionName(CloudTabAction action)
{
    switch (action) {
    case CloudTabAction::start: return QStringLiteral("start");
    case CloudTabAction::stop: return QStringLiteral("stop");
    case CloudTabAction::restart: return QStringLiteral("restart");
    }
    return {};
}

Json RestartRule::toJson() const
{
    Json json = Json::object();
    json["time"] = time.toStdString();
    json["days"] = days;
    return json;
}

std::optional<RestartRule> parseRestartRule(const Json& value)
{
    const auto time = jm::textOrNone(value, "time");
    if (!value.is_object() || !time)
        return std::nullopt;
    RestartRule rule { *time, {} };
    if (const Json* days = jm::member(value, "days"); days && days->is_array()) {
        for (const Json& day : *days) {
            if (!day.is_number())
                continue;
            const double real = day.get<double>();
            // The range is tested on the real number before it is cut to an int: 7.5 and 0.9 are
            // dropped, 1.9 becomes 1. It also keeps huge values away from the cast.
            if (real >= 1 && real <= 7)
                rule.days.push_back(int(real));
        }
    }
    // Rules are compared member by member, so the days need one order: [5, 1] and [1, 5] must come
    // out equal.
    std::sort(rule.days.begin(), rule.days.end());
    // A rule left without a usable day, such as one with the days [0, 8], is dropped whole, which
    // keeps the list in a RestartRule from being empty.
    if (rule.days.empty())
        return std::nullopt;
    return rule;
}

// The id is the one field that can sink a tab, since the power and delete calls build their path
// from it. The rest is read leniently, so one odd field does not hide the tab from the list.
std::optional<CloudTab> parseCloudTab(const Json& value)
{
    const auto id = jm::textOrNone(value, "id");
    if (!value.is_object() || !id)
        return std::nullopt;
    const Json& game = objectOrEmpty(value, "game");
    const Json& usage = objectOrEmpty(value, "usage");
    const Json& features = objectOrEmpty(value, "features");
    // The pointer is kept instead of using objectOrEmpty because the presence of the object is
    // itself the lock: an empty "lock" object locks the tab and merely leaves the reason out.
    const Json* lock = jm::objectMember(value, "lock");

    CloudTab tab;
    tab.id = *id;
    tab.number = numberMember(value, "number").value_or(0);
    tab.name = jm::textForm(value, "name");
    tab.enabled = jm::exactlyTrue(value, "enabled");
    tab.status = parseStatus(jm::member(value, "status"));
    tab.statusMessage = jm::nonEmptyText(value, "statusMessage");
    tab.moving = jm::exactlyTrue(value, "moving");
    // Only an explicit false means offline. A missing member gives none, which differs from false
    // and so counts as online.
    tab.hostOnline = jm::boolMember(value, "hostOnline") != false;
    tab.sleeping = jm::exactlyTrue(usage, "sleeping");
    tab.gameName = jm::textOrNone(game, "name");
    tab.screenWidth = numberMember(value, "screenWidth").value_or(0);
    tab.screenHeight = numberMember(value, "screenHeight").value_or(0);
    tab.locked = lock != nullptr;
    tab.lockReason = lock ? jm::textOrNone(*lock, "reason") : std::nullopt;
    // The two load figures stay none when the service sends none, so that a card can tell an
    // unknown figure from a real 0.
    if (const Json* mem = jm::member(usage, "memMb"))
        tab.memMb = jm::roundedNumber(*mem);
    if (const Json* cpu = jm::member(usage, "cpuPercent"))
        tab.cpuPercent = jm::realNumber(*cpu);
    tab.gameIconUrl = jm::nonEmptyText(game, "iconUrl");
    tab.gameId = jm::textOrNone(game, "id");
    tab.midletName = jm::nonEmptyText(game, "midletName");
    tab.canChangeGame = jm::exactlyTrue(features, "changeGame");
    tab.canCarryData = jm::exactlyTrue(features, "carryData");
    tab.hasGameData = jm::exactlyTrue(features, "gameData");
    tab.hasBackups = jm::exactlyTrue(features, "backups");
    tab.canClone = jm::exactlyTrue(features, "clone");
    tab.canSchedule = jm::exactlyTrue(features, "restartSchedule");
    // Rules are judged one at a time: a broken one is skipped and the others stay, in the order of
    // the service.
    if (const Json* rules = jm::member(value, "restartSchedule"); rules && rules->is_array()) {
        for (const Json& item : *rules) {
            if (auto rule = parseRestartRule(item))
                tab.restartRules.push_back(std::move(*rule));
        }
    }
    return tab;
}

QString tabTitle(const CloudTab& tab)
{
    // A name made of blanks counts as no name: "  " with number 7 gives "Tab #7".
    const QString name = tab.name.trimmed();
    return name.isEmpty() ? QStringLiteral("Tab #") + QString::number(tab.number) : name;
}

QString shortTabTitle(const CloudTab& tab)
{
    const QString name = tab.name.trimmed();
    return name.isEmpty() ? QStringLiteral("#") + QString::number(tab.number) : name;
}

QColor badgeToneColour(BadgeTone tone)
{
    switch (tone) {
    case BadgeTone::danger: return QColor(0xDC, 0x26, 0x26);
    case BadgeTone::accent: return QColor(0x7C, 0x3A, 0xED);
    case BadgeTone::neutral: return QColor(0x64, 0x74, 0x8B);
    case BadgeTone::warning: return QColor(0xF5, 0x9E, 0x0B);
    case BadgeTone::success: return QColor(0x16, 0xA3, 0x4A);
    }
    return {};
}

// The first match wins, so the order of the tests is the ranking. Lock, move, the off switch and a
// lost host each hide the reported status: a locked tab that is also moving shows the lock, and a
// switched-off tab shows as off even when its host is offline.
StatusBadge statusBadge(const CloudTab& tab)
{
    if (tab.locked)
        return { QStringLiteral("Bị Khóa"), BadgeTone::danger, AppIcon::lock };
    if (tab.moving)
        return { QStringLiteral("Đang Chuyển Cloud"), BadgeTone::accent, AppIcon::sync };
    if (!tab.enabled)
        return { QStringLiteral("Đã Tắt"), BadgeTone::neutral, AppIcon::power };
    if (!tab.hostOnline)
        return { QStringLiteral("Cloud Mất Kết Nối"), BadgeTone::warning, AppIcon::cloudOff };
    switch (tab.status) {
    case CloudTabStatus::unknown: return { QStringLiteral("Không Rõ"), BadgeTone::neutral, AppIcon::help };
    case CloudTabStatus::failed: return { QStringLiteral("Lỗi"), BadgeTone::danger, AppIcon::error };
    case CloudTabStatus::crashed: return { QStringLiteral("Bị Văng"), BadgeTone::danger, AppIcon::error };
    case CloudTabStatus::running:
        // Sleeping refines the running state alone; for the other statuses the flag is ignored.
        if (tab.sleeping)
            return { QStringLiteral("Đang Ngủ"), BadgeTone::accent, AppIcon::bedtime };
        return { QStringLiteral("Đang Chạy"), BadgeTone::success, AppIcon::playArrow };
    case CloudTabStatus::starting: return { QStringLiteral("Đang Mở"), BadgeTone::warning, AppIcon::hourglass };
    // Stopped leaves the switch and shares the final return with any value outside the enum.
    case CloudTabStatus::stopped: break;
    }
    return { QStringLiteral("Đang Dừng"), BadgeTone::neutral, AppIcon::stop };
}

QFuture<std::vector<CloudTab>> fetchTabs(AccountService& account)
{
    return account
        .callAuthorized<Json>([&account](const QString& token) {
            // The token comes from callAuthorized as a parameter and is not stored here, so each
            // request goes out with the token given for it.
            return account.apiClient().sendJson(QStringLiteral("GET"), QStringLiteral("/v1/client/tabs"), std::nullopt, token);
        })
        .then([](const Json& data) {
            std::vector<CloudTab> tabs;
            if (!data.is_array())
                return tabs;
            for (const Json& item : data) {
                // An entry that does not parse is left out and the rest of the list still arrives,
                // so the result can be shorter than the data.
                if (auto tab = parseCloudTab(item))
                    tabs.push_back(std::move(*tab));
            }
            return tabs;
        });
}

QFuture<void> sendTabAction(AccountService& account, const QString& tabId, CloudTabAction action)
{
    // For the id "42" and restart the path is /v1/client/tabs/42/restart. The action name needs no
    // encoding, as it is one of three fixed words.
    return authorizedCall(
        account, QStringLiteral("POST"), tabPath(tabId) + QLatin1Char('/') + cloudTabActionName(action));
}

QFuture<void> deleteTab(AccountService& account, const QString& tabId)
{
    return authorizedCall(account, QStringLiteral("DELETE"), tabPath(tabId));
}

} // namespace zrv::app
