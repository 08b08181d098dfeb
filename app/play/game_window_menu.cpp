// app/play game window menu: see game_window_menu.h.
#include "app/play/game_window_menu.h"

#include "app/core/views/toast.h"
#include "app/core/window_channel.h"
#include "app/service/web_links.h"

#include <QPointer>

#include <algorithm>

namespace zrv::app {

namespace {

// Builds the two title-bar menus of a separate game window as plain data and holds the small
// decisions behind them. gameWindowMenus combines the current state (recent games, check marks)
// with the caller's actions, which are copied into the entries, so a changed state shows only
// after building again. The other functions stand alone: they pick the recent games, compare two
// versions of the settings, flip always-on-top and open the web site.
MenuEntry item(const QString& label, MenuIcon icon, const std::function<void()>& action)
{
    return MenuEntry { label, std::nullopt, icon, action, std::nullopt };
}

MenuEntry check(const QString& label, bool checked, const std::function<void()>& action)
{
    // The last field is what separates a check entry from a plain one: false still means a check
    // entry, merely unticked, while item leaves it empty.
    return MenuEntry { label, std::nullopt, MenuIcon::none, action, checked };
}

TitleMenu fileMenu(const GameWindowMenuState& state, const GameWindowMenuActions& actions)
{
    TitleMenu file { QStringLiteral("File"), {} };
    file.entries.push_back(item(QStringLiteral("Mở File .Jar"), MenuIcon::fileOpen, actions.openJar));
    SubMenu recent { QStringLiteral("File Mở Gần Đây"), MenuIcon::history, {} };
    for (const RecentGame& game : state.recent) {
        // The handler and the id are copied into the entry, which can outlive both arguments. The
        // wrapper is itself never empty, so it has to test the handler before calling it.
        auto open = actions.openRecent;
        recent.entries.push_back(item(game.name, MenuIcon::games, [open, id = game.id] {
            if (open)
                open(id);
        }));
    }
    // Without this entry the submenu would be empty; its null action makes it a plain notice.
    if (state.recent.empty())
        recent.entries.push_back(item(QStringLiteral("Chưa Mở Game Khác"), MenuIcon::none, nullptr));
    file.entries.emplace_back(std::in_place_type<SubMenu>, std::move(recent));
    file.entries.push_back(item(QStringLiteral("Khởi Động Lại"), MenuIcon::restart, actions.restart));
    file.entries.push_back(item(QStringLiteral("Mở Website"), MenuIcon::globe, actions.openWebsite));
    file.entries.emplace_back(std::in_place_type<MenuDivider>);
    file.entries.push_back(item(QStringLiteral("Đóng File"), MenuIcon::close, actions.closeFile));
    return file;
}

TitleMenu settingsMenu(const GameWindowMenuState& state, const GameWindowMenuActions& actions)
{
    TitleMenu settings { QStringLiteral("Cấu Hình"), {} };
    // Both submenus are taken as the caller built them; without a caller's version they are the
    // titled but empty defaults.
    settings.entries.push_back(actions.zoomMenu);
    settings.entries.push_back(actions.screenSizeMenu);
    settings.entries.push_back(item(QStringLiteral("Xoay Dọc / Ngang"), MenuIcon::rotate, actions.rotate));
    settings.entries.push_back(check(QStringLiteral("Luôn Trên Cùng"), state.alwaysOnTop, actions.toggleTopmost));
    settings.entries.push_back(check(QStringLiteral("Chế Độ Tự Ngủ"), state.autoSleep, actions.toggleAutoSleep));
    settings.entries.push_back(check(QStringLiteral("Hiện Bàn Phím"), state.keypadShown, actions.toggleKeypad));
    settings.entries.emplace_back(std::in_place_type<MenuDivider>);
    settings.entries.push_back(item(QStringLiteral("Cài Đặt Game"), MenuIcon::tune, actions.openGameSettings));
    settings.entries.push_back(item(QStringLiteral("Cài Đặt Bàn Phím"), MenuIcon::keyboard, actions.openKeypadSettings));
    // The icon font has no outlined keyboard: the same glyph.
    settings.entries.push_back(item(QStringLiteral("Gán Phím…"), MenuIcon::keyboard, actions.openKeyMapping));
    settings.entries.push_back(item(QStringLiteral("Sắp Xếp Bàn Phím"), MenuIcon::move, actions.arrangeKeypad));
    return settings;
}

} // namespace

std::vector<RecentGame> recentGames(const QList<GameRecord>& library, const QString& thisGameId)
{
    // Pointers into library avoid copying whole records for the sort; they stay valid because the
    // list is not changed during the call.
    std::vector<const GameRecord*> played;
    // Games never played are left out here, which is also what lets the sort read lastPlayedAt
    // without a check.
    for (const GameRecord& game : library)
        if (game.id != thisGameId && game.lastPlayedAt)
            played.push_back(&game);
    // Stable, so games played at the same moment keep their library order.
    std::stable_sort(played.begin(), played.end(),
        [](const GameRecord* a, const GameRecord* b) { return *b->lastPlayedAt < *a->lastPlayedAt; });
    std::vector<RecentGame> recent;
    for (const GameRecord* game : played) {
        if (recent.size() == MAX_RECENT_GAMES)
            break;
        recent.push_back({ game->id, game->name });
    }
    return recent;
}

GameSettingsEffect gameSettingsEffect(const GameSettings& before, const GameSettings& after)
{
    GameSettingsEffect effect;
    // Width and height count even in automatic mode: going from 240 × 320 to 240 × 400 with
    // autoSize on both times still asks for a restart, with explicitSize left empty.
    const bool sizeChanged = before.autoSize != after.autoSize || before.width != after.width || before.height != after.height;
    if (sizeChanged || before.fps != after.fps) {
        effect.restart = true;
        if (sizeChanged) {
            // Set apart from explicitSize so the caller can tell "now automatic" (true, no size)
            // from "size untouched" (false). A frame rate going from 30 to 60 alone sets only
            // restart.
            effect.explicitSizeChanged = true;
            if (!after.autoSize)
                effect.explicitSize = QSize(after.width, after.height);
        }
    } else if (after.autoSize && before.autoBase != after.autoBase) {
        // Reached only when no restart is due; a new base that comes together with a new frame
        // rate is reported as a restart alone.
        effect.applyAutoSize = true;
    }
    return effect;
}

bool toggleTopmost(bool alwaysOnTop)
{
    // Nothing is stored here: the caller must keep the returned value and pass it in next time, or
    // the switch would not flip back.
    const bool flipped = !alwaysOnTop;
    invokeWindow(QStringLiteral("setTopmost"), flipped);
    return flipped;
}

void openServiceWebsite(AccountService* account, QWidget* context)
{
    // The callback may run after the widget is gone; the toast is then left out.
    QPointer<QWidget> where(context);
    openWebLink(account, QStringLiteral("/"), [where] {
        if (where)
            views::showToast(where, QStringLiteral("Đã Chép Link — Dán Vào Trình Duyệt Để Mở"), views::TOAST_MS, ToastType::info);
    });
}

std::vector<TitleMenu> gameWindowMenus(const GameWindowMenuState& state, const GameWindowMenuActions& actions)
{
    return { fileMenu(state, actions), settingsMenu(state, actions) };
}

} // namespace zrv::app
