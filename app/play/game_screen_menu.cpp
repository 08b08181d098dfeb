// app/play game screen menu: see game_screen_menu.h.
#include "app/play/game_screen_menu.h"

#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/log.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/core/views/ui_zoom.h"
#include "app/library/jar_import.h"
#include "app/library/jar_inspection.h"
#include "app/core/views/file_picker.h"
#include "app/play/game_ended_view.h"
#include "app/play/game_screen.h"
#include "app/play/game_screen_keypad.h"
#include "app/play/game_screen_sizing.h"
#include "app/play/game_settings_screen.h"
#include "app/play/game_toolbar.h"
#include "app/play/game_window_menu.h"
#include "app/play/key_mapping_screen.h"
#include "app/play/keypad_settings_screen.h"
#include "app/play/multi_game_view.h"
#include "app/play/screen_size_menu.h"
#include "app/core/window_sizing.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace zrv::app {

namespace {

// Pushes a page over the play screen and gives the keyboard back to the
// game once it closed. A separate window's play screen sits in the
// window's own navigator, like the main window's.
QFuture<void> pushPage(GameScreen& screen, QWidget* page, std::function<void(GameScreen&)> afterwards = {})
{
    // The page needs the navigator that the screen sits in. The future returned below finishes
    // only after the page has closed, so callers can wait for the whole visit to the page.
    views::PageNavigator* navigator = views::PageNavigator::of(&screen);
    if (!navigator) {
        // No navigator takes over the page here, so it has to be deleted by hand. The afterwards
        // step is skipped in this case, because no settings could have been changed on a page that
        // never showed.
        delete page;
        screen.setFocus();
        return readyTask();
    }
    // The page can stay open for any length of time and the screen may be destroyed meanwhile, so
    // the continuation tests this pointer before it touches the screen.
    QPointer<GameScreen> guard(&screen);
    return navigator->push(page).then(continuationContext(), boundTo(&screen, [guard, afterwards](const QVariant&) {
        if (!guard)
            return;
        // The afterwards step comes before the focus: it may rebuild the screen or reload the
        // game, and the keyboard should go to the screen as the last thing.
        if (afterwards)
            afterwards(*guard);
        guard->setFocus();
    }));
}

} // namespace

// Cases that break share the setFocus() at the end, while cases that return leave the focus to the
// function they call. A new case has to pick one of the two, or the game stops getting keys once
// the menu was used.
void onMenu(GameScreen& screen, GameMenu action)
{
    switch (action) {
    case GameMenu::keypad:
        screen.keypad().toggleKeypadPanel();
        return;
    case GameMenu::keypadSettings:
        // Returns instead of breaking, because pushPage() gives the focus back when the page
        // closes. Taking it here would pull the keyboard away from the page that was just opened.
        openKeypadSettings(screen);
        return;
    case GameMenu::arrangeKeypad:
        screen.keypad().enterKeypadArranging();
        break;
    case GameMenu::settings:
        openGameSettings(screen);
        return;
    case GameMenu::restart:
        screen.restartGame();
        break;
    case GameMenu::exit:
        // The view is being closed, so the focus is not asked back for it.
        screen.closeGameView();
        return;
    case GameMenu::rotate:
        screen.sizing().rotateScreen();
        break;
    case GameMenu::topmost:
        toggleWindowTopmost(screen);
        return;
    // These two entries start nothing here and only hand the keyboard back to the game.
    case GameMenu::typingHint:
    case GameMenu::close:
        break;
    }
    screen.setFocus();
}

