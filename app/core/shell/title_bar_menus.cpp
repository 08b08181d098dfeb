// app/core shell title bar menus: what the main window's title bar offers,
// built afresh from the stores at every rebuild: the file menu (open, the
// recent and running games, close), the configuration menu (look, zoom,
// screen size, the play screen's entries from the menu-action registry) and
// the sign-in action.
#include "app/core/shell/title_bar_menus.h"

#include "app/core/appcore/app_core.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/build_settings.h"
#include "app/core/game_windows.h"
#include "app/core/shell/main_shell.h"
#include "app/core/shell/screen_size_menu.h"
#include "app/core/shell/title_bar.h"
#include "app/core/text_format.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/core/views/ui_zoom.h"
#include "app/core/window_sizing.h"
#include "app/service/web_links.h"

#include <QPointer>
#include <QTimer>

namespace zrv::app::shell {

using views::AppIcon;
using views::ipx;
using views::px;

namespace {

// Both optional fields of MenuEntry stay unset here. A null action is used for the placeholder
// rows that only tell that a list is empty.
MenuEntry entry(const char* label, MenuIcon icon, std::function<void()> action)
{
    return MenuEntry { QString::fromUtf8(label), std::nullopt, icon, std::move(action), std::nullopt };
}

// The menu row holds just an id from the time the menu was built, so the game is looked up again
// at the click. If the library no longer has it, nothing happens.
void openGameRoute(MainShell& shell, const QString& gameId)
{
    if (!shell.core().library->findGame(gameId))
        return;
    // The launch slot decides first: false ends the route here, while true, or a slot that is not
    // set, goes on to push the game screen.
    const ScreenSlots& screens = screenSlots();
    if (screens.tryLaunchGame && !screens.tryLaunchGame(shell, gameId))
        return;
    if (views::PageNavigator* navigator = views::PageNavigator::of(&shell))
        navigator->push(views::gameScreenRoute(gameId));
}

// A slot that is set takes over completely, and the steps below it do not run. Otherwise the
// window record decides the way: with one, the game belongs to another process and its window is
// closed; without one, it is stopped by id in this process.
void closeRunningGame(MainShell& shell, const QString& gameId, const std::optional<ProcessRecord>& window)
{
    if (screenSlots().closeRunningGame) {
        screenSlots().closeRunningGame(shell, gameId, window);
        return;
    }
    AppCore& core = shell.core();
    if (window) {
        closeProcessWindow(*window);
        // The other process has just been told to close, so the registrations are read again
        // rather than left as they were before.
        core.coordinator->rescanRegistrations();
    } else {
        core.runningGames->stopGame(gameId);
    }
}

// One row that can be closed. An empty window marks a game from this process's runningGames; a set
// one marks a peer process and tells closeRunningGame which to close.
struct RunningEntry {
    QString gameId;
    QString label;
    std::optional<ProcessRecord> window;
};

// Games of this process come first, then the peers' windows. Ids that the library does not know
// are dropped from both, as there is no name to show. A game found in both sources gives two rows,
// told apart by the suffix on the peer's label.
std::vector<RunningEntry> runningEntries(AppCore& core)
{
    std::vector<RunningEntry> entries;
    for (const QString& id : core.runningGames->gameIds()) {
        if (std::optional<GameRecord> game = core.library->findGame(id))
            entries.push_back({ id, game->name, std::nullopt });
    }
    for (const ProcessRecord& peer : core.coordinator->windowPeers()) {
        // A peer without a window value shows no game; where the value is set, it is the game's
        // id.
        if (!peer.window)
            continue;
        if (std::optional<GameRecord> game = core.library->findGame(*peer.window))
            entries.push_back({ *peer.window, game->name + QStringLiteral(" (Cửa Sổ Riêng)"), peer });
    }
    return entries;
}

// Games without a lastPlayedAt are left out first, which is also what lets the sort below
// dereference it without a test.
std::vector<MenuItem> recentGames(AppCore& core, MainShell& shell)
{
    std::vector<GameRecord> played;
    for (const GameRecord& game : core.library->games()) {
        if (game.lastPlayedAt)
            played.push_back(game);
    }
    // Newest first; games with the same instant keep the order the library gave them.
    std::stable_sort(played.begin(), played.end(),
        [](const GameRecord& a, const GameRecord& b) { return a.lastPlayedAt->instant > b.lastPlayedAt->instant; });
    std::vector<MenuItem> entries;
    // The row actions run later, when the shell may already be gone. The QPointer turns null then,
    // so each action can test it.
    QPointer<MainShell> guard(&shell);
    for (const GameRecord& game : played) {
        // Tested before adding, so the list stops at exactly RECENT_GAMES_SHOWN rows. With a limit
        // of 5 and 8 played games, the three oldest are left out.
        if (static_cast<int>(entries.size()) == RECENT_GAMES_SHOWN)
            break;
        // The id is copied into the action because the local list of games is gone by the time of
        // the click.
        entries.push_back(MenuEntry { game.name, std::nullopt, MenuIcon::games, afterMenuClosed(&shell, [guard, id = game.id] {
                                         if (guard)
                                             openGameRoute(*guard, id);
                                     }),
            std::nullopt });
    }
    if (entries.empty())
        entries.push_back(entry("Chưa Mở Game Nào", MenuIcon::none, nullptr));
    return entries;
}

// The shape depends on the count: with one running game the row closes it directly, with two or
// more a submenu has a row for each, and with none the submenu holds a single placeholder without
// an action.
MenuItem closeFileItem(AppCore& core, MainShell& shell)
{
    QPointer<MainShell> guard(&shell);
    // The running entry is captured by value, since the vector it comes from ends with this call.
    auto closer = [&shell, guard](const RunningEntry& running) {
        return afterMenuClosed(&shell, [guard, running] {
            if (guard)
                closeRunningGame(*guard, running.gameId, running.window);
        });
    };
    const std::vector<RunningEntry> running = runningEntries(core);
    if (running.size() == 1)
        return entry("Đóng File", MenuIcon::close, closer(running.front()));
    SubMenu menu { QStringLiteral("Đóng File"), MenuIcon::close, {} };
    for (const RunningEntry& game : running)
        menu.entries.push_back(MenuEntry { game.label, std::nullopt, MenuIcon::power, closer(game), std::nullopt });
    if (running.empty())
        menu.entries.push_back(entry("Không Có Game Đang Chạy", MenuIcon::none, nullptr));
    return menu;
}

void openSiteLink(MainShell& shell, const QString& path)
{
    QPointer<MainShell> guard(&shell);
    // The toast says that the link was copied for pasting into a browser. The callback tests the
    // guard because the shell may be gone when it is called.
    openWebLink(shell.core().account.get(), path, [guard] {
        if (guard)
            views::showToast(guard, QStringLiteral("Đã Chép Link — Dán Vào Trình Duyệt Để Mở"));
    });
}

TitleMenu fileMenu(AppCore& core, MainShell& shell)
{
    QPointer<MainShell> guard(&shell);
    // Wraps an action so that it runs after the menu has closed and only if the shell still
    // exists. The lambdas passed to it below can therefore use their shell reference without a
    // test of their own.
    auto onShell = [&shell, guard](std::function<void(MainShell&)> action) {
        return afterMenuClosed(&shell, [guard, action] {
            if (guard)
                action(*guard);
        });
    };
    TitleMenu menu { QStringLiteral("File"), {} };
    // The slot is looked up at the click, not when the menu is built. Without it the row still
    // does something: it leads to the games tab.
    menu.entries.push_back(entry("Mở File .Jar", MenuIcon::fileOpen, onShell([](MainShell& s) {
        if (screenSlots().importAndOpenJars)
            screenSlots().importAndOpenJars(s);
        else
            s.popToRootAndSelect(HomeTab::games);
    })));
    menu.entries.push_back(SubMenu { QStringLiteral("File Mở Gần Đây"), MenuIcon::history, recentGames(core, shell) });
    menu.entries.push_back(closeFileItem(core, shell));
    menu.entries.push_back(MenuDivider {});
    menu.entries.push_back(entry("Kho Game", MenuIcon::games, onShell([](MainShell& s) { s.popToRootAndSelect(HomeTab::games); })));
    menu.entries.push_back(
        entry("Game Đang Chạy", MenuIcon::playCircle, onShell([](MainShell& s) { s.popToRootAndSelect(HomeTab::running); })));
    menu.entries.push_back(MenuDivider {});
    menu.entries.push_back(entry("Mở Website", MenuIcon::globe, onShell([](MainShell& s) { openSiteLink(s, QStringLiteral("/")); })));
    menu.entries.push_back(
        entry("Liên Hệ Hỗ Trợ", MenuIcon::support, onShell([](MainShell& s) { openSiteLink(s, QStringLiteral("/app/support")); })));
    menu.entries.push_back(entry("Thông Tin", MenuIcon::info, onShell([](MainShell& s) { showAboutBox(&s); })));
    menu.entries.push_back(MenuDivider {});
    menu.entries.push_back(entry("Thoát", MenuIcon::logout, onShell([](MainShell& s) { quitApp(&s); })));
    return menu;
}

TitleMenu configMenu(AppCore& core, MainShell& shell)
{
    QPointer<MainShell> guard(&shell);
    SettingsStore* settings = core.settings.get();
    TitleMenu menu { QStringLiteral("Cấu Hình"), {} };
    menu.entries.push_back(entry("Cài Đặt App", MenuIcon::settings, afterMenuClosed(&shell, [guard] {
        if (guard)
            guard->popToRootAndSelect(HomeTab::settings);
    })));

    menu.entries.push_back(zoomMenu(&shell, *settings));

    const MenuActionRegistry& registry = MenuActionRegistry::instance();
    // A screen size menu in the registry replaces the session's own, so exactly one of the two is
    // shown.
    if (registry.screenSizeMenu())
        menu.entries.push_back(*registry.screenSizeMenu());
    else
        menu.entries.push_back(sessionScreenSizeMenu(shell, *settings));

    // The row is present even without a key mapping screen; the slot is tested at the click, and
    // without one nothing happens.
    menu.entries.push_back(entry("Gán Phím…", MenuIcon::keyboard, afterMenuClosed(&shell, [guard] {
        if (!guard || !screenSlots().keyMappingScreen)
            return;
        if (views::PageNavigator* navigator = views::PageNavigator::of(guard))
            navigator->push(screenSlots().keyMappingScreen(guard->core()));
    })));

    SubMenu look { QStringLiteral("Giao Diện"), MenuIcon::darkMode, {} };
    // The mode is read once for all three rows, so one row at most carries the tick. With the
    // light mode stored, just "Sáng" is ticked.
    const ThemeMode mode = settings->settings().themeMode;
    const std::pair<ThemeMode, const char*> modes[] = { { ThemeMode::system, "Theo Máy" }, { ThemeMode::light, "Sáng" },
        { ThemeMode::dark, "Tối" } };
    // A copy, not a structured binding: clang 14 cannot capture those.
    for (const auto& entry : modes) {
        const ThemeMode value = entry.first;
        look.entries.push_back(checkEntry(QString::fromUtf8(entry.second), mode == value, afterMenuClosed(&shell, [settings, value] { settings->setThemeMode(value); })));
    }
    menu.entries.push_back(look);

    // The value seen while building is captured, so a click sets the opposite of the tick on
    // display: a ticked row stores false.
    const bool stats = settings->settings().showStats;
    menu.entries.push_back(checkEntry(QStringLiteral("Hiện Thông Số FPS"), stats, afterMenuClosed(&shell, [settings, stats] { settings->setShowStats(!stats); })));
    // An autoSleep that was never set counts as on. The row is then ticked, and its first click
    // stores false.
    const bool sleep = settings->settings().autoSleep.value_or(true);
    menu.entries.push_back(checkEntry(QStringLiteral("Chế Độ Tự Ngủ"), sleep, afterMenuClosed(&shell, [settings, sleep] { settings->setAutoSleep(!sleep); })));

    // These rows depend on the registry holding a game state. Without one the divider is left out
    // too, so the menu does not end in an empty section.
    if (const std::optional<GameMenuState>& game = registry.gameMenu()) {
        menu.entries.push_back(MenuDivider {});
        menu.entries.push_back(checkEntry(QStringLiteral("Hiện Bàn Phím"), game->keypadShown, afterMenuClosed(&shell, game->toggleKeypad)));
        menu.entries.push_back(entry("Xoay Dọc / Ngang", MenuIcon::rotate, afterMenuClosed(&shell, game->rotate)));
    }
    return menu;
}

} // namespace

std::vector<TitleMenu> titleMenus(AppCore& core, MainShell* shell)
{
    // The builders below take the shell by reference, so a null pointer has to stop here.
    if (!shell)
        return {};
    return { fileMenu(core, *shell), configMenu(core, *shell) };
}

std::vector<MenuEntry> titleActions(AppCore& core, MainShell* shell)
{
    if (core.account->isSignedIn())
        return {};
    // Unlike in titleMenus, a null shell still gives the entry; its action then finds the guard
    // null and does nothing.
    QPointer<MainShell> guard(shell);
    // This action runs directly, without afterMenuClosed, as it sits beside the menus and not
    // inside one. Without a login screen it falls back to the account tab.
    return { entry("Đăng Nhập", MenuIcon::login, [guard] {
        if (guard && screenSlots().loginScreen)
            guard->openAccountTab(screenSlots().loginScreen(*guard->core().account));
        else if (guard)
            guard->popToRootAndSelect(HomeTab::account);
    }) };
}

} // namespace zrv::app::shell
