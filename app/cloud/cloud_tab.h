// app/cloud cloud tab: the record of one game the service keeps running for
// the account on one of its machines, the rules several screens derive from
// it, and the tab calls of the service (list, power action, delete).
//
// Every call goes through the account service's callAuthorized; failures
// reach the caller as AccountException, nothing is shown or logged here.
// Qt thread only.
#pragma once

#include "app/core/app_icons.h"
#include "app/core/enum_texts.h"
#include "app/core/json_file_store.h"

#include <QColor>
#include <QFuture>
#include <QMetaType>
#include <QString>

#include <optional>
#include <vector>

namespace zrv::app {

class AccountService;

// CloudTabStatus (on the wire the member name in capitals, matched
// exactly) and CloudTabAction (the member name is the last segment of the
// request path) are the core's shared enums.

QString cloudTabActionName(CloudTabAction action);

// One restart slot of a tab's schedule.
struct RestartRule {
    QString time;          // "HH:MM" as the service gives it
    std::vector<int> days; // 1..7 ascending, repeats kept, never empty

    Json toJson() const; // {"time", "days"}
    friend bool operator==(const RestartRule&, const RestartRule&) = default;
};

// None unless an object with a text "time" and at least one day 1..7.
std::optional<RestartRule> parseRestartRule(const Json& value);

// Built only by parseCloudTab.
struct CloudTab {
    QString id;
    qint64 number = 0;
    QString name;
    bool enabled = false;
    CloudTabStatus status = CloudTabStatus::unknown;
    std::optional<QString> statusMessage;
    bool moving = false;     // being moved to another machine
    bool hostOnline = true;
    bool sleeping = false;
    std::optional<QString> gameName;
    qint64 screenWidth = 0;
    qint64 screenHeight = 0;
    bool locked = false;
    std::optional<QString> lockReason;
    std::optional<qint64> memMb;
    std::optional<double> cpuPercent;
    std::optional<QString> gameIconUrl;
    std::optional<QString> gameId;
    std::optional<QString> midletName;
    bool canChangeGame = false;
    bool canCarryData = false;
    bool hasGameData = false;
    bool hasBackups = false;
    bool canClone = false;
    bool canSchedule = false;
    std::vector<RestartRule> restartRules;

    bool isRunning() const { return status == CloudTabStatus::running || status == CloudTabStatus::starting; }
    // Locked or moving: no power action, no screen, most menu entries off.
    bool isBlocked() const { return locked || moving; }
    bool canShowScreen() const { return !isBlocked() && enabled && hostOnline && isRunning(); }
};

// None when the value is not an object or its "id" is not a text; every
// other field falls back to its default on odd values.
std::optional<CloudTab> parseCloudTab(const Json& value);

// The trimmed name, else "Tab #" + number.
QString tabTitle(const CloudTab& tab);
// The trimmed name, else "#" + number (toasts and confirmations).
QString shortTabTitle(const CloudTab& tab);

enum class BadgeTone { danger, accent, neutral, warning, success };
QColor badgeToneColour(BadgeTone tone);

struct StatusBadge {
    QString text;
    BadgeTone tone;
    AppIcon icon;
    friend bool operator==(const StatusBadge&, const StatusBadge&) = default;
};
StatusBadge statusBadge(const CloudTab& tab);

// GET /v1/client/tabs: the tabs that parse, in the service's order (data
// that is not a list: none).
QFuture<std::vector<CloudTab>> fetchTabs(AccountService& account);
// POST /v1/client/tabs/<id>/<action> without a body; the data is ignored.
QFuture<void> sendTabAction(AccountService& account, const QString& tabId, CloudTabAction action);
// DELETE /v1/client/tabs/<id>.
QFuture<void> deleteTab(AccountService& account, const QString& tabId);

} // namespace zrv::app

// Screens close with a tab as their result.
Q_DECLARE_METATYPE(zrv::app::CloudTab)
