// app/play game window menu: the play screen's menus outside its toolbar.
// The title-bar menus "File" and "Cấu Hình" of a separate game window, as
// descriptions the title bar draws, and the small
// actions they run that need no play screen to decide: which recent games to
// list, what a change of the game's settings asks of the running session,
// the always-on-top switch. Qt thread only.
#pragma once

#include "app/core/menu_model.h"
#include "app/library/game_record.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace zrv::app {

inline constexpr int MAX_RECENT_GAMES = 8;

struct RecentGame {
    QString id;
    QString name;
};

// The other games of the library that were played, most recent first, at
// most eight.
std::vector<RecentGame> recentGames(const QList<GameRecord>& library, const QString& thisGameId);

// What a change of the game's settings asks of its play screen: a restart
// when the size mode, the size or the frame rate changed (with the new
// explicit size when the size mode or the size did), else a new automatic
// size when only its base changed in automatic mode.
struct GameSettingsEffect {
    bool restart = false;
    bool explicitSizeChanged = false;
    std::optional<QSize> explicitSize; // the game's own size, none: automatic
    bool applyAutoSize = false;
};
GameSettingsEffect gameSettingsEffect(const GameSettings& before, const GameSettings& after);

// Flips the always-on-top flag and tells the window (setTopmost).
bool toggleTopmost(bool alwaysOnTop);

class AccountService;
// "Mở Website": the service's web site at "/", signed in when the account
// is (account may be null); when no browser opens, the toast says the link
// was copied.
void openServiceWebsite(AccountService* account, QWidget* context);

struct GameWindowMenuState {
    std::vector<RecentGame> recent;
    bool alwaysOnTop = false;
    bool autoSleep = true;
    bool keypadShown = true;
};

// Every entry's action; an empty one leaves its entry doing nothing. The
// two submenus come built ("Phóng To" and "Cỡ Màn Game").
struct GameWindowMenuActions {
    std::function<void()> openJar;
    std::function<void(const QString& gameId)> openRecent;
    std::function<void()> restart;
    std::function<void()> openWebsite;
    std::function<void()> closeFile;
    SubMenu zoomMenu { QStringLiteral("Phóng To"), MenuIcon::zoomIn, {} };
    SubMenu screenSizeMenu { QStringLiteral("Cỡ Màn Game"), MenuIcon::aspectRatio, {} };
    std::function<void()> rotate;
    std::function<void()> toggleTopmost;
    std::function<void()> toggleAutoSleep;
    std::function<void()> toggleKeypad;
    std::function<void()> openGameSettings;
    std::function<void()> openKeypadSettings;
    std::function<void()> openKeyMapping;
    std::function<void()> arrangeKeypad;
};

// "File" and "Cấu Hình" of a separate game window's title bar.
std::vector<TitleMenu> gameWindowMenus(const GameWindowMenuState& state, const GameWindowMenuActions& actions);

} // namespace zrv::app
