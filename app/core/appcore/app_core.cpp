// app/core app core: buildCore and wireCore.
#include "app/core/appcore/app_core.h"

#include "app/core/data_folder.h"
#include "app/core/appcore/engine_bootstrap.h"
#include "app/core/file_ops.h"
#include "app/core/game_windows.h"
#include "app/core/keep_awake.h"
#include "app/core/log.h"
#include "app/core/timing_log.h"
#include "app/core/window_channel.h"
#include "app/library/jar_import.h"

namespace zrv::app {

namespace {

// Builds the process's services, loads their saved data and connects them into one AppCore.
// buildCore creates the stores, waits for their loads, then hands everything to wireCore, which
// moves it into the core and links running games, coordinator, settings and library by callbacks.
// Those callbacks hold raw pointers into the core, which works because the core is never freed.
// This pointer is set as the last step, so appCore() stays null until the wiring is done.
AppCore* g_core = nullptr;

// The last value sent with "keepActive"; none before the first.
std::optional<bool>& lastKeepActive()
{
    static std::optional<bool> s_sent;
    return s_sent;
}

// Sends only changes. Going from one running game to two sends nothing, while the first call
// always sends, since no value equals the empty optional.
void sendKeepActive(bool active)
{
    if (lastKeepActive() == active)
        return;
    lastKeepActive() = active;
    invokeWindow(QStringLiteral("keepActive"), active);
}

// Waits for the three loads, whichever way each ends.
QFuture<void> whenAll(QList<QFuture<void>> tasks)
{
    // The promise and the counter are shared by all the continuations, which keep them alive after
    // this function returns. The list must not be empty: only a task that ends can finish the
    // promise.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    auto left = std::make_shared<int>(static_cast<int>(tasks.size()));
    for (QFuture<void>& task : tasks) {
        // Taking the future itself, not its value, makes the continuation run after a failure too,
        // so a failed load still counts down.
        task.then([promise, left](QFuture<void> done) {
            try {
                QFuture<void> copy = done;
                copy.waitForFinished();
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("Nạp dữ liệu lúc mở app"), QString::fromUtf8(error.what()));
            }
            // With three tasks the counter goes 3, 2, 1, 0, and the last to end finishes the
            // promise, whatever the order.
            if (--*left == 0)
                promise->finish();
        });
    }
    return future;
}

} // namespace

AppCore* appCore()
{
    return g_core;
}

// Runs in two stages: the stores are created and start loading at once, and the rest waits in a
// continuation until the three loads have ended. A failed load is logged and start-up goes on.
QFuture<AppCore*> buildCore(std::shared_ptr<EngineHandle> engine, std::optional<QString> windowId)
{
    const QString dataFolder = resolveDataFolder();
    timingMark(QStringLiteral("dataDir"));
    const QString libraryFolder = dataFolder + QStringLiteral("/library");
    try {
        createFolders(libraryFolder);
    } catch (const FileSystemError& error) {
        // A missing library folder is not fatal here; the failure is logged and the stores are
        // built anyway.
        logFailure(QStringLiteral("Tạo thư mục Kho"), QString::fromUtf8(error.what()));
    }
    auto library = std::make_unique<LibraryStore>(libraryFolder);
    auto settings = std::make_unique<SettingsStore>(JsonFileStore(dataFolder + QStringLiteral("/prefs.json")));
    // Set before loadSettings below, so the reader is in place when the saved settings are read.
    settings->setGameSettingsReader(canonicalGameSettings);
    auto account = createAccountService(dataFolder);
    QFuture<void> loaded = whenAll({ library->loadLibrary(), settings->loadSettings(), account->loadAccountCache() });

    struct Parts {
        std::shared_ptr<EngineHandle> engine;
        std::unique_ptr<LibraryStore> library;
        std::unique_ptr<SettingsStore> settings;
        std::unique_ptr<AccountService> account;
    };
    // The shared Parts keeps the stores alive while they load and lets the continuation's lambda
    // be copied, which unique_ptr captures would prevent.
    auto parts = std::make_shared<Parts>(Parts { engine, std::move(library), std::move(settings), std::move(account) });
    return loaded.then([parts, dataFolder, windowId] {
        timingMark(QStringLiteral("loaded"));
        auto* core = new AppCore();
        core->dataFolder = dataFolder;
        QFuture<void> pushed = pushDeviceInfo(parts->engine);
        auto coordinator = std::make_unique<ProcessCoordinator>(dataFolder + QStringLiteral("/procs"), windowId);
        parts->library->watchLibrary();
        parts->settings->watchSettings();
        if (windowId) {
            // Only the main process changes the account; this one follows it.
            parts->account->setReadOnly(true);
            // Taken before parts->account is moved into the core. Moving a unique_ptr doesn't move
            // the object, so the watch's pointer stays valid, as does coordinatorRef below.
            AccountService* account = parts->account.get();
            core->accountWatch = account->cacheStore().watchJson([account] { account->loadAccountCache(); });
        }
        ProcessCoordinator* coordinatorRef = coordinator.get();
        coordinatorRef->setWindowCallHandler([coordinatorRef](const QString& method, const QVariant& argument) {
            onWindowCall(*coordinatorRef, method, argument);
        });
        // The engine is passed as a copy of the shared pointer, unlike the moved stores.
        wireCore(*core, std::move(parts->account), parts->engine, std::move(parts->library), std::move(parts->settings),
            std::move(coordinator));
        // The continuation takes the future, so startupTask is settled with a failure as well as
        // with success.
        pushed.then([core](QFuture<void> done) { core->startupTask.settle(done); });
        // Started after wireCore, so the games provider and the window call handler are already
        // set.
        core->coordinator->startCoordinator();
        if (!windowId) // one process fills in icons; the others follow its save
            backfillIcons(*core->library, *core->engine);
        g_core = core;
        return core;
    });
}