QFuture<void> openGameSettings(GameScreen& screen)
{
    AppCore* core = screen.core();
    if (!core)
        return readyTask();
    // A copy of the record from before the page opens. The page changes the stored settings, so
    // this is the only way to tell afterwards what changed.
    const std::optional<GameRecord> before = screen.record();
    auto* page = new GameSettingsScreen(*core->settings, *core->library, *core->runningGames, screen.gameId());
    return pushPage(screen, page, [before](GameScreen& shown) {
        // Read again after the page closed, to get the settings as they are now. If either record
        // is missing there is nothing to compare, and the screen is neither rebuilt nor restarted.
        const std::optional<GameRecord> after = shown.record();
        if (!before || !after)
            return;
        shown.rebuild();
        // The explicit size is read from the settings each time, so the new
        // fixed size (or the automatic one) holds from here.
        const GameSettingsEffect effect = gameSettingsEffect(before->settings, after->settings);
        // At most one of the two runs. A restart takes precedence, and the automatic size is
        // applied to the running session only when no restart is due.
        if (effect.restart)
            shown.reloadGame();
        else if (effect.applyAutoSize)
            shown.sizing().applyAutoSize();
    });
}

QFuture<void> openKeypadSettings(GameScreen& screen)
{
    AppCore* core = screen.core();
    if (!core)
        return readyTask();
    // No afterwards step is passed: closing this page gives back the focus and does nothing more
    // to the running game.
    return pushPage(screen, new KeypadSettingsScreen(*core->settings, *core->library, screen.gameId()));
}

QFuture<void> openKeyMapping(GameScreen& screen)
{
    AppCore* core = screen.core();
    if (!core)
        return readyTask();
    // Unlike the other two pages this one gets no game id, only the application's settings.
    return pushPage(screen, new KeyMappingScreen(*core->settings));
}

QFuture<void> openJarInNewWindow(GameScreen& screen)
{
    AppCore* core = screen.core();
    if (!core)
        return readyTask();
    // The picker, the import and the new window each finish later. The steps are chained with
    // unwrap(), so the returned future covers them all, and the guard is tested again wherever the
    // screen itself is used.
    QPointer<GameScreen> guard(&screen);
    return pickJarFiles(&screen, false)
        .then(continuationContext(), boundTo(&screen, [guard, core](const QList<PickedFile>& picked) {
            // A cancelled picker gives an empty list. That ends this step normally, so the last
            // step of the chain still returns the focus.
            if (!guard || picked.isEmpty())
                return readyTask();
            // The desktop's picker always names the file's path.
            const PickedFile& file = picked.first();
            if (!file.path)
                return readyTask();
            // The import has to finish first, because the new window is opened with the id and
            // name of the record it yields.
            return addJarToLibrary(*core->library, *core->engine, JarSource { file.fileName, file.path, std::nullopt })
                .then(continuationContext(), boundTo(guard.data(), [core](const GameRecord& game) {
                    // The bool result is dropped to make this a QFuture<void>, like the early
                    // returns above.
                    return openGameWindow(*core->coordinator, game.id, game.name).then(QtFuture::Launch::Sync, [](bool) {});
                }))
                .unwrap()
                .onFailed(continuationContext(), boundTo(guard.data(), [guard](const JarFormatError& error) {
                    // A file that is not a usable jar ends as an error toast, and the chain then
                    // goes on as after a success. Only JarFormatError is turned into a toast; any
                    // other exception stays in the returned future.
                    if (guard)
                        views::showToast(guard, QString::fromUtf8(error.what()), views::TOAST_MS, ToastType::error);
                }));
        }))
        .unwrap()
        .then(continuationContext(), boundTo(&screen, [guard] {
            // Reached after a cancelled picker, an opened window and a reported JarFormatError
            // alike.
            if (guard)
                guard->setFocus();
        }));
}

QFuture<void> openRecentFromGameWindow(GameScreen& screen, const QString& gameId)
{
    AppCore* core = screen.core();
    if (!core)
        return readyTask();
    // Asked before the library, so a game that already runs in another process is brought forward
    // instead of being opened a second time.
    if (const std::optional<ProcessRecord> peer = core->coordinator->peerRunningGame(gameId))
        return focusProcessWindow(*peer);
    // The id comes from a menu built earlier. If the library no longer knows the game, nothing is
    // opened.
    const std::optional<GameRecord> game = core->library->findGame(gameId);
    if (!game)
        return readyTask();
    return openGameWindow(*core->coordinator, game->id, game->name).then(QtFuture::Launch::Sync, [](bool) {});
}

