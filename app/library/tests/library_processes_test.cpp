// Tests of the library store across real processes: two helper processes
// (library_helper.cpp) hold stores over one library folder and change it at
// the same moment; after the file watch each has merged the other's edits.
#include "app/core/tests/test_support.h"
#include "app/core/json_file_store.h"
#include "app/library/library_store.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

class TwoRealProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath("library");
        QDir().mkpath(folder);
        go = dir.filePath("go");
    }

    // Writes the starting list, then runs both scripts from one signal.
    void run(const QStringList& initial, const QStringList& first, const QStringList& second)
    {
        LibraryStore seed(folder);
        testing::awaitDone(seed.loadLibrary());
        for (const QString& id : initial) {
            GameRecord game;
            game.id = id;
            game.name = id;
            seed.mutableGames().append(game);
        }
        testing::awaitDone(seed.saveLibrary());
        start(first, second);
    }

    // Runs both scripts over the library as it is on disk.
    void start(const QStringList& first, const QStringList& second)
    {
        const QStringList settle { "wait:900", "list" };
        a = std::make_unique<testing::HelperProcess>(QStringLiteral(ZRV_LIBRARY_HELPER),
            QStringList { folder, "await-file:" + go } + first + settle, QProcessEnvironment::systemEnvironment());
        b = std::make_unique<testing::HelperProcess>(QStringLiteral(ZRV_LIBRARY_HELPER),
            QStringList { folder, "await-file:" + go } + second + settle, QProcessEnvironment::systemEnvironment());
        ASSERT_TRUE(a->waitForLine("ready"));
        ASSERT_TRUE(b->waitForLine("ready"));
        testing::writeAll(go, "go");
        ASSERT_TRUE(a->waitForLine("done", 20000)) << a->lines().join("\n").toStdString();
        ASSERT_TRUE(b->waitForLine("done", 20000)) << b->lines().join("\n").toStdString();
    }

    QString listOf(testing::HelperProcess& helper) { return helper.waitForLine("games: ").value_or(QString()); }

    // The helper's "notices: <n>" lines in order.
    QList<int> noticesOf(testing::HelperProcess& helper)
    {
        QList<int> counts;
        for (const QString& line : helper.lines()) {
            if (line.startsWith("notices: "))
                counts.append(line.mid(9).toInt());
        }
        return counts;
    }

    QString onDisk()
    {
        LibraryStore reader(folder);
        testing::awaitDone(reader.loadLibrary());
        QStringList games;
        for (const GameRecord& game : reader.games())
            games.append(game.id + '=' + game.name);
        return "games: " + games.join(',');
    }

    QTemporaryDir dir;
    QString folder;
    QString go;
    std::unique_ptr<testing::HelperProcess> a, b;
};

TEST_F(TwoRealProcesses, BothAddsSurviveInEitherOrder)
{
    run({ "x" }, { "add:a" }, { "add:b" });
    const QString list = onDisk();
    EXPECT_TRUE(list == "games: x=x,a=a,b=b" || list == "games: x=x,b=b,a=a") << list.toStdString();
    EXPECT_EQ(listOf(*a), list);
    EXPECT_EQ(listOf(*b), list);
}

TEST_F(TwoRealProcesses, ADeleteAndAnotherGamesRenameBothHold)
{
    run({ "x", "y", "z" }, { "remove:x" }, { "rename:y:Ninja" });
    EXPECT_EQ(onDisk(), "games: y=Ninja,z=z");
    EXPECT_EQ(listOf(*a), onDisk());
    EXPECT_EQ(listOf(*b), onDisk());
}

TEST_F(TwoRealProcesses, AMoveToTheTopKeepsAGameTheOtherAdded)
{
    run({ "x", "y", "z" }, { "move:2:0" }, { "add:n" });
    EXPECT_EQ(onDisk(), "games: z=z,x=x,y=y,n=n");
    EXPECT_EQ(listOf(*a), onDisk());
    EXPECT_EQ(listOf(*b), onDisk());
}

TEST_F(TwoRealProcesses, ARenameAndADeleteOfOneGameConvergeOnEitherOutcome)
{
    // Whichever save comes second decides: a delete after the rename removes
    // it, a rename after the delete writes it back renamed, at the end.
    run({ "x", "y", "z" }, { "remove:y" }, { "rename:y:Ninja" });
    const QString list = onDisk();
    EXPECT_TRUE(list == "games: x=x,z=z" || list == "games: x=x,z=z,y=Ninja") << list.toStdString();
    EXPECT_EQ(listOf(*a), list);
    EXPECT_EQ(listOf(*b), list);
}

TEST_F(TwoRealProcesses, AProcessIsNotNotifiedOfItsOwnWriteButTheOtherIs)
{
    run({ "x" }, { "add:a", "notices", "wait:900", "notices" }, { "wait:900", "notices" });
    const QList<int> own = noticesOf(*a);
    ASSERT_EQ(own.size(), 2);
    EXPECT_EQ(own[0], own[1]); // the watch saw only its own write
    EXPECT_EQ(listOf(*b), "games: x=x,a=a");
    EXPECT_GE(noticesOf(*b).value(0, 0), 1);
}

TEST_F(TwoRealProcesses, AKeyThisVersionDoesNotKnowSurvivesTheOthersSaves)
{
    testing::writeAll(folder + "/library.json",
        R"([{"id":"x","name":"x"},{"id":"y","name":"y","futureKey":{"a":[1,2]}},{"id":"z","name":"z"}])");
    start({ "rename:x:Ninja" }, { "add:n" });
    const Json file = Json::parse(testing::readAll(folder + "/library.json").toStdString());
    ASSERT_TRUE(file.is_array());
    ASSERT_EQ(file.size(), 4u);
    EXPECT_EQ(file[1]["id"], "y");
    EXPECT_EQ(file[1]["futureKey"], Json::parse(R"({"a":[1,2]})"));
    EXPECT_EQ(onDisk(), "games: x=Ninja,y=y,z=z,n=n");
}

} // namespace
} // namespace zrv::app
