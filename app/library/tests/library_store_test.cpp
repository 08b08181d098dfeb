// Tests of the library store: two stores over one library folder stand for
// two processes of the app (each with its own list, snapshot and watch; the
// file is all they share), and a library holding a record that cannot be
// read.
#include "app/core/tests/test_support.h"
#include "app/core/settings_store.h"
#include "app/library/library_store.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

GameRecord game(const QString& id, const QString& name)
{
    GameRecord record;
    record.id = id;
    record.name = name;
    return record;
}

QStringList names(const LibraryStore& store)
{
    QStringList out;
    for (const GameRecord& record : store.games())
        out.append(record.name);
    return out;
}

class TwoProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/library");
        QDir().mkpath(folder);
        a = std::make_unique<LibraryStore>(folder);
        b = std::make_unique<LibraryStore>(folder);
        for (LibraryStore* store : { a.get(), b.get() }) {
            testing::awaitDone(store->loadLibrary());
            store->watchLibrary();
        }
    }

    // Adds to one store and saves.
    void add(LibraryStore& store, const QString& id)
    {
        store.mutableGames().append(game(id, id));
        testing::awaitDone(store.saveLibrary());
    }

    // Both stores settle after the 300 ms watch.
    void settle() { testing::spin(700); }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<LibraryStore> a, b;
};

TEST_F(TwoProcesses, AddsOnBothSidesMergeInFileOrder)
{
    add(*a, "g1");
    settle();
    EXPECT_EQ(names(*b), QStringList { "g1" });
    add(*a, "a2");
    b->mutableGames().append(game("b2", "b2")); // before b saw a2
    testing::awaitDone(b->saveLibrary());
    settle();
    EXPECT_EQ(names(*a), (QStringList { "g1", "a2", "b2" }));
    EXPECT_EQ(names(*b), (QStringList { "g1", "a2", "b2" }));
}

TEST_F(TwoProcesses, DeletionsRenamesAndMovesSettleAsEachSideMeantThem)
{
    add(*a, "g1");
    add(*a, "g2");
    add(*a, "g3");
    settle();
    ASSERT_EQ(names(*b), (QStringList { "g1", "g2", "g3" }));

    // a deletes g1 while b changes it: g1 stays deleted after a's save.
    b->mutableGames().removeIf([](const GameRecord& r) { return r.id == "g1"; });
    testing::awaitDone(a->renameGame("g1", "  one  "));
    testing::awaitDone(b->saveLibrary());
    settle();
    EXPECT_EQ(names(*a), (QStringList { "g2", "g3" }));

    // b renames g2 while a deleted it: b's save writes it back renamed (at
    // the end: to the file it is a new record).
    a->mutableGames().removeIf([](const GameRecord& r) { return r.id == "g2"; });
    testing::awaitDone(a->saveLibrary());
    testing::awaitDone(b->renameGame("g2", "two"));
    settle();
    EXPECT_EQ(names(*a), (QStringList { "g3", "two" }));

    // a moves "two" to the top while b adds g4: a's order leads, g4 follows.
    add(*b, "g4");
    a->mutableGames().move(1, 0);
    testing::awaitDone(a->saveLibrary());
    settle();
    EXPECT_EQ(names(*a), (QStringList { "two", "g3", "g4" }));
    EXPECT_EQ(names(*b), (QStringList { "two", "g3", "g4" }));
}

TEST_F(TwoProcesses, OwnWritesDoNotNotifyAndUnknownKeysSurvive)
{
    add(*a, "g1");
    settle();
    QSignalSpy aChanges(a.get(), &LibraryStore::gamesChanged);
    // A key this version does not know, in a record no one touches.
    Json file = Json::parse(testing::readAll(folder + "/library.json").toStdString());
    file[0]["futureKey"] = 7;
    testing::writeAll(folder + "/library.json", QByteArray::fromStdString(file.dump(2)));
    settle();
    add(*b, "g2");
    settle();
    file = Json::parse(testing::readAll(folder + "/library.json").toStdString());
    EXPECT_EQ(file[0]["futureKey"], 7);
    testing::awaitDone(a->saveLibrary());
    const int saved = int(aChanges.count());
    settle(); // the watch sees a's own write: no change, no notify
    EXPECT_EQ(aChanges.count(), saved);
    testing::awaitDone(a->updateGame("missing", [](const GameRecord& r) { return r; }));
    EXPECT_EQ(aChanges.count(), saved);
}

