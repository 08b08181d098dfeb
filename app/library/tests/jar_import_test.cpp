// Tests of the jar import over real files: archives written at test time,
// inspected by the fallback engine handle (the manifest reader), a library
// folder per test, and a second store reading what the first one saved.
#include "app/core/file_ops.h"
#include "app/core/tests/test_support.h"
#include "app/library/jar_import.h"
#include "app/library/tests/test_jars.h"
#include "app/play/engine_handle.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace zrv::app {
namespace {

using test::fakePng;
using test::makeJar;
using test::writeTestFile;

// Runs the import functions over archives built in memory and a real library folder per test. The
// fixture wires a loaded store into the import context, with hooks that read and record plain
// fields, so a test sets answer or screenShown first, imports, then looks at offered and stopped.
// Effects are checked in the store, in the files of the games folder and, where saving matters,
// through a second store that loads the same folder. Failures stay inside their futures and are
// compared by the text shown to the user.
QByteArray gameJar(const QString& midletName, const QByteArray& icon = {})
{
    // Without an icon the middle field stays blank, as in "MIDlet-1: G, , a.Main", so the manifest
    // does not name an entry the archive lacks.
    QByteArray manifest = "MIDlet-Name: " + midletName.toUtf8() + "\nMIDlet-Vendor: Vendor\nMIDlet-1: "
        + midletName.toUtf8() + (icon.isEmpty() ? ", , a.Main\n" : ", /icon.png, a.Main\n");
    // The manifest says "/icon.png" but the entry is "icon.png", so a test that gets its icon back
    // also shows that the leading slash is dropped for the lookup.
    return makeJar(manifest, icon.isEmpty() ? test::ZipEntries {} : test::ZipEntries { { "icon.png", icon } });
}

// Turns a failure into a string, so one comparison covers a wrong text, a wrong exception type and
// a missing failure. A null pointer means that nothing was thrown.
QString userTextOf(std::exception_ptr failure)
{
    // Rethrowing a null exception_ptr is undefined, so null skips the throw and falls through to
    // the last return.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const JarFormatError& error) {
        return error.userText();
    } catch (const std::exception& error) {
        // The prefix keeps another exception type from passing as the expected user text, even
        // when its message reads the same.
        return QStringLiteral("not a format error: ") + QString::fromUtf8(error.what());
    }
    return QStringLiteral("no failure");
}

class JarImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs on
        // a store that was not created.
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("library"));
        QDir().mkpath(folder);
        store = std::make_unique<LibraryStore>(folder);
        // The folder is still empty, so this load must also cope with a library that has no file
        // yet.
        testing::awaitDone(store->loadLibrary());
        context.store = store.get();
        context.inspector = &engine;
        // Reads the field at call time, so a test can change screenShown after SetUp.
        context.screenShown = [this] { return screenShown; };
        // Notes the candidates before answering, so an offered list that stays empty shows that
        // the question was not asked.
        context.chooseOverwrite = [this](const QList<GameRecord>& candidates) {
            offered = candidates;
            return readyTask(answer);
        };
        context.stopRunningGame = [this](const QString& gameId) {
            stopped.append(gameId);
            return readyTask();
        };
    }

    // The hook is set through a free function and outlives the fixture. Without the reset a
    // failing write would carry over into later tests. TearDown also runs after a failed ASSERT in
    // the test body.
    void TearDown() override { setGameFileWriteHook(nullptr); }

    // A file outside the library, as a user picks it.
    QString pickedFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function
        // returning void.
        EXPECT_TRUE(writeTestFile(path, bytes));
        return path;
    }

    // Runs an import to its end for tests that want its outcome. Tests of failures keep the future
    // instead and read the exception from it.
    ImportOutcome import(const QString& fileName, const QByteArray& bytes)
    {
        return testing::awaitValue(importJar(context, { fileName, pickedFile(fileName, bytes), std::nullopt }));
    }

    QStringList gamesFolderEntries() const
    {
        // No name filter is set, so a leftover such as "<id>.jar.new" is listed too.
        return QDir(store->gamesFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // Declared first and so destroyed last: the store goes before the folder it works in is
    // removed.
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<LibraryStore> store;
    FallbackEngineHandle engine;
    ImportContext context;
    bool screenShown = true;
    // Left at its default this is no choice, and an import that asks then ends as skipped.
    OverwriteChoice answer;
    // Holds the latest question's games in the order they were offered. An import that does not
    // ask leaves the old list, so clear it before checking that nothing was asked.
    QList<GameRecord> offered;
    QStringList stopped;
};

// The name is the file name without its extension in either letter case: "Ninja_v2.JAR" gives
// "Ninja_v2". For ".jar" nothing is left, and the manifest's name is used.
TEST_F(JarImport, AddsANewGameNamedByItsFile)
{
    const QByteArray icon = fakePng(40);
    // Built once: the archive holds the time it was written.
    const QByteArray ninjaJar = gameJar(QStringLiteral("Ninja School"), icon);
    const ImportOutcome first = import(QStringLiteral("Ninja_v2.JAR"), ninjaJar);
    const ImportOutcome second = import(QStringLiteral(".jar"), gameJar(QStringLiteral("Dế Mèn")));
    EXPECT_EQ(first.result, ImportResult::added);
    EXPECT_EQ(second.result, ImportResult::added);
    EXPECT_TRUE(offered.isEmpty());

    // A second store stands for a later start: what it reads is what was saved.
    LibraryStore reread(folder);
    testing::awaitDone(reread.loadLibrary());
    ASSERT_EQ(reread.games().size(), 2);
    const GameRecord ninja = reread.games()[0];
    EXPECT_EQ(ninja.id, first.gameId);
    EXPECT_EQ(ninja.name, "Ninja_v2");
    EXPECT_EQ(ninja.midletName, "Ninja School");
    EXPECT_EQ(ninja.vendor, "Vendor");
    EXPECT_EQ(ninja.fileName, "Ninja_v2.JAR");
    // The stored copy is named by the game id with a lower-case extension, so two picked files of
    // the same name cannot collide.
    EXPECT_EQ(ninja.jarPath, QDir(store->gamesFolder()).filePath(first.gameId + ".jar"));
    EXPECT_EQ(ninja.iconPng, icon);
    EXPECT_EQ(ninja.sizeBytes, QFileInfo(*ninja.jarPath).size());
    EXPECT_TRUE(ninja.settings.autoSize);
    EXPECT_FALSE(ninja.lastPlayedAt.has_value());
    EXPECT_EQ(reread.games()[1].name, "Dế Mèn"); // the whole name was ".jar"
    EXPECT_EQ(testing::readAll(*ninja.jarPath), ninjaJar);
}

TEST_F(JarImport, ABrokenFileFailsWithItsTextAndLeavesNothing)
{
    // Each case gets one step further than the one before: not a zip, a zip without a manifest, a
    // manifest without MIDlet-1.
    const QList<std::pair<QByteArray, QString>> cases = {
        { QByteArray("plain text renamed to .jar\n"), "File Không Phải Jar / Zip Hợp Lệ" },
        { test::makeZip({ { "readme.txt", "hello" } }), "Jar Không Có MANIFEST" },
        { makeJar("MIDlet-Name: Library only\n"), "Không Phải Game Java (Thiếu MIDlet-1)" },
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        const QString path = pickedFile(QStringLiteral("broken.jar"), bytes);
        const auto imported = importJar(context, { QStringLiteral("broken.jar"), path, std::nullopt });
        ASSERT_TRUE(testing::waitFinished(imported));
        EXPECT_EQ(userTextOf(testing::failureOf(imported)), text);
        // The picked file itself is the user's: untouched.
        EXPECT_EQ(testing::readAll(path), bytes);
    }
    // A file that inspects as a game here but breaks while it is added.
    EXPECT_EQ(userTextOf(testing::failureOf(addJarToLibrary(*store, engine, { "x.jar", std::nullopt, QByteArray("x") }))),
        "File Không Phải Jar / Zip Hợp Lệ");
    // Checked once after the loop, since a record or file left by one of the cases would still be
    // here.
    EXPECT_TRUE(store->games().isEmpty());
    EXPECT_TRUE(gamesFolderEntries().isEmpty());
}

TEST_F(JarImport, AFullDiskLeavesNoRecordAndNoFile)
{
    // Throws in place of the write with ENOSPC, the system's code for a full disk, so the error
    // path runs without filling one.
    setGameFileWriteHook([](const QString& target) { throw FileSystemError(QStringLiteral("write"), target, ENOSPC); });
    testing::LogCapture log;
    const auto added = addJarToLibrary(*store, engine, { "g.jar", std::nullopt, gameJar(QStringLiteral("G")) });
    ASSERT_TRUE(testing::waitFinished(added));
    // userTextOf returns a bare text only for a JarFormatError, so the FileSystemError thrown by
    // the hook must have been turned into one on its way out.
    EXPECT_EQ(userTextOf(testing::failureOf(added)), "Máy Đã Hết Dung Lượng");
    EXPECT_TRUE(log.contains(QStringLiteral("Lỗi file game: ")));
    EXPECT_TRUE(store->games().isEmpty());
    EXPECT_TRUE(gamesFolderEntries().isEmpty());
}

TEST_F(JarImport, OverwriteKeepsTheGameAndItsSaveData)
{
    const ImportOutcome original = import(QStringLiteral("ninja.jar"), gameJar(QStringLiteral("Ninja"), fakePng(30)));
    // This reference points into the store's list and is used only until the save; the next import
    // may change the list.
    GameRecord& kept = store->mutableGames()[0];
    // Both values differ from those of a new game, which starts with autoSize on, so settings
    // reset by the overwrite would be noticed.
    kept.settings.width = 480;
    kept.settings.autoSize = false;
    kept.lastPlayedAt = DateTime::now();
    testing::awaitDone(store->saveLibrary());
    // A copy, so the overwrite below cannot change what the result is compared with.
    const GameRecord before = store->games()[0];
    // The save folder is looked up by game id, so the saved data stays reachable only because an
    // overwrite keeps the id.
    const QString rms = store->rmsFolder(before.id);
    QDir().mkpath(rms);
    ASSERT_TRUE(writeTestFile(rms + "/scores.rms", "saved"));

    answer = { OverwriteChoice::Kind::overwrite, before.id };
    // "NINJA " must match "Ninja" despite its case and trailing blank. Otherwise the import would
    // add a second game and the prepared answer would go unused.
    const ImportOutcome replaced = import(QStringLiteral("ninja_v3.jar"), gameJar(QStringLiteral("NINJA ")));
    EXPECT_EQ(replaced.result, ImportResult::replaced);
    EXPECT_EQ(replaced.gameId, original.gameId);
    // Exactly one entry: the first import added a game and had none to stop.
    EXPECT_EQ(stopped, QStringList { before.id });

    LibraryStore reread(folder);
    testing::awaitDone(reread.loadLibrary());
    ASSERT_EQ(reread.games().size(), 1);
    const GameRecord after = reread.games()[0];
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.name, "ninja_v3"); // not renamed by the user: takes the new file's name
    EXPECT_EQ(after.midletName, "NINJA");
    EXPECT_EQ(after.fileName, "ninja_v3.jar");
    EXPECT_EQ(after.settings.width, 480);
    EXPECT_FALSE(after.settings.autoSize);
    EXPECT_EQ(after.addedAt, before.addedAt);
    // These times were saved and loaded again while before comes from memory, so equality also
    // shows that the file keeps them exactly.
    EXPECT_EQ(after.lastPlayedAt, before.lastPlayedAt);
    EXPECT_EQ(after.iconPng, before.iconPng); // the new file has none: the old icon stays
    EXPECT_EQ(after.jarPath, before.jarPath);
    EXPECT_EQ(testing::readAll(*after.jarPath), gameJar(QStringLiteral("NINJA ")));
    EXPECT_EQ(after.sizeBytes, gameJar(QStringLiteral("NINJA ")).size());
    EXPECT_EQ(testing::readAll(rms + "/scores.rms"), "saved");
    EXPECT_EQ(gamesFolderEntries(), QStringList { before.id + ".jar" }); // no .jar.new left
}

