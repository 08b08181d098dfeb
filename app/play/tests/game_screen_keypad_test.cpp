// Tests of the play screen's keypad panel, arranging mode and menu actions:
// a demo game in a play screen inside a page navigator, with a window
// channel that resizes the test's window as the launcher would. The
// arranging grab is compared with tests/golden/play/ (ZRV_UPDATE_GOLDEN=1
// rewrites it; look at it before committing).
#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/tests/test_support.h"
#include "app/core/tests/test_window_channel.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/play/game_screen.h"
#include "app/play/game_screen_keypad.h"
#include "app/play/game_screen_menu.h"
#include "app/play/game_settings_screen.h"
#include "app/play/game_toolbar.h"
#include "app/play/tests/fake_clock.h"
#include "app/play/tests/golden_image.h"
#include "app/play/tests/widget_clicks.h"
#include "app/core/views/virtual_keypad.h"
#include "app/core/window_sizing.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

using testing::awaitDone;
using testing::click;
using testing::settle;
using testing::FakeClock;
using testing::TestWindowChannel;

// Demo sessions, counted with the size each started at.
class CountingEngine : public FallbackEngineHandle {
public:
    QFuture<std::shared_ptr<SessionBackend>> startSession(const GameRecord& game, std::optional<int> width,
        std::optional<int> height, const QString& dataFolder) override
    {
        // An absent width or height is recorded as 0, so a start with no size still adds an entry.
        // The length of the list is therefore the number of starts, which the restart test counts.
        startSizes.append(QSize(width.value_or(0), height.value_or(0)));
        return FallbackEngineHandle::startSession(game, width, height, dataFolder);
    }
    QList<QSize> startSizes;
};

// The visible dialog button of the label, in any top-level window.
QWidget* dialogButton(const QString& label)
{
    // Settling first gives a dialog that was just asked for the chance to appear. The search then
    // runs once, without waiting, and returns null when nothing matches.
    settle();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // The two button classes are searched one after the other, with an AppButton winning over
        // a GradientButton of the same label in the same window. Hidden buttons are skipped, so
        // one left over from an earlier dialog does not match.
        for (auto* button : top->findChildren<views::AppButton*>())
            if (button->isVisible() && button->label() == label)
                return button;
        for (auto* button : top->findChildren<views::GradientButton*>())
            if (button->isVisible() && button->label() == label)
                return button;
    }
    return nullptr;
}

