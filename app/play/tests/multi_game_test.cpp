// Tests of the views around a play screen that holds several games: the
// ended view's countdown on a fake clock, the tab strip's widths, scrolling
// and menu, and the game picker, over a core of fresh stores with demo
// sessions, on the offscreen platform.
#include "app/core/appcore/app_core.h"
#include "app/core/appcore/engine_bootstrap.h"
#include "app/core/tests/test_support.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/play/demo_backend.h"
#include "app/play/game_ended_view.h"
#include "app/play/game_picker_view.h"
#include "app/play/multi_game_view.h"
#include "app/play/tests/fake_clock.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zrv::app::testing {
namespace {

// Gives an empty string when the view has no leave button, so a missing button shows up as a
// failed comparison.
QString leaveLabelShown(QWidget& view)
{
    for (views::AppButton* button : view.findChildren<views::AppButton*>()) {
        if (button->objectName() == QStringLiteral("leaveButton"))
            return button->label();
    }
    return QString();
}

// The label is read at 0, 1, 2, 3 and 4 seconds, which gives 5s down to 1s. At 5 seconds the leave
// callback runs, and the jump to 9 seconds shows that it does not run again.
TEST(GameEndedView, CountsDownFiveSecondsToTheLibraryInTheMainWindow)
{
    auto clock = std::make_shared<FakeClock>();
    int leaves = 0;
    int restarts = 0;
    GameEndedView view([&] { ++leaves; }, [&] { ++restarts; }, false, clock);
    view.resize(400, 400);
    view.show();
    QStringList labels { leaveLabelShown(view) };
    for (int second = 1; second <= 4; ++second) {
        clock->advanceTo(second * 1000);
        labels.append(leaveLabelShown(view));
    }
    EXPECT_EQ(labels, (QStringList { "Kho Game - 5s", "Kho Game - 4s", "Kho Game - 3s", "Kho Game - 2s", "Kho Game - 1s" }));
    EXPECT_EQ(leaves, 0);
    clock->advanceTo(5000);
    EXPECT_EQ(leaves, 1);
    clock->advanceTo(9000);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(restarts, 0);
}

TEST(GameEndedView, PlayAgainStopsTheCountAndAGameWindowNeverCounts)
{
    auto clock = std::make_shared<FakeClock>();
    int leaves = 0;
    int restarts = 0;
    GameEndedView view([&] { ++leaves; }, [&] { ++restarts; }, false, clock);
    view.show();
    clock->advanceTo(1000);
    clock->advanceTo(2000);
    ASSERT_EQ(leaveLabelShown(view), "Kho Game - 3s");
    views::GradientButton* again = view.findChild<views::GradientButton*>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->label(), "Chơi Lại");
    QTest::mouseClick(again, Qt::LeftButton);
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(view.isCounting());
    // Far beyond the five seconds, so a countdown that was still running would have left by now.
    clock->advanceTo(20000);
    EXPECT_EQ(leaves, 0);
    EXPECT_EQ(restarts, 1);

    // The third argument marks a separate game window, whose button closes it and has no seconds
    // in its label. The first view is still alive on the same clock, so the last check covers both
    // views.
    GameEndedView window([&] { ++leaves; }, [] {}, true, clock);
    window.show();
    EXPECT_EQ(leaveLabelShown(window), "Đóng Cửa Sổ");
    clock->advanceTo(60000);
    EXPECT_EQ(leaves, 0);
}

// A core around library games g1..gN, each with a MIDlet name.
class MultiGameTest : public ::testing::Test {
protected:
    // Puts the records straight into the library, so no game archives are needed. The ids count
    // from 1, and the tests use them as "g1" and so on.
    void build(int games)
    {
        // The directory is created before the store is opened on it.
        QDir().mkpath(m_data.path() + QStringLiteral("/library"));
        wireCore(m_core, createAccountService(m_data.path()), nullptr,
            std::make_unique<LibraryStore>(m_data.path() + QStringLiteral("/library")),
            std::make_unique<SettingsStore>(JsonFileStore(m_data.path() + QStringLiteral("/prefs.json"))), nullptr);
        for (int i = 1; i <= games; ++i) {
            GameRecord game;
            game.id = QStringLiteral("g%1").arg(i);
            game.name = QStringLiteral("Game %1").arg(i);
            game.midletName = QStringLiteral("Midlet %1").arg(i);
            m_core.library->mutableGames().append(game);
        }
    }