TEST_F(JarImport, OverwriteKeepsANameTheUserChose)
{
    import(QStringLiteral("ninja.jar"), gameJar(QStringLiteral("Ninja")));
    const QString id = store->games()[0].id;
    // Renaming through the store is what marks the name as the user's. In the test above no rename
    // happened, and the same kind of overwrite takes the new file's name.
    testing::awaitDone(store->renameGame(id, QStringLiteral("KPAH Nick Chính")));
    answer = { OverwriteChoice::Kind::overwrite, id };
    import(QStringLiteral("ninja_v2.jar"), gameJar(QStringLiteral("Ninja")));
    EXPECT_EQ(store->games()[0].name, "KPAH Nick Chính");
    // Only the shown name is protected; the file name still follows the new file.
    EXPECT_EQ(store->games()[0].fileName, "ninja_v2.jar");
}

TEST_F(JarImport, OverwriteLeavesAJarPathOutsideTheGamesFolderAlone)
{
    import(QStringLiteral("ninja.jar"), gameJar(QStringLiteral("Ninja")));
    // library.json edited by hand to point at a file of the user's.
    const QString usersFile = pickedFile(QStringLiteral("notes.jar"), "the user's own file");
    store->mutableGames()[0].jarPath = usersFile;
    testing::awaitDone(store->saveLibrary());
    const QString id = store->games()[0].id;

    answer = { OverwriteChoice::Kind::overwrite, id };
    import(QStringLiteral("ninja_v2.jar"), gameJar(QStringLiteral("Ninja")));
    EXPECT_EQ(testing::readAll(usersFile), "the user's own file");
    // The record returns to the path made from its id, so the new jar lands in the games folder
    // and the outside path is merely dropped.
    EXPECT_EQ(store->games()[0].jarPath, QDir(store->gamesFolder()).filePath(id + ".jar"));
}