void toggleAutoSleep(GameScreen& screen)
{
    AppCore* core = screen.core();
    if (!core)
        return;
    // A value that was never stored counts as on, so the first toggle stores false.
    // gameWindowMenus() and autoSleepOn() use the same default, and the three have to agree or the
    // menu would show the wrong state.
    core->settings->setAutoSleep(!core->settings->settings().autoSleep.value_or(true));
    // Starts or cancels the idle time for the new value.
    screen.noteActivity();
    screen.rebuild();
    screen.setFocus();
}

void toggleWindowTopmost(GameScreen& screen)
{
    // The window's title bar follows the window state.
    if (AppCore* core = screen.core())
        core->window->setAlwaysOnTop(toggleTopmost(core->window->alwaysOnTop()));
    screen.setFocus();
}

QWidget* buildGameScreenToolbar(GameScreen& screen)
{
    GameScreenKeypad& keypad = screen.keypad();
    // A separate window has a bar only while its keys are being arranged, since the bar then
    // carries the cancel, save and template actions.
    if (screen.isStandalone() && !keypad.isArranging())
        return nullptr;
    QPointer<GameScreen> guard(&screen);
    // Turns an action on the screen into a callback without parameters that does nothing once the
    // screen is gone. The toolbar's callbacks go through it so that none of them holds a bare
    // reference.
    auto run = [guard](auto action) {
        return [guard, action] {
            if (guard)
                action(*guard);
        };
    };
    GameToolbarConfig config;
    config.keypadShown = keypad.panelShows();
    // Back closes the picker first; otherwise it is the screen's own way
    // out, which stops a game that finished or failed instead of leaving it
    // listed as running.
    config.onBack = run([](GameScreen& shown) {
        if (shown.isPicking())
            shown.hideGamePicker();
        else
            leaveGameScreen(shown);
    });
    // Written out because the callback takes the chosen menu entry, while run() makes only
    // callbacks without parameters.
    config.onMenu = [guard](GameMenu action) {
        if (guard)
            onMenu(*guard, action);
    };
    // Arranging is tested first, so its three actions replace the tabs in the main window as well.
    if (keypad.isArranging()) {
        config.arranging = ArrangingActions {
            run([](GameScreen& shown) { shown.keypad().leaveKeypadArranging(); }),
            run([](GameScreen& shown) { shown.keypad().saveKeypadLayout(); }),
            run([](GameScreen& shown) { shown.keypad().saveKeypadAsTemplate(); }),
        };
    } else if (!screen.isStandalone() && screen.core()) {
        // The main window's bar holds the running games' tabs.
        config.tabs = new MultiGameView(*screen.core(), multiGameConfig(screen));
    } else {
        // A separate window plays one game: its name stands there.
        const std::optional<GameRecord> game = screen.record();
        auto* name = views::themedLabel(game ? game->name : QString(), views::appFont(15, 700), views::currentTheme().text);
        name->setObjectName(QStringLiteral("gameToolbarName"));
        config.tabs = name;
    }
    auto* toolbar = new GameToolbar(std::move(config));
    toolbar->setObjectName(QStringLiteral("gameToolbar"));
    return toolbar;
}

