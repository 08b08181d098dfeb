// app/cloud tab forms: the rules and the service calls of the four tab
// forms — a new tab, a tab's settings, a clone and the restart schedule.
// The screens read and build these; everything that decides what is sent
// lives here. Qt thread only.
#pragma once

#include "app/cloud/cloud_tab.h"
#include "app/cloud/game_catalog.h"
#include "app/service/account_exception.h"

#include <QFuture>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace zrv::app {

class AccountService;

inline constexpr int NEW_TAB_MAX_SIDE = 800;
inline constexpr int LOWEST_MIN_SIDE = 96;

// 330 × 350, lowered to a smaller maximum but never below 96.
QSize minTabSize(std::optional<QSize> maximum = std::nullopt);

// ---- new tab

// The chosen version's default screen (else the minimum), clamped to the
// minimum and 800 on each side.
QSize suggestedTabSize(const std::optional<CatalogGame>& version);
// The new-tab screen's size check of the two texts, first match wins.
std::optional<QString> newTabSizeError(const QString& width, const QString& height);

// The size fields of the new-tab screen: a fill from the version is no
// edit of the user's, and does nothing once the user typed unless forced.
struct NewTabSizes {
    QString width;
    QString height;
    bool touched = false;

    void fillFrom(const std::optional<CatalogGame>& version, bool force = false);
    void edited() { touched = true; }
};

// POST /v1/client/tabs {gameId, name (trimmed, or null), screenWidth,
// screenHeight}; the created tab, else BAD_RESPONSE.
QFuture<CloudTab> createTab(AccountService& account, const QString& gameId, const QString& name, int width, int height);

// ---- tab settings

// The width or height text does not read as the tab's own size.
bool sizeChanged(const CloudTab& tab, const QString& width, const QString& height);
// None for an unchanged size, whatever it is; no maximum here.
std::optional<QString> tabSettingsError(const CloudTab& tab, const QString& width, const QString& height);
// The versions the settings screen lists: the tab's current game first
// ("Bản Đang Dùng" when unnamed) when no offered version is it.
std::vector<CatalogGame> settingsVersionList(const CloudTab& tab, const std::vector<CatalogGame>& offered);
// The offered version chosen in place of the tab's game, or none.
std::optional<CatalogGame> changedVersion(
    const CloudTab& tab, const std::vector<CatalogGame>& offered, const std::optional<QString>& selectedId);
// The game data can be carried over: both MIDlet names known and different.
bool carryApplies(const CloudTab& tab, const std::optional<CatalogGame>& changed);

struct TabUpdate {
    QString name;
    std::optional<QSize> size;     // only when changed
    std::optional<QString> gameId; // only when another version was chosen
    bool carryRms = false;         // sent (as true) only with a gameId
};
// PATCH /v1/client/tabs/<id>: name always, then the sizes, gameId and
// carryRms true only when given.
QFuture<CloudTab> updateTab(AccountService& account, const QString& tabId, const TabUpdate& update);

// "Rộng: ", "Cao: ", "Tên: " of the field details joined by " · ", else
// the message; capitalised.
QString fieldErrorsText(const AccountException& error);

// ---- clone and schedule

// The copy's proposed name: the trimmed name + " 2", or empty.
QString cloneName(const CloudTab& source);
// POST /v1/client/tabs/<id>/clone {name or null, enabled}.
QFuture<CloudTab> cloneTab(AccountService& account, const QString& sourceId, bool enabled, const QString& name);
// PUT /v1/client/tabs/<id>/restart-schedule {slots: [...]}, the whole list.
QFuture<void> saveRestartSchedule(AccountService& account, const QString& tabId, const std::vector<RestartRule>& schedule);

} // namespace zrv::app
