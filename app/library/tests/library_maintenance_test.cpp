// Tests of the library maintenance over real files: duplicates, removal
// (with what a hand-edited library.json may name), save data, the manual
// order and the sorted list; a second store reads what was saved.
#include "app/core/tests/test_support.h"
#include "app/library/library_maintenance.h"
#include "app/library/library_search.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zrv::app {
namespace {

// Fixture that runs each test against real files in its own temporary folder. Tests fill the list
// through addGame, run one or more maintenance calls on the store, and then look twice: ids()
// shows the list in memory, while reloadedIds() opens a second store over the same folder and so
// shows what reached the disk. A change that was made in memory but never saved passes the first
// check and fails the second.
class Maintenance : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // usable folder.
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("library"));
        QDir().mkpath(folder);
        store = std::make_unique<LibraryStore>(folder);
        testing::awaitDone(store->loadLibrary());
        // addGame writes its .jar straight into this folder, so the folder has to be there before
        // the first game is added.
        QDir().mkpath(store->gamesFolder());
    }

    // A game with its own .jar and, when asked, a save-data file.
    GameRecord addGame(const QString& id, const QString& name, bool withSaves = false)
    {
        GameRecord game;
        game.id = id;
        game.name = name;
        game.jarPath = QDir(store->gamesFolder()).filePath(id + ".jar");
        // The id is part of the content, so a copied .jar can be traced to its source: a copy of
        // ninja still reads "jar of ninja".
        testing::writeAll(*game.jarPath, "jar of " + id.toUtf8());
        game.iconPng = QByteArray("icon");
        game.planGameId = QStringLiteral("plan-7");
        // The icon, the plan id and this width are set so that the duplicate test can tell a full
        // copy of the record from one that took only name and file.
        game.settings.width = 480;
        if (withSaves) {
            QDir().mkpath(store->rmsFolder(id));
            testing::writeAll(store->rmsFolder(id) + "/scores", "saved");
        }
        store->mutableGames().append(game);
        // Saved and awaited for each game, so the list on disk equals the one in memory before the
        // call under test begins.
        testing::awaitDone(store->saveLibrary());
        return game;
    }

    QStringList ids() const
    {
        QStringList out;
        for (const GameRecord& game : store->games())
            out.append(game.id);
        return out;
    }

    QStringList reloadedIds() const
    {
        // Shares nothing with the fixture's store except the folder, so it can know only what was
        // written there.
        LibraryStore second(folder);
        testing::awaitDone(second.loadLibrary());
        QStringList out;
        for (const GameRecord& game : second.games())
            out.append(game.id);
        return out;
    }

    // Members are destroyed in reverse order, so the store goes before the temporary folder it
    // works in is deleted.
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<LibraryStore> store;
};

TEST_F(Maintenance, DuplicatesCountEveryNameThatBeginsTheSame)
{
    addGame("ninja", "Ninja", true);
    addGame("ninja2", "Ninja (2)");
    const std::optional<GameRecord> copy = testing::awaitValue(duplicateGame(*store, "ninja"));
    ASSERT_TRUE(copy.has_value());
    // Two names already begin with "Ninja", so the copy gets number 3.
    EXPECT_EQ(copy->name, "Ninja (3)");
    EXPECT_NE(copy->id, "ninja");
    EXPECT_EQ(copy->jarPath, QDir(store->gamesFolder()).filePath(copy->id + ".jar"));
    EXPECT_EQ(testing::readAll(*copy->jarPath), "jar of ninja");
    EXPECT_EQ(copy->settings.width, 480);
    EXPECT_EQ(copy->iconPng, QByteArray("icon"));
    EXPECT_EQ(copy->planGameId, "plan-7");
    // The source has a saved score, but save data stays with it: the copy starts without a folder.
    EXPECT_FALSE(QDir(store->rmsFolder(copy->id)).exists());
    // The copy goes to the end of the saved list, not next to its source; ninja2 keeps its place
    // between them.
    EXPECT_EQ(reloadedIds(), (QStringList { "ninja", "ninja2", copy->id }));
    // An id that is not in the list ends in an empty value, unlike a failed file copy, which ends
    // in an error.
    EXPECT_FALSE(testing::awaitValue(duplicateGame(*store, "unknown")).has_value());
}

