// Tests of the app's own windows as real `vantorelle` processes on a private
// X server: one game shown by one game window only.
#include "app/core/json_file_store.h"
#include "app/core/process_record.h"
#include "launcher/tests/launcher_test_support.h"

#include <QDir>
#include <QProcess>

using namespace zrv::launcher::testing;
using zrv::app::Json;
using zrv::app::ProcessRecord;

namespace {

QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The games a process lists in its registration, or none while it has none.
std::optional<QStringList> registeredGames(const Launchers& launchers, qint64 pid)
{
    QFile file(launchers.registration(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        if (std::optional<ProcessRecord> record = zrv::app::parseProcessRecord(Json::parse(file.readAll().toStdString())))
            return record->games;
    } catch (const std::exception&) {
    }
    return std::nullopt; // gone, or caught mid-write
}

TEST(GameWindowsOfOneGame, TheSecondBringsTheFirstForwardAndExitsWithoutASession)
{
    Launchers launchers;
    QDir().mkpath(launchers.dataFolder() + "/library");
    const Json library = Json::array({ { { "id", "g1" }, { "name", "Touch Marks" }, { "jarPath", ZRV_TOUCH_MARKS_JAR } } });
    zrv::app::testing::writeAll(launchers.dataFolder() + "/library/library.json", QByteArray::fromStdString(library.dump()));

    std::unique_ptr<HelperProcess> first = launchers.startGameWindow(QStringLiteral("g1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredGames(launchers, first->pid()) == QStringList { "g1" }; }, 30000))
        << first->lines().join('\n').toStdString();
    const QString firstWindow = runTool("xdotool", { "search", "--onlyvisible", "--pid", QString::number(first->pid()) }).section('\n', 0, 0);

    std::unique_ptr<HelperProcess> second = launchers.startGameWindow(QStringLiteral("g1"));
    const qint64 secondPid = second->pid();
    bool listedTheGame = false;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        listedTheGame |= registeredGames(launchers, secondPid).value_or(QStringList()).contains("g1");
        return second->process().state() == QProcess::NotRunning;
    }, 30000)) << second->lines().join('\n').toStdString();
    EXPECT_EQ(second->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->process().exitCode(), 0);
    EXPECT_FALSE(listedTheGame);
    EXPECT_FALSE(QFile::exists(launchers.registration(secondPid)));
    EXPECT_EQ(first->process().state(), QProcess::Running);
    EXPECT_EQ(registeredGames(launchers, first->pid()), QStringList { "g1" });
    ASSERT_FALSE(firstWindow.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return runTool("xdotool", { "getwindowfocus" }) == firstWindow; }, 10000));
}

} // namespace
