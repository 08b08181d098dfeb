// launcher tests on the offscreen platform: the command line, the open-file
// queue, the window channel's methods and fallbacks, drops, and the calls
// that reach other real `vantorelle` processes.
#include "launcher/launch_options.h"
#include "launcher/launcher_window.h"
#include "launcher/open_file_queue.h"
#include "launcher/tests/launcher_test_support.h"
#include "launcher/window_channel.h"

#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <csignal>
#include <unistd.h>

using namespace zrv::launcher;
using namespace zrv::launcher::testing;
using zrv::app::testing::awaitValue;
using zrv::app::testing::failureOf;
using zrv::app::testing::spin;

namespace {

QString program()
{
    return vantorellePath();
}

struct OptionsCase {
    const char* name;
    QStringList arguments;
    QString title;
    double width;
    double height;
    bool gameWindow;
};

TEST(LaunchOptions, ReadTheCommandLineAsTheCoordinatorWritesIt)
{
    const QString t = QStringLiteral("Vantorelle");
    const OptionsCase cases[] = {
        { "none", {}, t, 550, 450, false },
        { "size", { "--size", "800x600" }, t, 800, 600, false },
        { "upper_case_x_is_no_separator", { "--size", "800X600" }, t, 550, 450, false },
        { "side_below_range", { "--size", "100x600" }, t, 550, 450, false },
        { "range_is_inclusive", { "--size", "4000x120" }, t, 4000, 120, false },
        { "empty_pieces_dropped", { "--size", "800xx600" }, t, 800, 600, false },
        { "leading_x", { "--size", "x800x600" }, t, 800, 600, false },
        { "piece_that_is_no_number_dropped", { "--size", "800xabcx600" }, t, 800, 600, false },
        { "three_numbers_ignored", { "--size", "800x600x700" }, t, 550, 450, false },
        { "fraction_kept", { "--size", "800.5x600" }, t, 800.5, 600, false },
        { "title_last_keeps_default", { "--title" }, t, 550, 450, false },
        { "empty_title_keeps_default", { "--title", "" }, t, 550, 450, false },
        // Each option's value is an argument in its own right.
        { "title_that_reads_window", { "--title", "--window" }, QStringLiteral("--window"), 550, 450, true },
        { "last_accepted_size_wins", { "--size", "800x600", "--size", "1x1", "--size", "700x500" }, t, 700, 500, false },
        { "game_window", { "--window", "g1", "--title", "Rắn Săn Mồi", "--size", "550x450" }, QStringLiteral("Rắn Săn Mồi"), 550,
            450, true },
    };
    for (const OptionsCase& row : cases) {
        SCOPED_TRACE(row.name);
        const LaunchOptions options = parseLaunchOptions(row.arguments);
        EXPECT_EQ(options.title, row.title);
        EXPECT_DOUBLE_EQ(options.width, row.width);
        EXPECT_DOUBLE_EQ(options.height, row.height);
        EXPECT_EQ(options.gameWindow, row.gameWindow);
    }
}

TEST(OpenFileQueue, HoldsJarFilesUntilTheUiIsReadyAndAnswersLaunchFileAfterLaunch)
{
    QStringList sent;
    bool channelReady = true;
    OpenFileQueue queue([&](const QString& path) {
        if (channelReady)
            sent.append(path);
        return channelReady;
    });
    queue.openDocuments({ "/g/a.JAR", "/g/b.txt", "/g/c.jar" });
    EXPECT_EQ(queue.pendingOpen(), QStringList({ "/g/a.JAR", "/g/c.jar" }));

    // Two questions before launch has finished: the first waiting path to
    // the first, the second waiting path to the second, in arrival order.
    QVariantList answers;
    queue.launchFile([&](const QVariant& path) { answers.append(path); });
    queue.launchFile([&](const QVariant& path) { answers.append(path); });
    EXPECT_TRUE(answers.isEmpty());
    queue.finishLaunching();
    EXPECT_EQ(answers, QVariantList({ QStringLiteral("/g/a.JAR"), QStringLiteral("/g/c.jar") }));

    // After launch an empty queue answers none at once.
    queue.launchFile([&](const QVariant& path) { answers.append(path); });
    ASSERT_EQ(answers.size(), 3);
    EXPECT_FALSE(answers[2].isValid());

    // Without a channel a path waits even after markMain; the next markMain
    // hands it over, and later files go over at once.
    channelReady = false;
    queue.openDocuments({ "/g/d.jar" });
    queue.markMain();
    EXPECT_EQ(queue.pendingOpen(), QStringList({ "/g/d.jar" }));
    channelReady = true;
    queue.markMain();
    queue.openDocuments({ "/g/e.jar" });
    EXPECT_EQ(sent, QStringList({ "/g/d.jar", "/g/e.jar" }));
    EXPECT_TRUE(queue.pendingOpen().isEmpty());
}

QVariant callNow(LauncherWindowChannel& channel, const QString& method, const QVariant& argument = QVariant())
{
    return awaitValue(channel.call(method, argument), 5000);
}

class ChannelTest : public ::testing::Test {
protected:
    ChannelTest()
        : window(LaunchOptions {}, ::getpid())
        , channel(&window, program(), QIcon(), injectedStats())
    {
        sent.attachTo(channel);
    }