TEST_F(Maintenance, ADuplicateWhoseJarCannotBeCopiedAddsNothing)
{
    const GameRecord game = addGame("ninja", "Ninja");
    // The record stays in the list while its file is gone, so the lookup succeeds and the copy is
    // the step that fails.
    QFile::remove(*game.jarPath);
    const auto copied = duplicateGame(*store, "ninja");
    ASSERT_TRUE(testing::waitFinished(copied));
    EXPECT_NE(testing::failureOf(copied), nullptr);
    EXPECT_EQ(ids(), QStringList { "ninja" });
    // The source .jar was removed above, so a file found here could only be the remains of a
    // half-made copy.
    EXPECT_TRUE(QDir(store->gamesFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(Maintenance, RemoveDeletesTheGamesOwnFilesOnly)
{
    const GameRecord ninja = addGame("ninja", "Ninja", true);
    addGame("other", "Other", true);
    // library.json edited by hand to name a file of the user's.
    const QString usersFile = dir.filePath("notes.jar");
    testing::writeAll(usersFile, "mine");
    // Index 1 is "other", the second game added. Its path now points outside the games folder.
    store->mutableGames()[1].jarPath = usersFile;
    testing::awaitDone(store->saveLibrary());

    testing::awaitDone(removeGame(*store, "ninja"));
    EXPECT_FALSE(QFile::exists(*ninja.jarPath));
    EXPECT_FALSE(QDir(store->rmsFolder("ninja")).exists());
    EXPECT_EQ(reloadedIds(), QStringList { "other" });

    testing::awaitDone(removeGame(*store, "other"));
    // The record and the save data go, but a .jar outside the games folder is left with its
    // content intact.
    EXPECT_EQ(testing::readAll(usersFile), "mine");
    EXPECT_FALSE(QDir(store->rmsFolder("other")).exists());
    EXPECT_TRUE(reloadedIds().isEmpty());
}

// Makes a file undeletable and back: a read-only folder for a user, the
// immutable flag for root (whom permissions do not stop).
bool setUndeletable(const QString& file, bool on)
{
    // Deleting a file needs write permission on its folder, not on the file: 0555 takes that
    // permission away and 0755 gives it back.
    if (::geteuid() != 0)
        return ::chmod(QFileInfo(file).absolutePath().toLocal8Bit().constData(), on ? 0555 : 0755) == 0;
    // Also false when chattr cannot be started or the file system refuses the flag; the test is
    // then skipped, not failed.
    return QProcess::execute(QStringLiteral("chattr"), { on ? QStringLiteral("+i") : QStringLiteral("-i"), file }) == 0;
}

TEST_F(Maintenance, AJarThatCannotBeDeletedStillLeavesTheSavedListWithoutTheGame)
{
    const GameRecord ninja = addGame("ninja", "Ninja");
    if (!setUndeletable(*ninja.jarPath, true))
        GTEST_SKIP() << "cannot make a file undeletable here";
    testing::LogCapture log;
    testing::awaitDone(removeGame(*store, "ninja"));
    // Undone before the checks, so that the temporary folder can be deleted at the end whatever
    // they find.
    setUndeletable(*ninja.jarPath, false);
    EXPECT_TRUE(QFile::exists(*ninja.jarPath));
    EXPECT_TRUE(reloadedIds().isEmpty());
    EXPECT_TRUE(log.contains("Xóa file game"));
}

TEST_F(Maintenance, SaveDataIsDeletedOnlyForIdsThatNameAFolder)
{
    addGame("ninja", "Ninja", true);
    EXPECT_TRUE(deleteSaveDataFolder(*store, "ninja"));
    EXPECT_FALSE(deleteSaveDataFolder(*store, "ninja")); // nothing left
    // A folder beside rms/ that an unsafe id would reach.
    QDir().mkpath(folder + "/victim");
    for (const char* unsafe : { "../victim", "a.b", "a/b", "" }) {
        SCOPED_TRACE(unsafe);
        // The two calls treat a bad id differently: this one throws, while deleteSaveData below
        // must return normally, since an exception from it would fail the test.
        EXPECT_THROW(deleteSaveDataFolder(*store, QString::fromLatin1(unsafe)), GameRecordError);
        deleteSaveData(*store, QString::fromLatin1(unsafe)); // quietly nothing
    }
    EXPECT_TRUE(QDir(folder + "/victim").exists());
}

TEST_F(Maintenance, MoveGameKeepsTheDropPositionAndWritesOnlyAMove)
{
    for (const char* id : { "a", "b", "c", "d", "e", "f" })
        addGame(QString::fromLatin1(id), QString::fromLatin1(id));
    // Created after the six games were added, so it counts only the signals of the moves.
    QSignalSpy saves(store.get(), &LibraryStore::gamesChanged);
    testing::awaitDone(moveGame(*store, 3, 0));
    EXPECT_EQ(ids(), (QStringList { "d", "a", "b", "c", "e", "f" }));
    // A target past the end is brought back to the last place.
    testing::awaitDone(moveGame(*store, 0, 99));
    EXPECT_EQ(ids(), (QStringList { "a", "b", "c", "e", "f", "d" }));
    // The target counts in the list without the moved game: b leaves a, c, e, f, d and goes in at
    // index 3, between e and f.
    testing::awaitDone(moveGame(*store, 1, 3)); // dropped lower: lands where it was dropped
    EXPECT_EQ(ids(), (QStringList { "a", "c", "e", "b", "f", "d" }));
    EXPECT_EQ(saves.count(), 3);
    // Same place, one past the last index (5), and a negative index: none of these counts as a
    // move, so the signal count stays at 3.
    testing::awaitDone(moveGame(*store, 5, 5));
    testing::awaitDone(moveGame(*store, 6, 0));
    testing::awaitDone(moveGame(*store, -1, 0));
    EXPECT_EQ(saves.count(), 3);
    EXPECT_EQ(reloadedIds(), (QStringList { "a", "c", "e", "b", "f", "d" }));
}

TEST_F(Maintenance, RemoveAllTakesEveryGameWithItsFiles)
{
    addGame("a", "A", true);
    addGame("b", "B", true);
    testing::awaitDone(removeAllGames(*store));
    EXPECT_TRUE(store->games().isEmpty());
    EXPECT_TRUE(QDir(store->gamesFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QDir(store->rmsFolder("a")).exists());
    EXPECT_TRUE(reloadedIds().isEmpty());
}

TEST(SortGames, EachSortOrdersACopy)
{
    const auto game = [](const char* id, const char* name, int added, std::optional<int> played) {
        GameRecord g;
        g.id = QString::fromLatin1(id);
        g.name = QString::fromUtf8(name);
        g.addedAt = DateTime::fromUtc(UtcInstant(std::chrono::seconds(added)));
        if (played)
            g.lastPlayedAt = DateTime::fromUtc(UtcInstant(std::chrono::seconds(*played)));
        return g;
    };
    const QList<GameRecord> games = { game("1", "bóng", 10, 50), game("2", "Ánh", 40, std::nullopt),
        game("3", "avatar", 20, 30), game("4", "Zeta", 100, std::nullopt) };
    const auto order = [](const QList<GameRecord>& list) {
        QStringList out;
        for (const GameRecord& g : list)
            out.append(g.id);
        return out;
    };
    EXPECT_EQ(order(sortGames(games, LibrarySort::fixed)), (QStringList { "1", "2", "3", "4" }));
    // Lower case compared code unit by code unit: "á" sorts after every ASCII letter.
    EXPECT_EQ(order(sortGames(games, LibrarySort::name)), (QStringList { "3", "1", "4", "2" }));
    // A game sorts by its last play, or by when it was added if never played: 4 has 100, 1 has 50,
    // 2 has 40 and 3 has 30, newest first. Sorting by the added time alone would put 2 ahead of 1.
    EXPECT_EQ(order(sortGames(games, LibrarySort::recent)), (QStringList { "4", "1", "2", "3" }));
}

} // namespace
} // namespace zrv::app