TEST_F(JarImport, TheOfferListsSameNamedGamesPlayedFirstAndItsAnswersDecide)
{
    // The second and third imports find a game of the same name and ask. This answer makes each a
    // record of its own, in the order a, b, c.
    answer = { OverwriteChoice::Kind::createNew, {} };
    for (const char* file : { "a.jar", "b.jar", "c.jar" })
        import(QString::fromLatin1(file), gameJar(QStringLiteral("Ninja")));
    import(QStringLiteral("other.jar"), gameJar(QStringLiteral("Other")));
    QList<GameRecord>& games = store->mutableGames();
    // The current time is taken once, so the hours below are exact distances from one instant.
    const auto hoursAgo = [now = DateTime::now()](int hours) { return DateTime::fromUtc(now.instant - std::chrono::hours(hours)); };
    // Added 30, 20 and 10 hours ago, with a played 2 hours ago, b 1 hour ago and c not at all.
    // Played games come first, latest first, which gives b, a, c. Sorting by added time alone
    // would give a, b, c or c, b, a, so neither can pass by accident.
    games[0].addedAt = hoursAgo(30);
    games[1].addedAt = hoursAgo(20);
    games[2].addedAt = hoursAgo(10);
    games[0].lastPlayedAt = hoursAgo(2);
    games[1].lastPlayedAt = hoursAgo(1);
    testing::awaitDone(store->saveLibrary());

    // No answer: nothing changes.
    answer = {};
    // " ninja " matches the three Ninja games, while the game named "Other" must not appear in the
    // offer.
    EXPECT_EQ(import(QStringLiteral("d.jar"), gameJar(QStringLiteral(" ninja "))).result, ImportResult::skipped);
    QStringList order;
    for (const GameRecord& game : offered)
        order.append(game.fileName);
    EXPECT_EQ(order, (QStringList { "b.jar", "a.jar", "c.jar" }));
    EXPECT_EQ(store->games().size(), 4);

    // Create new: a fifth game of its own.
    answer = { OverwriteChoice::Kind::createNew, {} };
    const ImportOutcome added = import(QStringLiteral("d.jar"), gameJar(QStringLiteral("Ninja")));
    EXPECT_EQ(added.result, ImportResult::added);
    EXPECT_EQ(store->games().size(), 5);
    EXPECT_EQ(store->games().last().id, added.gameId);

    // The screen that started it is gone: skipped without asking.
    offered.clear();
    screenShown = false;
    EXPECT_EQ(import(QStringLiteral("e.jar"), gameJar(QStringLiteral("Ninja"))).result, ImportResult::skipped);
    EXPECT_TRUE(offered.isEmpty());
    // The answer is still createNew, so a question asked by mistake would have made a sixth game.
    EXPECT_EQ(store->games().size(), 5);
}