    ProcessStatsSource injectedStats()
    {
        return { [this] { return cpuSeconds; }, [this] { return uptime; }, [] { return 8; }, [] { return qint64(123456789); } };
    }

    double cpuSeconds = 10;
    double uptime = 1000;
    LauncherWindow window;
    LauncherWindowChannel channel;
    SentToUi sent;
};

TEST_F(ChannelTest, ProcessStatsAverageTheMachineShareSinceTheLastCall)
{
    EXPECT_EQ(callNow(channel, "processStats").toMap(), QVariantMap({ { "cpu", 0.0 }, { "ram", qint64(123456789) } }));
    // Half a second of CPU time in one second on 8 processors.
    cpuSeconds += 0.5;
    uptime += 1;
    EXPECT_DOUBLE_EQ(callNow(channel, "processStats").toMap().value("cpu").toDouble(), 6.25);
    // The same uptime again answers 0.
    cpuSeconds += 1;
    EXPECT_DOUBLE_EQ(callNow(channel, "processStats").toMap().value("cpu").toDouble(), 0.0);
}

TEST_F(ChannelTest, RealProcessStatsReportResidentMemory)
{
    LauncherWindowChannel real(&window, program());
    EXPECT_GT(callNow(real, "processStats").toMap().value("ram").toLongLong(), 1024 * 1024);
}

TEST(WindowInfo, MeasuresFromTheScreensTopLeftCorner)
{
    // A window whose bottom edge is 100 above the bottom of a 900 high
    // screen, beside a 25 high panel at the top and a 60 wide dock at the
    // right.
    const QVariantMap info = windowInfoFor(QRect(0, 0, 1440, 900), QRect(0, 25, 1380, 875), QRect(300, 200, 500, 600));
    EXPECT_EQ(info, QVariantMap({ { "bottom", 800 }, { "right", 800 }, { "workBottom", 900 }, { "workRight", 1380 }, { "scale", 1.0 } }));
    // On a second screen the distances are that screen's own.
    EXPECT_EQ(windowInfoFor(QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1040), QRect(1500, 100, 400, 300)).value("right"), 460);
}