void publishGameMenuItems(GameScreen& screen)
{
    // The registry is shared by the whole process. Only the main window's current play screen may
    // write to it, otherwise another screen would put its own actions behind the menu bar's items.
    if (screen.isStandalone() || GameScreen::mainGameScreen(&screen) != &screen)
        return;
    QPointer<GameScreen> guard(&screen);
    // The keypad state is read once, at this call, so a later change reaches the menu bar only by
    // publishing again. The two callbacks look at the live screen each time.
    MenuActionRegistry::instance().setGameMenu(GameMenuState {
        screen.isKeypadShown(),
        [guard] {
            if (guard)
                guard->keypad().toggleKeypadPanel();
        },
        [guard] {
            if (guard)
                guard->sizing().rotateScreen();
        },
    });
}

std::vector<TitleMenu> gameWindowMenus(GameScreen& screen)
{
    AppCore* core = screen.core();
    if (!core)
        return {};
    QPointer<GameScreen> guard(&screen);
    // Each action runs once its menu has closed: it may rebuild the bar the
    // menu hangs from.
    auto later = [guard](std::function<void(GameScreen&)> action) {
        // Two steps: the menu calls the outer function, which only queues the inner one on the
        // event loop with a delay of 0. The screen is the timer's context and is tested again when
        // it fires, as it may go in between.
        return [guard, action] {
            QTimer::singleShot(0, guard, [guard, action] {
                if (guard)
                    action(*guard);
            });
        };
    };
    GameWindowMenuState state;
    // The state is a snapshot for this one build of the menus. After a change such as another
    // topmost or sleep setting they have to be built again to show it.
    state.recent = recentGames(core->library->games(), screen.gameId());
    state.alwaysOnTop = core->window->alwaysOnTop();
    state.autoSleep = core->settings->settings().autoSleep.value_or(true);
    state.keypadShown = screen.isKeypadShown();
    GameWindowMenuActions actions;
    actions.openJar = later([](GameScreen& shown) { openJarInNewWindow(shown); });
    // The id is known only at the click, so later() is called there and its result is run at once
    // by the trailing parentheses. The id is captured by value because the action runs after this
    // callback has returned.
    actions.openRecent = [later](const QString& id) {
        later([id](GameScreen& shown) { openRecentFromGameWindow(shown, id); })();
    };
    actions.restart = later([](GameScreen& shown) { onMenu(shown, GameMenu::restart); });
    // Does not go through onMenu() or pushPage(), so it has to give the focus back itself.
    actions.openWebsite = later([core](GameScreen& shown) {
        openServiceWebsite(core->account.get(), &shown);
        shown.setFocus();
    });
    actions.closeFile = later([](GameScreen& shown) { shown.closeGameView(); });
    actions.zoomMenu = shell::zoomMenu(&screen, *core->settings);
    // The size that was asked for and the size the game has now are passed separately, as they can
    // differ. An empty current size is passed as no size at all.
    actions.screenSizeMenu = screenSizeSubMenu(&screen, [guard](std::optional<QSize> size) {
        if (guard)
            guard->sizing().applyScreenSize(size);
    }, screen.sizing().desiredScreenSize(),
        screen.currentSize().isEmpty() ? std::nullopt : std::optional<QSize>(screen.currentSize()));
    actions.rotate = later([](GameScreen& shown) { onMenu(shown, GameMenu::rotate); });
    actions.toggleTopmost = later([](GameScreen& shown) { toggleWindowTopmost(shown); });
    actions.toggleAutoSleep = later([](GameScreen& shown) { toggleAutoSleep(shown); });
    actions.toggleKeypad = later([](GameScreen& shown) { onMenu(shown, GameMenu::keypad); });
    actions.openGameSettings = later([](GameScreen& shown) { openGameSettings(shown); });
    actions.openKeypadSettings = later([](GameScreen& shown) { openKeypadSettings(shown); });
    actions.openKeyMapping = later([](GameScreen& shown) { openKeyMapping(shown); });
    actions.arrangeKeypad = later([](GameScreen& shown) { onMenu(shown, GameMenu::arrangeKeypad); });
    // Calls the overload that takes a state and actions, not this function again.
    return zrv::app::gameWindowMenus(state, actions);
}

} // namespace zrv::app
