// app/core app core: the services of one UI process, built once at start-up
// in a fixed order and wired together; every screen reaches them through it.
#pragma once

#include "app/core/appcore/window_state.h"
#include "app/core/json_file_store.h"
#include "app/core/process_coordinator.h"
#include "app/core/settings_store.h"
#include "app/core/task.h"
#include "app/library/account_games_sync.h"
#include "app/library/library_store.h"
#include "app/play/engine_handle.h"
#include "app/play/running_games.h"
#include "app/service/account_service.h"

#include <memory>
#include <optional>

namespace zrv::app {

// One per process, created once and never freed. Qt thread.
struct AppCore {
    std::shared_ptr<EngineHandle> engine;
    QString dataFolder;
    std::unique_ptr<LibraryStore> library;
    std::unique_ptr<ProcessCoordinator> coordinator;
    // Finishes once pushDeviceInfo has (successfully or not): the play
    // screen starts no session before the engine knows the device.
    SharedTask<void> startupTask;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<RunningGames> runningGames;
    std::unique_ptr<AccountService> account;
    // The library copies of the account's games; made by accountGamesSync.
    std::unique_ptr<AccountGamesSync> accountGames;
    // Game-window process: follows the main process's account.json.
    std::unique_ptr<JsonWatch> accountWatch;
    // What the window's screens share about it.
    std::unique_ptr<WindowState> window = std::make_unique<WindowState>();
};

// The process's core once buildCore has finished; null before.
AppCore* appCore();

// The core's account-games sync, created on first use (wireCore makes it,
// so its listeners exist from the start). In the main process every new
// account synchronisation is followed by an automatic pass.
AccountGamesSync& accountGamesSync(AppCore& core);

// Resolves the data folder, builds and loads the stores, starts the device
// push, the coordinator and the watches, and wires everything; windowId is
// the game of a game-window process (none in the main process).
QFuture<AppCore*> buildCore(std::shared_ptr<EngineHandle> engine, std::optional<QString> windowId);

// Wires the built services into the core (a coordinator without procs
// folder when none is given): running games, the settings provider for new
// games, the registration's games, "keepActive" and keep-awake.
void wireCore(AppCore& core, std::unique_ptr<AccountService> account, std::shared_ptr<EngineHandle> engine,
    std::unique_ptr<LibraryStore> library, std::unique_ptr<SettingsStore> settings,
    std::unique_ptr<ProcessCoordinator> coordinator);

} // namespace zrv::app
