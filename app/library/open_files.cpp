// app/library opening files: known game or import, then the screen or a
// separate window.
#include "app/library/open_files.h"

#include "app/core/views/toast.h"
#include "app/library/import_views.h"

#include <QFileInfo>
#include <QSet>

#include <memory>

namespace zrv::app {

using namespace views;

namespace {

// Without a gate installed the launch is allowed at once.
QFuture<bool> launchGate(const OpenFilesContext& context, const GameRecord& game)
{
    return context.tryLaunchGame ? context.tryLaunchGame(game) : readyTask(true);
}

// Shows the game in the main window once the launch gate allows.
void showWhenAllowed(const OpenFilesContext& context, const GameRecord& game)
{
    // The gate may answer after the caller's record is gone, so the id is copied, and whether the
    // screen is shown is asked only when the answer comes.
    const QString id = game.id;
    launchGate(context, game).then([context, id](bool allowed) {
        if (allowed && context.isShown() && context.showGameScreen)
            context.showGameScreen(id);
    });
}

// Builds the hooks importJar needs out of the screen's own. The lambdas hold copies of the
// context, so they stay usable after the caller has returned.
ImportContext importContextOf(const OpenFilesContext& context)
{
    ImportContext import;
    import.store = context.store;
    import.inspector = context.inspector;
    import.screenShown = [context] { return context.isShown(); };
    import.chooseOverwrite = context.chooseOverwrite ? context.chooseOverwrite
                                                     : [screen = context.screen](const QList<GameRecord>& candidates) {
                                                           return showOverwriteDialog(screen, candidates);
                                                       };
    import.stopRunningGame = [context](const QString& gameId) {
        // The whole condition decides: a game is stopped only if it runs here and a stop hook
        // exists, else a finished task stands in.
        return context.isRunningHere && context.isRunningHere(gameId) && context.stopGame ? context.stopGame(gameId)
                                                                                            : readyTask();
    };
    return import;
}

void openKnownGame(const OpenFilesContext& context, const GameRecord& game, bool separate)
{
    // A game already running here skips the launch gate and is not started again: its screen is
    // shown, and a request for a separate window brings the main window to the front instead.
    if (context.isRunningHere && context.isRunningHere(game.id)) {
        if (context.showGameScreen)
            context.showGameScreen(game.id);
        if (separate && context.focusMainWindow)
            context.focusMainWindow();
        return;
    }
    if (!separate) {
        showWhenAllowed(context, game);
        return;
    }
    const QString id = game.id;
    const QString name = game.name;
    launchGate(context, game).then([context, id, name](bool allowed) {
        if (allowed && context.openGameWindow)
            context.openGameWindow(id, name);
    });
}

QFuture<void> importAndOpen(const OpenFilesContext& context, const QString& path, const QString& fileName, bool separate)
{
    return importJar(importContextOf(context), { fileName, path, std::nullopt })
        .then([context, separate](ImportOutcome outcome) {
            // A skipped import opens nothing and shows no result.
            if (!context.isShown() || outcome.result == ImportResult::skipped)
                return;
            showImportResult(context.screen, outcome.result == ImportResult::added ? 1 : 0, {},
                outcome.result == ImportResult::replaced ? 1 : 0);
            // The game the import added or overwrote, by its id: after an
            // overwrite another game may have been imported from the same file name.
            const std::optional<GameRecord> game = context.store->findGame(outcome.gameId);
            if (!game)
                return;
            // Neither call is waited for, so the returned future ends with the import and not with
            // the opening of the game.
            if (separate)
                openInSeparateWindow(context, *game);
            else
                showWhenAllowed(context, *game);
        })
        .onFailed([context, fileName](const JarFormatError& error) {
            // Only a JarFormatError becomes a toast; another error stays in the returned future
            // for the caller.
            if (context.isShown())
                showToast(context.screen, QStringLiteral("Không Mở Được ") + fileName + QStringLiteral(" — ") + error.userText(),
                    TOAST_MS, ToastType::error);
        });
}

// The state of one run over the picked files. Each continuation holds it by shared pointer, so it
// lives until the last import has ended; importNext finishes done on each way out.
struct PickedImport {
    OpenFilesContext context;
    QList<PickedFile> files;
    int added = 0;
    int replaced = 0;
    QStringList failures;
    QPromise<void> done;
};

// Imports one file and calls itself for the next from the continuation, so the counters are not
// changed by two imports at once. With three files of which the second is no valid .jar, the run
// ends at index 3 with two added and one failure.
void importNext(std::shared_ptr<PickedImport> run, int index)
{
    if (!run->context.isShown()) { // the screen went away: no toast
        run->done.finish();
        return;
    }
    if (index >= run->files.size()) {
        showImportResult(run->context.screen, run->added, run->failures, run->replaced);
        run->done.finish();
        return;
    }
    const PickedFile file = run->files[index];
    JarSource source { file.fileName, file.path, std::nullopt };
    // A picked file without a path is noted as a failure, and the run goes on with the next.
    if (!file.path) {
        run->failures.append(file.fileName + QStringLiteral(": ") + QStringLiteral("Không Đọc Hoặc Ghi Được File Game"));
        importNext(run, index + 1);
        return;
    }
    importJar(importContextOf(run->context), source).then([run, index, file](QFuture<ImportOutcome> finished) {
        try {
            const ImportOutcome outcome = QFuture<ImportOutcome>(finished).result();
            // A skipped file raises neither counter and is no failure.
            if (outcome.result == ImportResult::added)
                ++run->added;
            else if (outcome.result == ImportResult::replaced)
                ++run->replaced;
        } catch (const JarFormatError& error) {
            run->failures.append(file.fileName + QStringLiteral(": ") + error.userText());
        } catch (...) {
            // An error other than JarFormatError ends the whole run: the remaining files are not
            // imported and no result is shown. The exception has to be set before finish.
            run->done.setException(std::current_exception());
            run->done.finish();
            return;
        }
        importNext(run, index + 1);
    });
}

} // namespace

QFuture<void> openFileFromMainScreen(const OpenFilesContext& context, const QString& path, bool separate)
{
    const QString fileName = fileNameOfPath(path);
    // findSameGame answers none for a missing file, which would send it on to an import, so it is
    // caught here first.
    if (!QFileInfo(path).isFile()) {
        if (context.isShown())
            showToast(context.screen, QStringLiteral("Không Tìm Thấy File: ") + fileName, TOAST_MS, ToastType::error);
        return readyTask();
    }
    return context.store->findSameGame(path)
        .then([context, path, fileName, separate](std::optional<GameRecord> known) {
            // Comparing files takes time, and the screen may have closed since.
            if (!context.isShown())
                return readyTask();
            if (known) {
                openKnownGame(context, *known, separate);
                return readyTask();
            }
            return importAndOpen(context, path, fileName, separate);
        })
        .unwrap();
}

QFuture<void> openInSeparateWindow(const OpenFilesContext& context, const GameRecord& game)
{
    const bool runsHere = context.isRunningHere && context.isRunningHere(game.id);
    // The game is stopped here before the gate is asked and the window opened. The next step takes
    // the future itself, so it runs even when stopping failed, and that error is dropped.
    QFuture<void> stopped = runsHere && context.stopGame ? context.stopGame(game.id) : readyTask();
    return stopped
        .then([context, game](QFuture<void>) {
            if (!context.isShown())
                return readyTask();
            return launchGate(context, game)
                .then([context, game](bool allowed) {
                    // A refused launch ends without a toast; only the window's own answer is
                    // reported below.
                    if (!allowed || !context.openGameWindow)
                        return readyTask();
                    return context.openGameWindow(game.id, game.name).then([context, name = game.name](bool opened) {
                        if (!context.isShown())
                            return;
                        if (opened)
                            showToast(context.screen, QStringLiteral("Đang Mở Cửa Sổ Riêng: ") + name);
                        else
                            showToast(context.screen, QStringLiteral("Không Mở Được Cửa Sổ Riêng"), TOAST_MS, ToastType::error);
                    });
                })
                .unwrap();
        })
        .unwrap();
}

QFuture<void> importPickedJars(const OpenFilesContext& context)
{
    QFuture<QList<PickedFile>> picked = context.pickFiles ? context.pickFiles() : pickJarFiles(context.screen);
    return picked
        .then([context](QList<PickedFile> files) {
            // Nothing was picked, so no result is shown either.
            if (files.isEmpty())
                return readyTask();
            auto run = std::make_shared<PickedImport>();
            run->context = context;
            run->files = files;
            run->done.start();
            // Taken before the run starts, since importNext may finish the promise before it
            // returns.
            QFuture<void> finished = run->done.future();
            importNext(run, 0);
            return finished;
        })
        .unwrap();
}

QFuture<void> importAndOpenJars(const OpenFilesContext& context)
{
    // The ids from before the import. Afterwards the first game in list order whose id is not
    // among them is opened; with three new games the other two are only added, and with none
    // nothing opens.
    QSet<QString> known;
    for (const GameRecord& game : context.store->games())
        known.insert(game.id);
    if (context.showGamesPage)
        context.showGamesPage();
    // Skipped when the import run failed; the error then reaches the caller.
    return importPickedJars(context).then([context, known] {
        if (!context.isShown())
            return;
        for (const GameRecord& game : context.store->games()) {
            if (!known.contains(game.id)) {
                showWhenAllowed(context, game);
                return;
            }
        }
    });
}

} // namespace zrv::app