    // Registers a demo session directly, so the game counts as running without the engine being
    // started.
    void run(const QString& gameId)
    {
        m_core.runningGames->registerRunningEntry(
            RunningGame { gameId, QSize(240, 320), std::make_shared<DemoBackend>(240, 320, 30) });
    }

    // Stops the sessions while the core that owns the running list still exists. The fixture's
    // members are destroyed after this.
    void TearDown() override { awaitDone(m_core.runningGames->stopAllGames()); }

    // Events are processed after show() so that the tabs have their geometry when the test reads
    // it. The strip refers to the fixture's core and so must not outlive the test body.
    std::unique_ptr<MultiGameView> view(MultiGameConfig config, int width)
    {
        auto strip = std::make_unique<MultiGameView>(m_core, std::move(config));
        strip->resize(width, 44);
        strip->show();
        QCoreApplication::processEvents();
        return strip;
    }

    // Declared before the core so that the directory is removed after the stores using it are
    // gone.
    QTemporaryDir m_data;
    AppCore m_core;
};

TEST_F(MultiGameTest, EightTabsScrollAndCentreOnceAndShareTheWidthOnceTheyFit)
{
    build(8);
    for (int i = 1; i <= 8; ++i)
        run(QStringLiteral("g%1").arg(i));
    // The fields are the current game, whether a game is being picked, and the callbacks for
    // selecting, exiting, adding and opening a window. The empty callbacks are enough here because
    // no tab is clicked.
    auto strip = view({ QStringLiteral("g4"), false, {}, {}, {}, {} }, 600);
    ASSERT_EQ(strip->tabs().size(), 8);
    EXPECT_TRUE(strip->scrolls()); // 8 × 96 = 768 > 600 - 40
    EXPECT_EQ(strip->centrings(), 1);
    const MultiGameTab* selected = strip->tabs()[3];
    EXPECT_TRUE(selected->isSelected());
    EXPECT_EQ(selected->geometry().width(), 96 - 3);
    // The tab's position is within the scrolled content, so the offset is taken off to get its
    // place in the visible 560 pixels. Their middle is 280, with 2 pixels allowed for rounding.
    EXPECT_NEAR(selected->geometry().center().x() - strip->scrollOffset(), (600 - 40) / 2, 2);
    // A relayout of the same shape keeps the user's scrolling.
    strip->resize(600, 48);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->centrings(), 1);

    // 960 pixels for eight tabs gives 120 each, above the 96 they had while scrolling, so the
    // strip stops scrolling and shares out the width.
    strip->resize(1000, 44);
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip->scrolls());
    for (const MultiGameTab* tab : strip->tabs())
        EXPECT_EQ(tab->geometry().width(), 120 - 3); // (1000 - 40) / 8, less the separations
}

TEST_F(MultiGameTest, OneGameIsAPlainTabWithItsMidletNameAndPickingAddsTheChoosingTab)
{
    build(3);
    run(QStringLiteral("g2"));
    {
        auto strip = view({ QStringLiteral("g2"), false, {}, {}, {}, {} }, 600);
        ASSERT_EQ(strip->tabs().size(), 1);
        // The MIDlet name joins the tab text while a single game is shown. With a second game or
        // the choosing tab the text is the game's name alone, as the list further down shows.
        EXPECT_EQ(strip->tabs()[0]->text(), "Game 2  Midlet 2");
        EXPECT_EQ(strip->tabs()[0]->toolTip(), "Game 2\nMidlet 2");
        EXPECT_FALSE(strip->scrolls());
        EXPECT_NE(strip->findChild<views::AppButton*>(), nullptr); // "Mở Thêm Game"
    }
    run(QStringLiteral("g3"));
    auto picking = view({ QStringLiteral("g2"), true, {}, {}, {}, {} }, 600);
    QStringList texts;
    QList<bool> selected;
    for (const MultiGameTab* tab : picking->tabs()) {
        texts.append(tab->text());
        selected.append(tab->isSelected());
    }
    EXPECT_EQ(texts, (QStringList { "Game 2", "Game 3", "Chọn Game" }));
    // While picking, the choosing tab holds the selection, even though the configuration still
    // names g2 as the current game.
    EXPECT_EQ(selected, (QList<bool> { false, false, true }));
    EXPECT_EQ(picking->findChild<views::AppButton*>(), nullptr);
}