TEST_F(ChannelTest, AnswersEachMethodWithItsFallbackForWrongArguments)
{
    EXPECT_EQ(callNow(channel, "hwnd").toLongLong(), ::getpid());

    callNow(channel, "setTitle", QStringLiteral("Rắn Săn Mồi"));
    callNow(channel, "setTitle", 42);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Rắn Săn Mồi"));

    // A side of 0 changes nothing and answers the current size.
    window.resize(550, 450);
    EXPECT_EQ(callNow(channel, "setSize", QVariantMap({ { "width", 0 }, { "height", 300 } })).toMap(),
        QVariantMap({ { "width", 550.0 }, { "height", 450.0 }, { "maximized", false } }));
    // A width of the wrong kind counts as missing.
    callNow(channel, "setSize", QVariantMap({ { "width", "700" }, { "height", 300 } }));
    EXPECT_EQ(window.size(), QSize(550, 450));
    EXPECT_EQ(callNow(channel, "setSize", QVariantMap({ { "width", 700.0 }, { "height", 500 } })).toMap().value("width"), 700.0);
    EXPECT_EQ(window.size(), QSize(700, 500));

    callNow(channel, "setMinSize", QVariantMap({ { "width", 400 }, { "height", 300.0 } }));
    EXPECT_EQ(window.minimumSize(), QSize(400, 300));
    callNow(channel, "setMinSize", QVariantMap({ { "width", 500 } }));
    EXPECT_EQ(window.minimumSize(), QSize(400, 300));

    EXPECT_EQ(callNow(channel, "filled"), QVariant(false));

    callNow(channel, "setTopmost", true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    callNow(channel, "setTopmost", QStringLiteral("yes"));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Bytes that are no image leave the icon as it is.
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    callNow(channel, "setIcon", png);
    const qint64 iconKey = QApplication::windowIcon().cacheKey();
    callNow(channel, "setIcon", QByteArray("no image"));
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), iconKey);
    callNow(channel, "resetIcon");
    EXPECT_TRUE(QApplication::windowIcon().isNull());

    for (const char* method : { "setAppId", "yieldFront", "keepActive", "markMain", "focusSelf" })
        EXPECT_FALSE(callNow(channel, method, true).isValid()) << method;
    EXPECT_EQ(callNow(channel, "focusWindow", QStringLiteral("12")), QVariant(false));
    EXPECT_EQ(callNow(channel, "closeWindow", QVariant()), QVariant(false));
    EXPECT_EQ(callNow(channel, "alivePids", QStringLiteral("not a list")), QVariant(QVariantList()));
}

TEST_F(ChannelTest, AMinimisedWindowIsResizedButAnswersNone)
{
    window.show();
    window.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMinimized(); }, 5000));
    EXPECT_FALSE(callNow(channel, "setSize", QVariantMap({ { "width", 640 }, { "height", 480 } })).isValid());
    EXPECT_EQ(window.size(), QSize(640, 480));
}

TEST_F(ChannelTest, AnUnknownMethodFailsAndAGoneWindowAnswersNone)
{
    EXPECT_TRUE(failureOf(channel.call("setOpacity", 0.5)));

    auto gone = std::make_unique<LauncherWindow>(LaunchOptions {}, ::getpid());
    LauncherWindowChannel orphan(gone.get(), program());
    gone.reset();
    for (const char* method : { "hwnd", "setSize", "alivePids", "launchFile", "setOpacity" }) {
        QFuture<QVariant> answer = orphan.call(method, QVariantList { ::getpid() });
        EXPECT_FALSE(failureOf(answer)) << method;
        EXPECT_FALSE(awaitValue(answer, 1000).isValid()) << method;
    }
}

TEST_F(ChannelTest, LaunchFileWaitsForTheEndOfLaunch)
{
    channel.openFiles().openDocuments({ "/g/Rắn.jar" });
    QFuture<QVariant> early = channel.call("launchFile", QVariant());
    spin(50);
    EXPECT_FALSE(early.isFinished());
    channel.openFiles().finishLaunching();
    EXPECT_EQ(awaitValue(early, 1000), QVariant(QStringLiteral("/g/Rắn.jar")));
    EXPECT_FALSE(callNow(channel, "launchFile").isValid());

    // Paths that arrive once the UI is ready go over as "openWith".
    callNow(channel, "markMain");
    channel.openFiles().openDocuments({ "/g/b.jar" });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.count("openWith") == 1; }, 2000));
    EXPECT_EQ(sent.messages.last().second, QVariant(QStringLiteral("/g/b.jar")));
}

