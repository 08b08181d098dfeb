// app/core start-up: what every process of the UI does first. From its
// arguments and the processes already running it becomes the main process,
// the game-window process of one game, or hands its file to the process
// that shows it and exits; then it loads the engine, builds the core and
// shows its root view.
#pragma once

#include "app/core/process_coordinator.h"
#include "app/core/task.h"

#include <QString>
#include <QStringList>

#include <optional>

class QMainWindow;

namespace zrv::app {

// The word after the first occurrence of flag; none when the flag is
// missing, last, or followed by an empty word.
std::optional<QString> argValue(const QStringList& arguments, const QString& flag);
// The word after --open, else the first argument whose lower-cased text
// ends in ".jar".
std::optional<QString> openPathFromArgs(const QStringList& arguments);
// "launchFile" of the launcher, given at most 3 s; none otherwise.
QFuture<std::optional<QString>> askLaunchFile();

// The first live registration of another process that runs the game and
// that the launcher does not report dead (without an answer, the first one).
QFuture<std::optional<ProcessRecord>> findGameProcess(const QString& procsDir, const QString& gameId);
// Asks that process to show the game ("show:" request to a main process)
// and brings its window forward.
QFuture<void> showGameInProcess(const QString& procsDir, const ProcessRecord& record, const QString& gameId);

// "Vantorelle.Window." + the game id with everything but 0-9, A-Z, a-z
// removed.
QString gameWindowAppId(const QString& gameId);

// The entry of the UI program, started by zrv_app_attach. Routes, then
// builds the root view into window and shows it; a process that routes away
// quits the application with code 0 without showing anything.
void startApp(QMainWindow* window, const QStringList& arguments);

} // namespace zrv::app
