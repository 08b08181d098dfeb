// Tests of opening .jar files in the main process over real files: the
// known game found by its bytes, imports by path, the separate window, the
// picked files' result toast. The play screen and the game windows are
// recorded through the context.
#include "app/core/tests/test_support.h"
#include "app/core/views/toast.h"
#include "app/library/open_files.h"
#include "app/library/tests/test_jars.h"
#include "app/play/engine_handle.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

using namespace views;

// A game's .jar; versions differ in their bytes.
QByteArray gameJar(const char* midletName, int version = 1)
{
    // Equal arguments give equal bytes, because makeZip stamps a fixed time on its entries. The
    // tests count on it: a second gameJar("Old") is byte for byte the first, while another version
    // number changes the manifest and so makes a file the library has not seen.
    return test::makeJar(QByteArray("MIDlet-Name: ") + midletName + "\nMIDlet-Version: " + QByteArray::number(version)
        + "\nMIDlet-1: " + midletName + ", , a.Main\n");
}

// The fixture runs the code under test on a real store in a temporary folder and replaces the rest
// of the app with callbacks that only write down what they were asked. A test sets runningHere,
// answer, picked or windowOpens, calls the code, then reads shown, windows, stopped and focused.
// The context holds raw pointers to window, store and engine, so it is declared after them and
// destroyed before them.
class OpenFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<LibraryStore>(dir.filePath("library"));
        testing::awaitDone(store->loadLibrary());
        window.resize(600, 400);
        new RootOverlay(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        context.screen = &window;
        context.store = store.get();
        context.inspector = &engine;
        context.isRunningHere = [this](const QString& id) { return runningHere.contains(id); };
        // Besides recording the id, this takes it off runningHere, so a later isRunningHere for
        // the same game says no, as after a real stop.
        context.stopGame = [this](const QString& id) {
            stopped.append(id);
            runningHere.removeAll(id);
            return readyTask();
        };
        context.showGameScreen = [this](const QString& id) { shown.append(id); };
        context.openGameWindow = [this](const QString& id, const QString&) {
            windows.append(id);
            // The callbacks capture this and read the member at each call, so a test can change
            // windowOpens, answer or picked between two steps without building the context again.
            return readyTask(windowOpens);
        };
        context.focusMainWindow = [this] { ++focused; };
        context.chooseOverwrite = [this](const QList<GameRecord>&) { return readyTask(answer); };
        context.pickFiles = [this] { return readyTask(picked); };
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeTestFile(path, bytes));
        return path;
    }

    QString open(const QString& path, bool separate = false)
    {
        // Waits for the opening to finish, then runs the event loop 20 ms more before reading the
        // toast. The text is empty when no toast is up, and a toast left from an earlier call
        // would be read as well.
        testing::awaitDone(openFileFromMainScreen(context, path, separate));
        testing::spin(20);
        return currentToast() ? currentToast()->message() : QString();
    }

    QTemporaryDir dir;
    std::unique_ptr<LibraryStore> store;
    FallbackEngineHandle engine;
    QWidget window;
    OpenFilesContext context;
    QStringList runningHere, stopped, shown, windows;
    int focused = 0;
    bool windowOpens = true;
    OverwriteChoice answer;
    QList<PickedFile> picked;
};

TEST_F(OpenFiles, AMissingPathSaysSoAndImportsNothing)
{
    EXPECT_EQ(open(dir.filePath("gone/x.jar")), "Không Tìm Thấy File: x.jar");
    // A path with backslashes is cut to its last part too, so the message names "Ninja v2.jar" and
    // not the whole path.
    EXPECT_EQ(open("C:\\Games\\Ninja v2.jar"), "Không Tìm Thấy File: Ninja v2.jar");
    EXPECT_TRUE(store->games().isEmpty());
}

TEST_F(OpenFiles, AKnownFileUnderAnotherNameOpensTheKnownGame)
{
    const QByteArray bytes = gameJar("Ninja");
    EXPECT_EQ(open(file("ninja.jar", bytes)), "Đã Thêm 1 Game");
    ASSERT_EQ(store->games().size(), 1);
    const QString id = store->games()[0].id;
    EXPECT_EQ(shown, QStringList { id });

    dismissToast(currentToast());
    // The path and the file name are new, but the bytes are the first file's: the count stays 1
    // and the same id is shown a second time.
    open(file("copy of ninja.jar", bytes));
    EXPECT_EQ(store->games().size(), 1);
    EXPECT_EQ(shown, (QStringList { id, id }));

    // Running here and asked for a separate window: shown here, main window to the front.
    runningHere = { id };
    // The game already runs here, so the wish for a separate window gives way: shown grows from 2
    // to 3 and windows stays empty.
    open(file("third.jar", bytes), true);
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(windows.isEmpty());
}

