// app/library library screens.
#include "app/core/shell/library_screens.h"

#include "app/account/login_screen.h"
#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/shell/main_shell.h"
#include "app/core/views/account_page.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/window_channel.h"
#include "app/library/account_games_bar.h"
#include "app/core/shell/running_game_actions.h"
#include "app/play/game_navigation.h"
#include "app/play/game_window.h"
#include "app/play/running_games_page.h"

#include <QVBoxLayout>

namespace zrv::app {

namespace {

// Until the per-game settings page exists: a page naming it, with a way back.
QWidget* gameSettingsPlaceholder()
{
    const QString title = QStringLiteral("Cài Đặt Game");
    auto* page = new views::AccountPage(title);
    page->content()->addWidget(new views::EmptyState(AppIcon::tune, title, QStringLiteral("Trang Này Sắp Có")));
    return page;
}

// Pushes a settings page for the game onto the navigator around the shell, and does nothing when
// the shell sits in none. The page slot may be empty, or its factory may answer null; both cases
// end in the placeholder, so a page is pushed either way.
void openGameSettings(shell::MainShell& shell, const QString& gameId)
{
    views::PageNavigator* navigator = views::PageNavigator::of(&shell);
    if (!navigator)
        return;
    const auto& factory = shell::screenSlots().gameSettingsScreen;
    QWidget* page = factory ? factory(shell.core(), gameId) : nullptr;
    navigator->push(page ? page : gameSettingsPlaceholder());
}

// The card's play: through the launch gate, then the play screen on the
// window's navigator.
void playLibraryGame(QWidget* context, const GameRecord& game)
{
    // A refused launch stops here and leaves the current page showing. The card itself serves as
    // the context, both for the gate and for finding the navigator, so no shell has to be passed
    // in.
    if (!tryLaunchGame(*context, game))
        return;
    if (views::PageNavigator* navigator = views::PageNavigator::of(context))
        navigator->push(views::gameScreenRoute(game.id));
}

// Builds the bar for one shell. The sign-in opener is kept by the bar and runs later, so it holds
// the shell through a guarded pointer and takes the account from that shell when it runs.
QWidget* accountGamesBar(shell::MainShell& shell)
{
    AppCore& core = shell.core();
    auto* bar = new AccountGamesBar(accountGamesSync(core), *core.account, *core.library);
    QPointer<shell::MainShell> guard(&shell);
    bar->setSignInOpener([guard](QWidget*) -> QFuture<void> {
        // With the shell gone there is no tab to open; a finished future still lets a caller that
        // waits on the sign-in go on.
        if (!guard)
            return readyTask();
        // The opener promises a future without a value, so the continuation drops the page's
        // result; whoever waits learns only that the page is done.
        return guard->openAccountTab(new LoginScreen(*guard->core().account)).then([](const QVariant&) {});
    });
    return bar;
}

} // namespace

// A flow outlives the shell it began in: the root builds its pages anew
// (at its first frame, on a theme or zoom change) while an import may still
// run. So the flow belongs to the window: its toasts go there, and each step
// reaches the shell the window shows at that moment.
OpenFilesContext shellOpenFilesContext(shell::MainShell& shell)
{
    AppCore& core = shell.core();
    QPointer<QWidget> window(shell.window());
    // Looks the shell up anew at each call and answers null once the window is gone or shows no
    // shell, so every step below has to test the result.
    const auto currentShell = [window]() -> shell::MainShell* { return window ? shell::shellOf(window) : nullptr; };
    OpenFilesContext context;
    context.screen = window;
    context.store = core.library.get();
    context.inspector = core.engine.get();
    // These services are captured as bare pointers, not through the shell, so they stay usable
    // across a rebuild; the core must outlive any flow still running.
    RunningGames* running = core.runningGames.get();
    ProcessCoordinator* coordinator = core.coordinator.get();
    context.isRunningHere = [running](const QString& gameId) { return running->isGameRunning(gameId); };
    context.stopGame = [running](const QString& gameId) { return running->stopGame(gameId); };
    // No shell to launch from counts as a refused launch: the flow gets a finished future holding
    // false, the same answer the gate gives when it says no.
    context.tryLaunchGame = [currentShell](const GameRecord& game) {
        shell::MainShell* shown = currentShell();
        return readyTask(shown && tryLaunchGame(*shown, game));
    };
    context.showGameScreen = [currentShell](const QString& gameId) {
        if (shell::MainShell* shown = currentShell())
            showGameScreen(shown, gameId);
    };
    context.openGameWindow = [coordinator](const QString& gameId, const QString& name) {
        return openGameWindow(*coordinator, gameId, name);
    };
    context.focusMainWindow = [] { invokeWindow(QStringLiteral("focusSelf")); };
    context.showGamesPage = [currentShell] {
        if (shell::MainShell* shown = currentShell())
            shown->popToRootAndSelect(HomeTab::games);
    };
    return context;
}

// Callbacks that only need services go through the core pointer, while those that act on the shell
// check a guard first and do nothing once it is gone. State such as running games and the notice
// is read at each call, not copied here.
LibraryHomeDeps shellLibraryHomeDeps(shell::MainShell& shell)
{
    AppCore& core = shell.core();
    AppCore* target = &core;
    QPointer<shell::MainShell> guard(&shell);
    AccountGamesSync& sync = accountGamesSync(core);
    LibraryHomeDeps deps;
    deps.store = core.library.get();
    deps.settings = core.settings.get();
    // A game counts as running whether this process or another one runs it. Together with the next
    // callback: a game running here gives true here and, in the main process, true there too, so
    // its window may still be opened; a game run by a peer gives true here and false there.
    deps.isRunning = [target](const QString& gameId) {
        return target->runningGames->isGameRunning(gameId) || target->coordinator->peerRunningGame(gameId).has_value();
    };
    deps.mayOpenWindow = [target](const QString& gameId) {
        return target->coordinator->isMainProcess() && !target->coordinator->peerRunningGame(gameId);
    };
    deps.notice = [target] {
        const AppConfig& config = target->account->appConfig();
        return std::pair { config.notice, config.noticeIcon.value_or(QStringLiteral("bell")) };
    };
    deps.accountGamesBar = [guard]() -> QWidget* { return guard ? accountGamesBar(*guard) : nullptr; };
    deps.hasNewVersion = [&sync](const GameRecord& game) { return sync.hasNewVersion(game); };
    // Each signal stands for state the callbacks above read: running games and peers for
    // isRunning, the account for the notice, the sync for new versions. They are matched by their
    // text at run time, so renaming a signal still compiles but breaks the connection.
    deps.changeSignals = {
        { core.runningGames.get(), SIGNAL(gamesChanged()) },
        { core.coordinator.get(), SIGNAL(peersChanged()) },
        { core.account.get(), SIGNAL(accountChanged()) },
        { &sync, SIGNAL(syncChanged()) },
    };
    // The context is made at the click, from the shell of that moment, and from then on follows
    // the window rather than the shell.
    deps.importJars = [guard] {
        if (guard)
            importPickedJars(shellOpenFilesContext(*guard));
    };
    deps.play = [](const GameRecord& game, QWidget* card) { playLibraryGame(card, game); };
    deps.openWindow = [guard](const GameRecord& game, QWidget*) {
        if (guard)
            openInSeparateWindow(shellOpenFilesContext(*guard), game);
    };
    deps.stop = [target](const GameRecord& game) { return stopLibraryGame(*target, game.id); };
    deps.stopForDelete = [target](const GameRecord& game) { return stopGameForDelete(*target, game.id); };
    deps.openSettings = [guard](const GameRecord& game) {
        if (guard)
            openGameSettings(*guard, game.id);
    };
    return deps;
}

// Only fills the slots; pages are built later, when a shell calls them. The gameSettingsScreen
// slot is left as it is, and while it is empty the library's settings action shows the
// placeholder.
void installLibraryScreens(shell::ScreenSlots& screens)
{
    screens.libraryHome = [](const shell::HomePageContext& context) {
        return new LibraryHome(shellLibraryHomeDeps(context.shell));
    };
    screens.runningGames = [](const shell::HomePageContext& context) {
        AccountGamesSync& sync = accountGamesSync(context.core);
        auto* page = new RunningGamesPage(context.core, [&sync](const GameRecord& game) { return sync.hasNewVersion(game); });
        // The signal below reports only later tab changes, so a page built while its tab is
        // already showing has to be told at once.
        page->setSelected(context.shell.isSelected(HomeTab::running));
        // The page is the context object, so the connection goes when the page is deleted and the
        // bare pointer in the lambda is never used after that.
        QObject::connect(&context.shell, &shell::MainShell::tabChanged, page,
            [page](HomeTab tab) { page->setSelected(tab == HomeTab::running); });
        return page;
    };
    screens.importAndOpenJars = [](shell::MainShell& shell) { importAndOpenJars(shellOpenFilesContext(shell)); };
    screens.addAndOpen = [](shell::MainShell& shell, const QString& path, bool separate) {
        return openFileFromMainScreen(shellOpenFilesContext(shell), path, separate);
    };
    screens.showGameScreen = [](shell::MainShell& shell, const QString& gameId) { showGameScreen(&shell, gameId); };
    screens.closeRunningGame = [](shell::MainShell& shell, const QString& gameId,
                                   const std::optional<ProcessRecord>& window) {
        closeRunningGame(&shell, shell.core(), gameId, window);
    };
    screens.clearLibrary = [](AppCore& core) { return clearLibrary(core); };
    screens.showAccountSyncResult = [](shell::MainShell& shell) {
        showPendingAccountSyncResult(&shell, accountGamesSync(shell.core()));
    };
}

} // namespace zrv::app