// Sends a drag of the files over the window and then drops it; answers
// whether the drag was accepted.
bool dragAndDrop(LauncherWindow& window, const QStringList& files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls.append(QUrl::fromLocalFile(file));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    const bool accepted = enter.isAccepted();
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return accepted;
}

TEST_F(ChannelTest, DropsForwardOnlyLocalJarFiles)
{
    EXPECT_TRUE(dragAndDrop(window, { "/games/Game.JAR", "/games/notes.txt" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.count("dropFiles") == 1; }, 2000));
    EXPECT_EQ(sent.messages.last().second.toStringList(), QStringList({ "/games/Game.JAR" }));

    EXPECT_FALSE(dragAndDrop(window, { "/games/notes.txt" }));
    spin(50);
    EXPECT_EQ(sent.count("dropFiles"), 1);

    // A web address ending in .jar is no local file.
    QMimeData remote;
    remote.setUrls({ QUrl(QStringLiteral("https://example.org/Game.jar")) });
    EXPECT_TRUE(jarPaths(&remote).isEmpty());
}

TEST(Cascade, StepsEightSlotsByProcessId)
{
    const QRect available(0, 25, 1440, 800);
    // Process 13 and process 21 share slot 5.
    EXPECT_EQ(cascadeTopLeft(available, 13), QPoint(260, 25 + 210));
    EXPECT_EQ(cascadeTopLeft(available, 21), QPoint(260, 25 + 210));
    EXPECT_EQ(cascadeTopLeft(available, 16), QPoint(80, 85));
}

// Real launchers A and B, and a plain program C that is not ours.
TEST(OtherProcesses, AreReachedOnlyWhenTheyRunThisProgram)
{
    Launchers launchers;
    std::unique_ptr<HelperProcess> a = launchers.startGameWindow(QStringLiteral("gA"));
    std::unique_ptr<HelperProcess> b = launchers.startGameWindow(QStringLiteral("gB"));
    const qint64 aPid = a->pid();
    const qint64 bPid = b->pid();
    ASSERT_TRUE(launchers.awaitRegistration(aPid)) << a->lines().join('\n').toStdString();
    ASSERT_TRUE(launchers.awaitRegistration(bPid)) << b->lines().join('\n').toStdString();
    QProcess other;
    other.start(QStringLiteral("sleep"), { QStringLiteral("60") });
    ASSERT_TRUE(other.waitForStarted());

    LauncherWindow window(LaunchOptions {}, ::getpid());
    LauncherWindowChannel channel(&window, program());
    EXPECT_EQ(callNow(channel, "alivePids", QVariantList({ aPid, double(bPid), 999999, "x" })),
        QVariant(QVariantList({ aPid, bPid })));

    // A program that is not this one is never signalled, reused pid or not.
    EXPECT_EQ(callNow(channel, "focusWindow", other.processId()), QVariant(false));
    EXPECT_EQ(callNow(channel, "closeWindow", other.processId()), QVariant(false));
    spin(200);
    EXPECT_EQ(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();

    // B closes its window the ordinary way: exit 0, registration gone.
    EXPECT_EQ(callNow(channel, "closeWindow", bPid), QVariant(true));
    ASSERT_TRUE(b->waitForExit(20000));
    EXPECT_EQ(b->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(b->process().exitCode(), 0);
    EXPECT_FALSE(QFile::exists(launchers.registration(bPid)));
    EXPECT_EQ(callNow(channel, "alivePids", QVariantList({ aPid, bPid })), QVariant(QVariantList { QVariant(aPid) }));

    // A raise request leaves A running.
    EXPECT_EQ(callNow(channel, "focusWindow", aPid), QVariant(true));
    spin(300);
    EXPECT_EQ(a->process().state(), QProcess::Running);
}

} // namespace
