// app/core appcore shell pages: the shell's screen slots, through which each
// area hands the shell its screens and through which an area's screen opens
// another area's (no area's screens include another's). They sit below the
// areas' screens so that every area can reach them; the UI library's entry
// fills them at start and the shell builds what is installed. A slot left
// empty gets a plain placeholder, so every page exists from the start.
#pragma once

#include "app/core/process_record.h"
#include "app/core/task.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace zrv::app {
class AccountService;
struct AppCore;
}

namespace zrv::app::views {
class ImageCache;
}

namespace zrv::app::shell {

class MainShell;

// What a home page is built with. The shell owns the page; a page that
// wants to know whether it is shown follows MainShell::tabChanged.
struct HomePageContext {
    AppCore& core;
    MainShell& shell;
};

using HomePageFactory = std::function<QWidget*(const HomePageContext&)>;
using ScreenFactory = std::function<QWidget*(AppCore&)>;

struct ScreenSlots {
    // The five home pages.
    HomePageFactory libraryHome; // "games"
    HomePageFactory cloudTabs; // "hosting"
    HomePageFactory runningGames; // "running"
    HomePageFactory accountTab; // first page of the account page's navigator
    HomePageFactory settings; // "settings"

    // Pages pushed by the shell and its menus.
    // The sign-in screen, also opened by other areas' screens.
    std::function<QWidget*(AccountService&)> loginScreen;
    ScreenFactory notificationsScreen;
    ScreenFactory keyMappingScreen;
    // The keypad defaults of new games (opened from the settings page).
    ScreenFactory keypadSettingsScreen;
    // The settings page of one library game (pushed from its card).
    std::function<QWidget*(AppCore&, const QString& gameId)> gameSettingsScreen;
    // The play screen of a game-window process (its separate-window form).
    std::function<QWidget*(AppCore&, const QString& gameId)> gameWindowScreen;
    // The status strip below the main window's page.
    std::function<QWidget*(AppCore&)> statusStrip;

    // Actions of other areas the shell and its menus call.
    std::function<void(MainShell&)> importAndOpenJars;
    std::function<QFuture<void>(MainShell&, const QString& path, bool separateWindow)> addAndOpen;
    std::function<void(MainShell&, const QString& gameId)> showGameScreen;
    // Answers false when another window already shows the game (it is
    // brought forward) or the game may not start here.
    std::function<bool(MainShell&, const QString& gameId)> tryLaunchGame;
    std::function<void(MainShell&, const QString& gameId, const std::optional<ProcessRecord>& window)> closeRunningGame;
    std::function<void(MainShell&)> showSessionReplacedDialog;
    std::function<void(MainShell&)> promptSelfUpdate;
    std::function<void(MainShell&)> showAccountSyncResult;
    // Deletes every library game with its .jar and save data.
    std::function<QFuture<void>(AppCore&)> clearLibrary;
    // The service image cache (community logos); none shows the placeholders.
    views::ImageCache* imageCache = nullptr;
};

// The process's slots (Qt thread). Filled before the root is built.
ScreenSlots& screenSlots();

} // namespace zrv::app::shell