// Members are destroyed in reverse order: the window goes before the core installed on it, and the
// temporary folder that holds the library goes last. Keep that order when adding members.
class KeypadScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installWindowChannel(&channel);
        // Plays the launcher's side of the window channel. A setSize request is recorded, resizes
        // the real test window at once and is answered with the same figures, so the code under
        // test and the window agree. The other methods get nullopt, meaning no answer from here.
        channel.answer = [this](const QString& method, const QVariant& argument) -> std::optional<QVariant> {
            // The bottom is read when the question comes, so a test may change windowBottom after
            // SetUp. With the default 400 against a work area ending at 1000, 600 px are free
            // below the window.
            if (method == QStringLiteral("windowInfo"))
                return QVariantMap { { "bottom", windowBottom }, { "workBottom", 1000 }, { "scale", 1.0 } };
            if (method == QStringLiteral("setSize")) {
                const QVariantMap size = argument.toMap();
                sizeRequests.append(QSize(size.value("width").toInt(), size.value("height").toInt()));
                window.resize(sizeRequests.last());
                return QVariantMap { { "width", size.value("width") }, { "height", size.value("height") }, { "maximized", false } };
            }
            return std::nullopt;
        };
        QDir().mkpath(data.path() + QStringLiteral("/library"));
        wireCore(core, createAccountService(data.path()), engine,
            std::make_unique<LibraryStore>(data.path() + QStringLiteral("/library")),
            std::make_unique<SettingsStore>(JsonFileStore(data.path() + QStringLiteral("/prefs.json"))), nullptr);
        // The library is filled by hand below, so the startup task is settled as already done;
        // whatever waits for startup can go on.
        core.startupTask.settle(readyTask());
        // "g1" is at index 0 and is the game open() shows. "g2" at index 1 is there for the
        // template test. Tests reach both through mutableGames() by these positions.
        for (const char* id : { "g1", "g2" }) {
            GameRecord game;
            game.id = QString::fromLatin1(id);
            game.name = QStringLiteral("Thử ") + game.id;
            core.library->mutableGames().append(game);
        }
        // The scope goes on the window before a screen is created in it, so that widgets placed
        // inside can find this core. The overlay and the layout below belong to the window through
        // Qt parenting.
        views::AppScope::install(&window, &core);
        new views::RootOverlay(&window);
        window.resize(480, 720);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    void TearDown() override
    {
        // The pages go before the games are stopped, so no screen is left to react as its session
        // ends. Deleting a null navigator does nothing, which covers a test that opened none.
        delete navigator;
        awaitDone(core.runningGames->stopAllGames());
        // The keypad growth, the maximized flag, the channel and the theme outlive the fixture.
        // Left set, they would change how the next test starts.
        keypadGrowth().reset();
        WindowMetrics::instance().setWindowMaximized(false);
        installWindowChannel(nullptr);
        views::setCurrentTheme(views::AppTheme::light());
    }

    // Sets the switch before the screen is built, so the first layout already follows it, then
    // waits up to five seconds for the session. The wait is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    GameScreen* open(bool keypadOn)
    {
        core.settings->setKeypadOn(keypadOn);
        screen = new GameScreen(QStringLiteral("g1"), false, nullptr, clock);
        navigator = new views::PageNavigator(screen, &window);
        window.layout()->addWidget(navigator);
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 5000));
        settle();
        return screen;
    }

    // Returns a copy, so a test can change the result and hand it to updateGameSettings() without
    // touching the library first. The id must exist, since the lookup is dereferenced unchecked.
    GameSettings stored(const char* id = "g1") const { return core.library->findGame(QString::fromLatin1(id))->settings; }
    QWidget* panel() const { return core.window->keypadPanel(screen); }
    GameToolbar* toolbar() const
    {
        // The bar is looked up afresh for each use, because a rebuild of the screen may replace
        // it. Hidden bars are passed over.
        settle();
        for (auto* bar : screen->findChildren<GameToolbar*>())
            if (bar->isVisibleTo(screen))
                return bar;
        return nullptr;
    }

    QTemporaryDir data;
    TestWindowChannel channel;
    std::shared_ptr<CountingEngine> engine = std::make_shared<CountingEngine>();
    AppCore core;
    QWidget window;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    views::PageNavigator* navigator = nullptr;
    GameScreen* screen = nullptr;
    QList<QSize> sizeRequests;
    int windowBottom = 400;
};

TEST_F(KeypadScreenTest, ShowingThePanelGrowsTheWindowAndHidingItShrinksItBackBySameAmount)
{
    open(false);
    EXPECT_EQ(panel(), nullptr);
    const QSize before = window.size();
    onMenu(*screen, GameMenu::keypad);
    // The growth is recorded once the panel has been measured and the window resized, which takes
    // some turns of the event loop, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keypadGrowth().has_value(); }, 3000));
    ASSERT_NE(panel(), nullptr);
    const double grown = keypadGrowth()->height;
    EXPECT_GT(grown, 100);
    EXPECT_EQ(keypadGrowth()->width, 0);
    EXPECT_FALSE(keypadGrowth()->beside);
    // Comparing the whole list also proves that there was a single request. From 480 × 720, a
    // growth of 250 would have to give exactly one request for 480 × 970.
    EXPECT_EQ(sizeRequests, QList<QSize>({ QSize(before.width(), before.height() + int(grown)) }));
    EXPECT_EQ(core.settings->settings().keypadOn, true);

    onMenu(*screen, GameMenu::keypad);
    settle();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(keypadGrowth().has_value());
    EXPECT_EQ(sizeRequests.last(), before);
    EXPECT_EQ(core.settings->settings().keypadOn, false);
}

