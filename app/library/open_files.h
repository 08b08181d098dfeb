// app/library opening files: the road from a .jar path (a drop, a file
// manager open, another process's request) or from the file picker to a
// game on screen in the main process — the known game by its bytes, else
// an import — and opening a game in its own window. Qt thread only.
#pragma once

#include "app/core/task.h"
#include "app/core/views/file_picker.h"
#include "app/library/jar_import.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zrv::app {

// What the flows reach besides the library, installed by the main window's
// shell (tests give their own).
struct OpenFilesContext {
    QPointer<QWidget> screen; // toasts go here; a flow ends once its window is hidden
    LibraryStore* store = nullptr;
    JarInspector* inspector = nullptr;
    std::function<bool(const QString& gameId)> isRunningHere;
    std::function<QFuture<void>(const QString& gameId)> stopGame;
    // The launch gate: false when the game cannot start now (it has told why).
    std::function<QFuture<bool>(const GameRecord& game)> tryLaunchGame;
    std::function<void(const QString& gameId)> showGameScreen;
    std::function<QFuture<bool>(const QString& gameId, const QString& name)> openGameWindow;
    std::function<void()> focusMainWindow;
    // Back to the games page, closing the pages above the first.
    std::function<void()> showGamesPage;
    // The overwrite offer (showOverwriteDialog on the screen by default).
    std::function<QFuture<OverwriteChoice>(const QList<GameRecord>& candidates)> chooseOverwrite;
    // The file picker (pickJarFiles by default).
    std::function<QFuture<QList<PickedFile>>()> pickFiles;

    // The screen's window is on screen: the main shell is hidden under a
    // play screen, and a file opened then must still reach it.
    bool isShown() const { return screen && screen->window()->isVisible(); }
};

// The main window's handler for a path; separate: show it in its own window.
QFuture<void> openFileFromMainScreen(const OpenFilesContext& context, const QString& path, bool separate);
// Stops the game here, then asks for its window and says how that went.
QFuture<void> openInSeparateWindow(const OpenFilesContext& context, const GameRecord& game);
// Picks and imports, then one result toast.
QFuture<void> importPickedJars(const OpenFilesContext& context);
// Picks and imports, then opens the first new game in library order.
QFuture<void> importAndOpenJars(const OpenFilesContext& context);

} // namespace zrv::app