TEST(LibraryStore, ABrokenRecordIsSkippedAndKeptByteForByte)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const std::string broken = R"({"id":"../outside","name":5,"x":[1,2]})";
    testing::writeAll(folder + "/library.json",
        QByteArray::fromStdString("[\n" + std::string(R"({"id":"g1","name":"One"},)") + broken + ","
            + R"({"id":"s","isSample":true},{"id":"g2","name":"Two"}])"));
    testing::LogCapture log;
    LibraryStore store(folder);
    testing::awaitDone(store.loadLibrary());
    EXPECT_EQ(names(store), (QStringList { "One", "Two" }));
    EXPECT_EQ(log.lines().filter("Bỏ qua một game lỗi trong Kho").size(), 1);
    testing::awaitDone(store.renameGame("g2", "Hai"));
    const Json file = Json::parse(testing::readAll(folder + "/library.json").toStdString());
    ASSERT_EQ(file.size(), 3u); // the sample gone, the broken record kept
    EXPECT_EQ(file[1].dump(), Json::parse(broken).dump());
    EXPECT_EQ(file[2]["name"], "Hai");
    EXPECT_EQ(log.lines().filter("Bỏ qua một game lỗi trong Kho").size(), 1);
    EXPECT_THROW(store.rmsFolder("../outside"), GameRecordError);
    EXPECT_EQ(store.rmsFolder("g1"), folder + "/rms/g1");
}

TEST(LibraryStore, NewGameFileIds)
{
    EXPECT_EQ(LibraryStore::newGameFileId(36, 0), "100");
    EXPECT_EQ(LibraryStore::newGameFileId(35, 1048575), "zmh33"); // four digits
    EXPECT_TRUE(LibraryStore::newGameFileId().contains(QRegularExpression("^[0-9a-z]+$")));
}

} // namespace
} // namespace zrv::app

namespace zrv::app {
namespace {

// The app settings' default keypad is a game-settings value: read and written
// through the library's reader, as the core installs it.
TEST(KeypadDefaultSetting, IsStoredInTheGameSettingsForm)
{
    QTemporaryDir dir;
    const QString prefs = dir.filePath(QStringLiteral("prefs.json"));
    testing::writeAll(prefs, R"({"keypadDefault": {"keypadOpacity": 0.1, "keySize": "huge", "hiddenKeys": ["5", 7, "5"]}})");
    SettingsStore settings { JsonFileStore(prefs) };
    settings.setGameSettingsReader(canonicalGameSettings);
    testing::awaitDone(settings.loadSettings());
    ASSERT_TRUE(settings.settings().keypadDefault.has_value());
    const GameSettings read = parseGameSettings(*settings.settings().keypadDefault);
    EXPECT_DOUBLE_EQ(read.keypadOpacity, 0.3);
    EXPECT_EQ(read.keySize, KeySize::medium);
    EXPECT_EQ(read.hiddenKeys, std::set<QString> { "5" });
    EXPECT_EQ(*settings.settings().keypadDefault, gameSettingsToJson(read)); // every field, in order

    // One that does not read (a text for a flag) is no default keypad.
    testing::LogCapture log;
    testing::writeAll(prefs, R"({"keypadDefault": {"showKeypad": "yes"}})");
    testing::awaitDone(settings.loadSettings());
    EXPECT_FALSE(settings.settings().keypadDefault.has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("Bỏ qua bàn phím mặc định lỗi")));

    // A new value is stored canonical too.
    settings.setKeypadDefault(Json { { "keyHeight", 100 } });
    EXPECT_EQ(parseGameSettings(*settings.settings().keypadDefault).keyHeight, 80.0);
    EXPECT_EQ(settings.settings().keypadDefault->size(), defaultGameSettings().size() + 1);
}

} // namespace
} // namespace zrv::app