TEST_F(KeypadScreenTest, APanelThatWouldPassTheWorkAreaGoesBesideAndAMaximizedWindowKeepsItsSize)
{
    windowBottom = 960; // 40 px above the bottom of the work area
    open(false);
    const QSize before = window.size();
    onMenu(*screen, GameMenu::keypad);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keypadGrowth().has_value(); }, 3000));
    EXPECT_TRUE(screen->isKeypadBeside());
    EXPECT_TRUE(keypadGrowth()->beside);
    // With 40 px free below, the panel cannot go underneath, so the width grows by the fixed side
    // width and the height stays as it was.
    EXPECT_EQ(sizeRequests, QList<QSize>({ QSize(before.width() + GameScreen::KEYPAD_BESIDE_WIDTH, before.height()) }));
    onMenu(*screen, GameMenu::keypad);
    settle();
    EXPECT_EQ(sizeRequests.last(), before);

    // The second half repeats the show and hide with the window maximized. The list is cleared so
    // that it holds requests of this half alone, and it must stay empty.
    sizeRequests.clear();
    WindowMetrics::instance().setWindowMaximized(true);
    const int counted = WindowMetrics::instance().windowMetricsCounter();
    onMenu(*screen, GameMenu::keypad);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keypadGrowth().has_value(); }, 3000));
    onMenu(*screen, GameMenu::keypad);
    settle();
    EXPECT_TRUE(sizeRequests.isEmpty());
    // Showing and hiding each raise the counter by one although no size is requested, so code that
    // follows the counter still learns that the layout changed.
    EXPECT_EQ(WindowMetrics::instance().windowMetricsCounter(), counted + 2);
}

TEST_F(KeypadScreenTest, TheGamesOwnKeypadSwitchHidesThePanelToo)
{
    // The game's own switch is off while open(true) turns the general one on: both must be on for
    // the panel to show in play.
    GameSettings hidden = core.library->mutableGames()[0].settings;
    hidden.showKeypad = false;
    core.library->mutableGames()[0].settings = hidden;
    open(true);
    EXPECT_EQ(panel(), nullptr);
    // Arranging shows it whatever the switches say.
    onMenu(*screen, GameMenu::arrangeKeypad);
    settle();
    EXPECT_NE(panel(), nullptr);
}

TEST_F(KeypadScreenTest, SavingWithoutAMoveStoresTheNormalizedOldLayout)
{
    // "1" at its own cell is no arrangement; "2" moved is one.
    const std::optional<KeypadCell> own = defaultKeyCell(QStringLiteral("1"));
    ASSERT_TRUE(own.has_value());
    // Both entries are put in before the screen opens, as an older stored layout would be. Saving
    // must drop "1", whose cell equals its default, and keep "2".
    core.library->mutableGames()[0].settings.keyLayout = { { "1", cellText(*own) }, { "2", "5,5" } };
    open(true);
    onMenu(*screen, GameMenu::arrangeKeypad);
    ASSERT_TRUE(screen->keypad().isArranging());
    ASSERT_NE(toolbar(), nullptr);
    EXPECT_TRUE(toolbar()->isArranging());
    screen->keypad().saveKeypadLayout();
    settle();
    EXPECT_EQ(stored().keyLayout, (std::map<QString, QString> { { "2", "5,5" } }));
    EXPECT_FALSE(screen->keypad().isArranging());
    EXPECT_FALSE(toolbar()->isArranging());
    ASSERT_NE(views::currentToast(), nullptr);
    EXPECT_EQ(views::currentToast()->message(), QStringLiteral("Đã Lưu Vị Trí Nút"));
}

