// app/library jar import: a .jar becomes a library game — a new one copied
// into the games folder, or the new file of a game of the same MIDlet name
// that keeps its id, settings and save data — and the icons the library
// lacks are filled in from the games' own files. Widget-free: the overwrite
// offer and the screen check come in through the context. Qt thread.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/task.h"
#include "app/library/game_record.h"
#include "app/library/jar_inspection.h"
#include "app/library/library_store.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace zrv::app {

// One file to import: its name as it came (with its extension), and either
// where it is or its bytes. The path wins when both are given.
struct JarSource {
    QString fileName;
    std::optional<QString> path;
    std::optional<QByteArray> bytes;
};

// The answer of the overwrite offer.
struct OverwriteChoice {
    enum class Kind { none, createNew, overwrite };
    Kind kind = Kind::none;
    QString gameId; // the game to overwrite
};

struct ImportContext {
    LibraryStore* store = nullptr;
    JarInspector* inspector = nullptr;
    // Whether the screen that started the import is still shown; an import
    // that would need to ask is skipped once it is not.
    std::function<bool()> screenShown;
    // Asks which game to overwrite; the candidates come sorted.
    std::function<QFuture<OverwriteChoice>(const QList<GameRecord>& candidates)> chooseOverwrite;
    // Stops the game when it runs in this process, before its file changes.
    std::function<QFuture<void>(const QString& gameId)> stopRunningGame;
};

struct ImportOutcome {
    ImportResult result = ImportResult::skipped;
    // The game added or overwritten: the one to open afterwards. Opening by
    // file name could open another game imported from the same name.
    QString gameId;
};

// The trimmed game name of the .jar. Fails with a JarFormatError only: an
// inspection's own, or gameFileErrorText of any other failure.
QFuture<QString> inspectJarReadable(JarInspector& inspector, const JarSource& source);

// The games (sample entries left out) whose trimmed MIDlet name equals the
// name without regard to letter case, in library order; none for a blank name.
QList<GameRecord> gamesWithMidletName(const LibraryStore& store, const QString& name);

// Played games first, most recently played first; then the others, most
// recently added first.
QList<GameRecord> sortOverwriteCandidates(QList<GameRecord> candidates);

// Copies the file into the games folder as a new game and saves the list.
// A failure leaves neither a record nor a file behind and is a JarFormatError.
QFuture<GameRecord> addJarToLibrary(LibraryStore& store, JarInspector& inspector, const JarSource& source);

// Replaces the game's .jar (through "<id>.jar.new" and a rename), keeping
// its id, settings, dates and save data; one game's overwrites run one after
// another. Fails with a JarFormatError.
QFuture<GameRecord> overwriteGameJar(LibraryStore& store, const QString& gameId, JarInspector& inspector,
    const JarSource& source);

// The whole import of one file: name, overwrite offer, add or overwrite.
QFuture<ImportOutcome> importJar(const ImportContext& context, const JarSource& source);

// Fills in the icons of games that have none from their .jar files, then
// saves once when something changed. Reports nothing; never fails.
QFuture<void> backfillIcons(LibraryStore& store, JarInspector& inspector);

// Tests only: runs before every game file is written or copied; a hook that
// throws stands for a failing disk.
void setGameFileWriteHook(std::function<void(const QString& target)> hook);

} // namespace zrv::app