TEST_F(OpenFiles, AnOverwriteOpensTheOverwrittenGame)
{
    QDir().mkpath(dir.filePath("sub"));
    QDir().mkpath(dir.filePath("other"));
    open(file("ninja.jar", gameJar("Ninja", 1)));
    // A second game imported from a file of the same name.
    answer = { OverwriteChoice::Kind::createNew, {} };
    // Same file name in another folder, but version 2 bytes, so this is not the known game. The
    // createNew answer makes it a second record, and now two games share the name ninja.jar.
    open(file("sub/ninja.jar", gameJar("Ninja", 2)));
    ASSERT_EQ(store->games().size(), 2);
    const QString second = store->games()[1].id;
    shown.clear();

    // Version 3 matches neither game by its bytes, so the choice decides. It names the second id,
    // which a lookup by file name alone could miss by finding the first game.
    answer = { OverwriteChoice::Kind::overwrite, second };
    EXPECT_EQ(open(file("other/ninja.jar", gameJar("Ninja", 3))), "Đã Ghi Đè 1 Game");
    EXPECT_EQ(store->games().size(), 2);
    EXPECT_EQ(shown, QStringList { second }); // not the first game of that file name
}

TEST_F(OpenFiles, ABrokenFileSaysWhy)
{
    EXPECT_EQ(open(file("notes.jar", "plain text")), "Không Mở Được notes.jar — File Không Phải Jar / Zip Hợp Lệ");
    EXPECT_TRUE(store->games().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(OpenFiles, ASeparateWindowStopsTheGameHereFirst)
{
    open(file("ninja.jar", gameJar("Ninja")));
    const GameRecord game = store->games()[0];
    runningHere = { game.id };
    testing::awaitDone(openInSeparateWindow(context, game));
    EXPECT_EQ(stopped, QStringList { game.id });
    EXPECT_EQ(windows, QStringList { game.id });
    // The toast says "ninja" as in the file name, not "Ninja" as in the manifest.
    EXPECT_EQ(currentToast()->message(), "Đang Mở Cửa Sổ Riêng: ninja");
    // The first call emptied runningHere, so the second differs in two ways: no game is running
    // here, and the window callback answers false.
    windowOpens = false;
    testing::awaitDone(openInSeparateWindow(context, game));
    EXPECT_EQ(currentToast()->message(), "Không Mở Được Cửa Sổ Riêng");
    EXPECT_EQ(currentToast()->type(), ToastType::error);
}

TEST_F(OpenFiles, PickedFilesEndInOneToastAndTheFirstNewGameOpens)
{
    open(file("old.jar", gameJar("Old")));
    shown.clear();
    dismissToast(currentToast());
    // Gives the dismissed toast time to go away; otherwise the nullptr check after the cancelled
    // picker could still find it.
    testing::spin(300);

    picked = {};
    testing::awaitDone(importPickedJars(context));
    EXPECT_EQ(currentToast(), nullptr); // a cancelled picker says nothing

    answer = { OverwriteChoice::Kind::overwrite, store->games()[0].id };
    // One file for each outcome: old_v2.jar overwrites the old game, bad.jar fails, and a.jar and
    // b.jar are new. The library goes from 1 game to 3, and the single failure makes the toast a
    // warning although the others went in.
    picked = { { "old_v2.jar", file("old_v2.jar", gameJar("Old")) }, { "bad.jar", file("bad.jar", "x") },
        { "a.jar", file("a.jar", gameJar("A")) }, { "b.jar", file("b.jar", gameJar("B")) } };
    testing::awaitDone(importAndOpenJars(context));
    testing::spin(20);
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(currentToast()->message(),
        "Đã Thêm 2 Game · Đã Ghi Đè 1 Game · Lỗi 1 File — bad.jar: File Không Phải Jar / Zip Hợp Lệ");
    EXPECT_EQ(currentToast()->type(), ToastType::warning);
    ASSERT_EQ(store->games().size(), 3);
    // The overwritten game sits at index 0 and is not the one opened; index 1 is the first record
    // this import added.
    EXPECT_EQ(shown, QStringList { store->games()[1].id }); // "a", the first new one in library order
}

} // namespace
} // namespace zrv::app