TEST_F(KeypadScreenTest, CancellingAsksOnlyWhenTheLayoutDiffersAndTheDialogsCancelKeepsArranging)
{
    open(true);
    GameScreenKeypad& keypad = screen->keypad();
    // The default cell is the reference for layoutChanged(): moving "5" to (5, 5) counts as a
    // change, and moving it back to this cell cancels it.
    const KeypadCell home = *defaultKeyCell(QStringLiteral("5"));
    const KeypadCell away { 5, 5 };

    // Moved and moved back: nothing to ask.
    onMenu(*screen, GameMenu::arrangeKeypad);
    keypad.moveKey(QStringLiteral("5"), away);
    EXPECT_TRUE(keypad.layoutChanged());
    keypad.moveKey(QStringLiteral("5"), home);
    EXPECT_FALSE(keypad.layoutChanged());
    QFuture<void> left = keypad.leaveKeypadArranging();
    // The future is finished on return, with no event loop turn between, which shows that no
    // dialog was put up.
    EXPECT_TRUE(left.isFinished());
    EXPECT_FALSE(keypad.isArranging());

    // Moved: "Bỏ Thay Đổi?", and its cancel keeps the move.
    onMenu(*screen, GameMenu::arrangeKeypad);
    keypad.moveKey(QStringLiteral("5"), away);
    // The future stays open until the dialog is answered. The click therefore comes before
    // awaitDone(); awaiting first would wait for an answer that nobody gives.
    left = keypad.leaveKeypadArranging();
    click(dialogButton(QStringLiteral("Ở Lại")));
    awaitDone(left);
    EXPECT_TRUE(keypad.isArranging());
    EXPECT_TRUE(keypad.layoutChanged());
    // Its confirm ends arranging and stores nothing.
    left = keypad.leaveKeypadArranging();
    click(dialogButton(QStringLiteral("Bỏ")));
    awaitDone(left);
    EXPECT_FALSE(keypad.isArranging());
    EXPECT_TRUE(stored().keyLayout.empty());
}

TEST_F(KeypadScreenTest, SavingAGameOfATemplateUpdatesTheOtherGamesOfItInAnyCase)
{
    core.settings->saveKeypadTemplate(QStringLiteral("Mẫu A"), {}, std::set<QString> {}, KeySize::medium);
    core.library->mutableGames()[0].settings.keyTemplate = QStringLiteral("Mẫu A");
    // The second game's template name differs in case and has spaces around it, yet must count as
    // the same template. The lookup at the end uses a third spelling, all in capitals.
    core.library->mutableGames()[1].settings.keyTemplate = QStringLiteral(" mẫu a ");
    open(true);
    onMenu(*screen, GameMenu::arrangeKeypad);
    screen->keypad().moveKey(QStringLiteral("5"), KeypadCell { 5, 5 });
    screen->keypad().saveKeypadLayout();
    // The save reaches the other game some time after saveKeypadLayout() returns, so the test
    // waits for its layout to fill before comparing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stored("g2").keyLayout.empty(); }, 3000));
    const std::map<QString, QString> saved = stored("g1").keyLayout;
    EXPECT_EQ(stored("g2").keyLayout, saved);
    EXPECT_EQ(core.settings->findKeypadTemplate(QStringLiteral("MẪU A"))->layout, KeyCells(saved.begin(), saved.end()));
}