// Needs account, library, runningGames, engine and coordinator to be set, because it dereferences
// them all. Later calls return the same object, and automatic passes are armed once, in the main
// process only.
AccountGamesSync& accountGamesSync(AppCore& core)
{
    if (!core.accountGames) {
        core.accountGames = std::make_unique<AccountGamesSync>(
            *core.account, *core.library, *core.runningGames, libraryJarWriter(*core.library, *core.engine));
        if (core.coordinator->isMainProcess())
            core.accountGames->armAutomaticSync();
    }
    return *core.accountGames;
}

void wireCore(AppCore& core, std::unique_ptr<AccountService> account, std::shared_ptr<EngineHandle> engine,
    std::unique_ptr<LibraryStore> library, std::unique_ptr<SettingsStore> settings,
    std::unique_ptr<ProcessCoordinator> coordinator)
{
    // The members come first; the raw pointers taken below must point at objects the core already
    // owns.
    core.engine = std::move(engine);
    core.library = std::move(library);
    core.settings = std::move(settings);
    core.account = std::move(account);
    core.coordinator = coordinator ? std::move(coordinator) : std::make_unique<ProcessCoordinator>(std::nullopt, std::nullopt);
    core.runningGames = std::make_unique<RunningGames>();

    ProcessCoordinator* coordinatorRef = core.coordinator.get();
    RunningGames* running = core.runningGames.get();
    SettingsStore* settingsRef = core.settings.get();

    // Adds up the games of the peers: one peer with two games and another with one give 3.
    running->setOtherProcessCountHook([coordinatorRef] {
        int games = 0;
        for (const ProcessRecord& peer : coordinatorRef->peers())
            games += static_cast<int>(peer.games.size());
        return games;
    });
    // Read on each call, so a changed keypad default applies to the next new game without wiring
    // again.
    core.library->setDefaultSettingsProvider([settingsRef] {
        const std::optional<Json>& keypadDefault = settingsRef->settings().keypadDefault;
        return keypadDefault ? mergeKeypadDefaults(defaultGameSettings(), *keypadDefault) : defaultGameSettings();
    });
    coordinatorRef->setGamesProvider([running] { return running->gameIds(); });
    // One change of the running games updates both sides: the coordinator rescans its
    // registrations, and the window hears whether at least one game is running.
    QObject::connect(running, &RunningGames::gamesChanged, coordinatorRef, [coordinatorRef, running] {
        coordinatorRef->rescanRegistrations();
        sendKeepActive(running->count() > 0);
    });
    QObject::connect(coordinatorRef, &ProcessCoordinator::peersChanged, running, [running] { running->notifyListeners(); });
    // Applied once by hand, since settingsChanged only reports changes made after the connection.
    setKeepScreenOn(settingsRef->settings().keepScreenOn);
    QObject::connect(settingsRef, &SettingsStore::settingsChanged, settingsRef,
        [settingsRef] { setKeepScreenOn(settingsRef->settings().keepScreenOn); });
    // Made last, because the sync uses the services set above. Without an account or an engine it
    // is skipped.
    if (core.account && core.engine)
        accountGamesSync(core);
}

} // namespace zrv::app