TEST_F(MultiGameTest, TabsSelectOtherGamesAndTheirMenuExitsOrMovesThem)
{
    build(3);
    run(QStringLiteral("g1"));
    run(QStringLiteral("g3"));
    QStringList calls;
    MultiGameConfig config { QStringLiteral("g1"), false,
        [&](const QString& id) { calls.append("select " + id); }, [&](const QString& id) { calls.append("exit " + id); },
        [&] { calls.append("add"); }, [&](const QString& id) { calls.append("window " + id); } };
    // The strip gets its own copy, since the same configuration is passed to the menu further
    // down.
    auto strip = view(config, 600);
    ASSERT_EQ(strip->tabs().size(), 2);
    QTest::mouseClick(strip->tabs()[0], Qt::LeftButton); // the selected tab: nothing
    QTest::mouseClick(strip->tabs()[1], Qt::LeftButton);
    // Gives the event loop a turn, so callbacks that arrive through the queue are counted too,
    // including a wrong one from the selected tab.
    QTest::qWait(0);
    EXPECT_EQ(calls, QStringList { "select g3" });

    for (const auto& [label, expected] : std::vector<std::pair<QString, QString>> {
             { "Thoát", "exit g3" }, { "Mở Cửa Sổ Riêng", "window g3" } }) {
        calls.clear();
        // The menu is built anew for each action and belongs to g3, which is not the current tab,
        // so the id must come from the argument and not from the configuration.
        QMenu* menu = showMultiGameMenu(strip.get(), QPoint(10, 10), QStringLiteral("g3"), config);
        QStringList rows;
        for (QAction* action : menu->actions())
            rows.append(action->text());
        EXPECT_EQ(rows, (QStringList { "Mở Cửa Sổ Riêng", "Thoát" }));
        for (QAction* action : menu->actions()) {
            if (action->text() == label)
                action->trigger();
        }
        menu->close();
        QTest::qWait(0);
        EXPECT_EQ(calls, QStringList { expected });
    }
}

TEST_F(MultiGameTest, ThePickerListsTheLibraryWithWhatRunsHere)
{
    build(3);
    run(QStringLiteral("g1"));
    run(QStringLiteral("g2"));
    QStringList picked;
    GamePickerView picker(m_core, QStringLiteral("g1"), [&](const GameRecord& game) { picked.append(game.id); });
    picker.resize(400, 500);
    picker.show();
    QCoreApplication::processEvents();
    // Lists a card's label texts first and its status pills after them, so the expected order does
    // not follow the layout. Cards are found by the game id as object name, and a pill is read
    // through its object name.
    const auto textsOf = [&](const QString& id) {
        QStringList texts;
        QWidget* card = picker.widget()->findChild<QWidget*>(id);
        for (QLabel* label : card->findChildren<QLabel*>())
            texts.append(label->text());
        for (views::StatusPill* pill : card->findChildren<views::StatusPill*>())
            texts.append(pill->objectName());
        return texts;
    };
    EXPECT_EQ(textsOf("g3"), (QStringList { "Game 3", "Midlet 3" }));
    // A running game shows its status in place of the MIDlet name: g1 is the picker's current game
    // and g2 runs beside it, so their pills differ, while the idle g3 has none.
    EXPECT_EQ(textsOf("g1"), (QStringList { "Game 1", "Đang Mở" }));
    EXPECT_EQ(textsOf("g2"), (QStringList { "Game 2", "Đang Chạy" }));
    QTest::mouseClick(picker.widget()->findChild<QWidget*>("g3"), Qt::LeftButton);
    QTest::qWait(0);
    EXPECT_EQ(picked, QStringList { "g3" });
}

} // namespace
} // namespace zrv::app::testing