TEST_F(KeypadScreenTest, ChangingOnlyTheRateRestartsOnceAtTheSameSizeAndOnlyTheBaseResizes)
{
    GameSettings fixed = core.library->mutableGames()[0].settings;
    // A fixed size keeps the window out of the picture: the frame rate is the one thing that
    // differs when the settings page closes.
    fixed.autoSize = false;
    fixed.width = 240;
    fixed.height = 320;
    core.library->mutableGames()[0].settings = fixed;
    open(true);
    ASSERT_EQ(engine->startSizes.size(), 1);

    // The returned future finishes after the page is popped. The change is written to the library
    // while the page is open, and the restart follows on closing.
    QFuture<void> closed = openGameSettings(*screen);
    settle();
    ASSERT_NE(dynamic_cast<GameSettingsScreen*>(navigator->currentWidget()), nullptr);
    GameSettings faster = stored();
    faster.fps = 30;
    awaitDone(core.library->updateGameSettings(QStringLiteral("g1"), faster));
    navigator->maybePop();
    awaitDone(closed);
    // Both conditions are needed: the start is counted before its session has reached the screen,
    // and between the old session and the new one there may be none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->startSizes.size() == 2 && screen->session(); }, 5000));
    EXPECT_EQ(engine->startSizes[1], engine->startSizes[0]);

    // Automatic size: only its base changes, no restart.
    GameSettings automatic = stored();
    automatic.autoSize = true;
    // The switch to automatic is stored before the page opens. Between opening and closing,
    // autoBase alone changes, and that must resize the running game instead of restarting it.
    awaitDone(core.library->updateGameSettings(QStringLiteral("g1"), automatic));
    const std::shared_ptr<SessionBackend> running = screen->session();
    closed = openGameSettings(*screen);
    settle();
    automatic.autoBase = 240;
    awaitDone(core.library->updateGameSettings(QStringLiteral("g1"), automatic));
    navigator->maybePop();
    awaitDone(closed);
    // Nothing is expected to happen, so there is nothing to wait for; 300 ms gives an unwanted
    // restart time to show up in the count.
    testing::spin(300);
    EXPECT_EQ(engine->startSizes.size(), 2);
    EXPECT_EQ(screen->session(), running);
}

TEST_F(KeypadScreenTest, EscapeOnThePopupGivesTheKeysBackToTheGame)
{
    open(true);
    QWidget* more = toolbar()->findChild<QWidget*>(QStringLiteral("gameMenuButton"));
    ASSERT_NE(more, nullptr);
    // The keys are elsewhere as the menu opens.
    more->setFocusPolicy(Qt::StrongFocus);
    more->setFocus();
    ASSERT_NE(window.focusWidget(), screen);
    click(more);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(popup, &escape);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(window.focusWidget(), screen);
}

TEST_F(KeypadScreenTest, ArrangingLooksInBothThemes)
{
    for (bool dark : { false, true }) {
        views::setCurrentTheme(dark ? views::AppTheme::darkTheme() : views::AppTheme::light());
        // Moves the pointer far away, so that no button is drawn in its hover look in the grab.
        QCursor::setPos(QPoint(5000, 5000));
        // The window's colours, as the app root sets them.
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, views::currentTheme().background);
        palette.setColor(QPalette::WindowText, views::currentTheme().text);
        window.setPalette(palette);
        if (!screen)
            open(true);
        // The second pass reuses the screen of the first, so it is rebuilt to take up the new
        // theme's colours.
        screen->rebuild();
        onMenu(*screen, GameMenu::arrangeKeypad);
        settle();
        ASSERT_NE(panel(), nullptr);
        // The bar and the keypad; the game's own frames are the demo's.
        QWidget* bar = toolbar();
        ASSERT_NE(bar, nullptr);
        QImage grab(QSize(screen->width(), bar->height() + panel()->height()), QImage::Format_ARGB32_Premultiplied);
        // On the window's own background, as the app root paints it.
        grab.fill(views::currentTheme().background);
        QPainter painter(&grab);
        painter.drawImage(0, 0, bar->grab().toImage());
        painter.drawImage(0, bar->height(), panel()->grab().toImage());
        painter.end();
        testing::compareWithGolden(grab, QStringLiteral("screen_arranging_%1").arg(dark ? "dark" : "light"));
        // Ends arranging without saving, so the dark pass starts arranging again from the same
        // layout as the light one.
        screen->keypad().endKeypadArranging();
    }
}

} // namespace
} // namespace zrv::app