TEST_F(JarImport, AGameRemovedMeanwhileCannotBeOverwritten)
{
    // The id was not in the store at any time, which to the overwrite looks the same as a game
    // removed while the user was choosing.
    const auto overwrite = overwriteGameJar(*store, QStringLiteral("gone"), engine,
        { "g.jar", std::nullopt, gameJar(QStringLiteral("G")) });
    ASSERT_TRUE(testing::waitFinished(overwrite));
    EXPECT_EQ(userTextOf(testing::failureOf(overwrite)), "Không Tìm Thấy Game Cần Ghi Đè");
    EXPECT_TRUE(gamesFolderEntries().isEmpty());
}

TEST_F(JarImport, SameBytesFindTheKnownGame)
{
    // Kept in one variable, because the search compares contents and a second build could give
    // other bytes.
    const QByteArray bytes = gameJar(QStringLiteral("Ninja"));
    import(QStringLiteral("ninja.jar"), bytes);
    const QString known = store->games()[0].id;
    // A same-sized game whose bytes differ in one place, and one whose file is gone.
    QByteArray changed = bytes;
    // Flips the lowest bit of the middle byte, for example 0x41 to 0x40. The size stays equal, so
    // only a comparison of contents tells the two apart.
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
    GameRecord twin = store->games()[0];
    twin.id = QStringLiteral("twin");
    twin.jarPath = pickedFile(QStringLiteral("twin.jar"), changed);
    GameRecord missing = twin;
    missing.id = QStringLiteral("missing");
    missing.jarPath = dir.filePath(QStringLiteral("missing.jar"));
    // Two prepends leave the order twin, missing, known, so both decoys stand before the right
    // game in the list.
    store->mutableGames().prepend(missing);
    store->mutableGames().prepend(twin);

    const auto same = testing::awaitValue(store->findSameGame(pickedFile(QStringLiteral("renamed copy.jar"), bytes)));
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->id, known);
    const auto twinFound = testing::awaitValue(store->findSameGame(*twin.jarPath));
    // An empty result becomes an empty id and fails the comparison instead of being dereferenced.
    EXPECT_EQ(twinFound ? twinFound->id : QString(), "twin");
    // Searching for a file that does not exist gives no game rather than a failure.
    EXPECT_FALSE(testing::awaitValue(store->findSameGame(dir.filePath(QStringLiteral("nothing.jar")))).has_value());
}

TEST_F(JarImport, BackfillFillsMissingIconsAndSavesOnce)
{
    const QByteArray icon = fakePng(50);
    import(QStringLiteral("a.jar"), gameJar(QStringLiteral("A"), icon));
    import(QStringLiteral("b.jar"), gameJar(QStringLiteral("B"), icon));
    import(QStringLiteral("c.jar"), gameJar(QStringLiteral("C")));
    QList<GameRecord>& games = store->mutableGames();
    // The first two lose icons that their jars contain; the third has none to find.
    games[0].iconPng.reset();
    games[1].iconPng.reset();
    deleteQuietly(*games[1].jarPath); // the second game's file was deleted
    testing::awaitDone(store->saveLibrary());

    // Created after the save above, so that save is not counted.
    QSignalSpy changes(store.get(), &LibraryStore::gamesChanged);
    testing::LogCapture log;
    testing::awaitDone(backfillIcons(*store, engine));
    EXPECT_EQ(store->games()[0].iconPng, icon);
    EXPECT_FALSE(store->games()[1].iconPng.has_value());
    EXPECT_FALSE(store->games()[2].iconPng.has_value());
    EXPECT_EQ(changes.count(), 1); // one save
    // A deleted jar and a jar without an icon are ordinary here and must not reach the log.
    EXPECT_TRUE(log.lines().isEmpty());

    LibraryStore reread(folder);
    testing::awaitDone(reread.loadLibrary());
    EXPECT_EQ(reread.games()[0].iconPng, icon);

    // Nothing missing that can be found: no save at all.
    changes.clear();
    testing::awaitDone(backfillIcons(*store, engine));
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
} // namespace zrv::app
