// app/play game toolbar and menus: both forms of the bar, the "Thêm" popup,
// the separate window's title-bar menus and the actions behind them, with
// the test window channel and a recording URL launcher in place of the
// launcher and the browser. Looks compared with tests/golden/play/
// (ZRV_UPDATE_GOLDEN=1 rewrites them; look at them before committing).
#include "app/play/game_toolbar.h"
#include "app/play/game_window_menu.h"

#include "app/core/shell/title_bar.h"
#include "app/core/tests/test_support.h"
#include "app/core/tests/test_window_channel.h"
#include "app/core/views/app_theme.h"
#include "app/play/tests/golden_image.h"
#include "app/service/web_links.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>

namespace zrv::app {
namespace {

using views::AppTheme;

// The theme it sets is global and outlives the calling test, so the tests that switch to dark end
// with setTheme(false). It has to run before a widget is built or grabbed for a golden image.
void setTheme(bool dark)
{
    // The pointer away from every view, so nothing is drawn hovered.
    QCursor::setPos(QPoint(5000, 5000));
    views::setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
}

// The bar on the theme's background, as wide as a small window.
class BarStage : public QWidget {
public:
    // The bar is created as a child of the stage, so Qt deletes it together with the stage.
    explicit BarStage(GameToolbarConfig config)
        : bar(new GameToolbar(std::move(config), this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        // Only the width is fixed, so golden images of the bar are equally wide; the height comes
        // from the layout.
        setFixedWidth(560);
    }
    // Not owned through this pointer: valid only as long as the stage lives.
    GameToolbar* bar;

protected:
    // Reads the current theme at paint time, so the grabbed image has the theme's colour behind
    // the bar and not the platform's default window colour.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), views::currentTheme().background); }
};

// Searches the whole widget tree below root for an exact tooltip and returns the first match.
// Visibility is not checked, so a null result means that no such widget exists at all, which the
// toolbar tests use to prove a button is absent.
QWidget* childWithTooltip(QWidget* root, const QString& tooltip)
{
    for (QWidget* child : root->findChildren<QWidget*>())
        if (child->toolTip() == tooltip)
            return child;
    return nullptr;
}

// A null widget is recorded as a failure here and not dereferenced. The ASSERT returns from this
// helper only, so the calling test runs on.
void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

TEST(GameToolbar, NormalFormSwitchesTheKeypadAndArrangingFormReplacesIt)
{
    QList<GameMenu> actions;
    int backs = 0;
    // Each pass builds its own bar and destroys it at the end, while actions and backs collect
    // over both passes. One keypad click and one back click per pass give the two keypad actions
    // and two backs checked after the loop.
    for (bool shown : { true, false }) {
        GameToolbarConfig config;
        config.keypadShown = shown;
        config.onBack = [&] { ++backs; };
        config.onMenu = [&](GameMenu action) { actions.append(action); };
        BarStage stage(config);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        EXPECT_EQ(childWithTooltip(&stage, QStringLiteral("Ẩn Bàn Phím")) != nullptr, shown);
        EXPECT_EQ(childWithTooltip(&stage, QStringLiteral("Hiện Bàn Phím")) != nullptr, !shown);
        // The tooltip depends on whether the keypad is shown, but both buttons must report the
        // same GameMenu::keypad action.
        click(childWithTooltip(&stage, shown ? QStringLiteral("Ẩn Bàn Phím") : QStringLiteral("Hiện Bàn Phím")));
        click(childWithTooltip(&stage, QStringLiteral("Quay Lại")));
        EXPECT_EQ(childWithTooltip(&stage, QStringLiteral("Hủy")), nullptr);
    }
    EXPECT_EQ(actions, QList<GameMenu>({ GameMenu::keypad, GameMenu::keypad }));
    EXPECT_EQ(backs, 2);

    QStringList arranged;
    GameToolbarConfig config;
    // Filling this optional member is what selects the arranging form. Each callback appends its
    // own word, so a click wired to the wrong button would show up in the final list.
    config.arranging = ArrangingActions { [&] { arranged.append("cancel"); }, [&] { arranged.append("save"); },
        [&] { arranged.append("template"); } };
    BarStage stage(config);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    EXPECT_TRUE(stage.bar->isArranging());
    EXPECT_EQ(childWithTooltip(&stage, QStringLiteral("Quay Lại")), nullptr);
    EXPECT_EQ(childWithTooltip(&stage, QStringLiteral("Thêm")), nullptr);
    click(childWithTooltip(&stage, QStringLiteral("Hủy")));
    EXPECT_EQ(arranged, QStringList({ "cancel" }));
}

TEST(GameToolbar, LooksInBothFormsAndThemes)
{
    for (bool dark : { false, true }) {
        // Set before the stage is built, so that construction and painting both see the same
        // theme.
        setTheme(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (bool arranging : { false, true }) {
            GameToolbarConfig config;
            config.onMenu = [](GameMenu) {};
            if (arranging)
                config.arranging = ArrangingActions { [] {}, [] {}, [] {} };
            BarStage stage(config);
            stage.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
            // The form and theme make up the image name, for example toolbar_arranging_dark, so
            // the two loops compare four separate images.
            testing::compareWithGolden(stage.grab().toImage(),
                QStringLiteral("toolbar_%1_%2").arg(arranging ? "arranging" : "normal", theme));
        }
    }
    setTheme(false);
}

// A popup menu is a top-level widget of its own, so it is looked for in the application's list and
// not below the anchor. The visibility test skips menus that are closed but not yet deleted.
// Returns null when no menu is open.
QMenu* openMenu()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

TEST(GameWindowPopup, AChoiceOrADismissalAnswersOnce)
{
    QWidget anchor;
    anchor.resize(32, 38);
    anchor.show();
    QList<GameMenu> answers;
    auto record = [&](GameMenu action) { answers.append(action); };

    showGameWindowMenu(&anchor, record);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    // Runs the event loop briefly, so that work the closing menu has posted can be done before the
    // answers are read.
    QTest::qWait(1);
    // Dismissing the menu is itself an answer: Escape must arrive as GameMenu::close.
    EXPECT_EQ(answers, QList<GameMenu>({ GameMenu::close }));

    showGameWindowMenu(&anchor, record);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    GameMenuEntry* restart = nullptr;
    // If no entry carries the restart action, the pointer stays null and click() reports the
    // failure.
    for (QWidget* child : menu->findChildren<QWidget*>())
        if (auto* entry = dynamic_cast<GameMenuEntry*>(child); entry && entry->action() == GameMenu::restart)
            restart = entry;
    click(restart);
    QTest::qWait(1);
    // The list still holds the first popup's answer. If hiding the menu after a choice also
    // counted as a dismissal, a third element would appear here.
    EXPECT_EQ(answers, QList<GameMenu>({ GameMenu::close, GameMenu::restart }));
    EXPECT_EQ(openMenu(), nullptr);
}

TEST(GameWindowPopup, LooksInBothThemesAtScalesOneAndTwo)
{
    for (bool dark : { false, true }) {
        for (double scale : { 1.0, 2.0 }) {
            setTheme(dark);
            // The scale is global like the theme and must be set before the menu is built. Both
            // are put back after the loops, so later tests start from scale 1 and the light theme.
            views::setUiScale(scale);
            QWidget anchor;
            anchor.resize(32, 38);
            anchor.show();
            showGameWindowMenu(&anchor, [](GameMenu) {});
            QMenu* menu = openMenu();
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            // The expected height goes through ipx under the scale of this pass, so rows that
            // ignored the scale would fail at one of the two.
            for (GameMenuEntry* entry : menu->findChildren<GameMenuEntry*>())
                EXPECT_EQ(entry->height(), views::ipx(48));
            const QString name = QStringLiteral("game_menu_popup_%1").arg(dark ? "dark" : "light");
            testing::compareWithGolden(menu->grab().toImage(), scale == 1.0 ? name : name + QStringLiteral("_x2"));
            // Closes the menu and lets the event loop run before the next pass changes the scale
            // and opens another one.
            menu->close();
            QTest::qWait(1);
        }
    }
    views::setUiScale(1.0);
    setTheme(false);
}

// Builds a library entry last played the given number of minutes before a fixed moment, so a
// larger number means longer ago and the result does not depend on the clock. With nullopt the
// time stays unset.
GameRecord playedGame(int index, std::optional<int> playedMinutesAgo)
{
    GameRecord game;
    game.id = QStringLiteral("g%1").arg(index);
    game.name = QStringLiteral("Game %1").arg(index);
    // Minutes become microseconds by a factor of 60,000,000. The cast to 64 bits is needed because
    // 36 minutes already make 2,160,000,000, more than a 32-bit int holds.
    if (playedMinutesAgo)
        game.lastPlayedAt = DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000 - int64_t(*playedMinutesAgo) * 60'000'000);
    return game;
}

TEST(RecentGames, TheOtherPlayedGamesMostRecentFirstAtMostEight)
{
    // g0 has the latest time of all, yet it must not be listed, because its id is passed as the
    // current game.
    QList<GameRecord> library { playedGame(0, 0) };
    EXPECT_TRUE(recentGames(library, QStringLiteral("g0")).empty());
    library.push_back(playedGame(99, std::nullopt)); // never played
    // g1 was played 99 minutes ago and g10 90 minutes ago. They are appended oldest first, so the
    // expected order can't come from library order. Of these ten games, the limit of eight drops
    // g2 and g1.
    for (int i = 1; i <= 10; ++i)
        library.push_back(playedGame(i, 100 - i)); // g10 the most recent
    QStringList ids;
    for (const RecentGame& game : recentGames(library, QStringLiteral("g0")))
        ids.append(game.id);
    EXPECT_EQ(ids, QStringList({ "g10", "g9", "g8", "g7", "g6", "g5", "g4", "g3" }));
}

// Turns one menu level into comparable strings: a dash for a separator, "[x]" or "[ ]" after a
// checkable row, "(off)" after a disabled one. A submenu appears only as its title, so its rows
// need a call of their own.
QStringList entryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        QString text = action->isSeparator() ? QStringLiteral("—") : action->text();
        if (action->isCheckable())
            text += action->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        if (!action->isEnabled())
            text += QStringLiteral(" (off)");
        texts.append(text);
    }
    return texts;
}

// The menus as the title bar draws them.
void fillMenuBar(QMenuBar& bar, const std::vector<TitleMenu>& menus)
{
    // Without this a second fill would append to the first, and the bar would hold four menus
    // where the test expects two.
    bar.clear();
    for (const TitleMenu& menu : menus)
        shell::buildMenuEntries(bar.addMenu(menu.label), menu.entries);
}

// A row without an action is drawn disabled.
GameWindowMenuActions everyActionDoingNothing()
{
    // The loop assigns through pointers to the members. An action missing from the list stays
    // empty, and its row would then read "(off)" in entryTexts.
    GameWindowMenuActions actions;
    const auto noop = [] {};
    for (std::function<void()>* action : { &actions.openJar, &actions.restart, &actions.openWebsite, &actions.closeFile,
             &actions.rotate, &actions.toggleTopmost, &actions.toggleAutoSleep, &actions.toggleKeypad,
             &actions.openGameSettings, &actions.openKeypadSettings, &actions.openKeyMapping, &actions.arrangeKeypad })
        *action = noop;
    // Set apart from the loop because it takes the id of the chosen game and so has another
    // signature.
    actions.openRecent = [](const QString&) {};
    return actions;
}

TEST(GameWindowMenuBar, FileAndSettingsInTheirOrderWithChecks)
{
    QMenuBar bar;
    GameWindowMenuState state;
    state.alwaysOnTop = true;
    state.autoSleep = false;
    QStringList ran;
    GameWindowMenuActions actions = everyActionDoingNothing();
    // Only these two actions record anything; the others stay empty functions that keep their rows
    // enabled.
    actions.openRecent = [&](const QString& id) { ran.append(id); };
    actions.toggleTopmost = [&] { ran.append("topmost"); };
    fillMenuBar(bar, gameWindowMenus(state, actions));
    ASSERT_EQ(bar.actions().size(), 2);
    QMenu* file = bar.actions()[0]->menu();
    QMenu* settings = bar.actions()[1]->menu();
    EXPECT_EQ(bar.actions()[0]->text(), QStringLiteral("File"));
    EXPECT_EQ(entryTexts(file),
        QStringList({ "Mở File .Jar", "File Mở Gần Đây", "Khởi Động Lại", "Mở Website", "—", "Đóng File" }));
    // With no recent games the submenu keeps a single disabled row as a placeholder and is not
    // left empty.
    EXPECT_EQ(entryTexts(file->actions()[1]->menu()), QStringList({ "Chưa Mở Game Khác (off)" }));
    EXPECT_EQ(bar.actions()[1]->text(), QStringLiteral("Cấu Hình"));
    EXPECT_EQ(entryTexts(settings), QStringList({ "Phóng To", "Cỡ Màn Game", "Xoay Dọc / Ngang", "Luôn Trên Cùng [x]",
                                        "Chế Độ Tự Ngủ [ ]", "Hiện Bàn Phím [x]", "—", "Cài Đặt Game",
                                        "Cài Đặt Bàn Phím", "Gán Phím…", "Sắp Xếp Bàn Phím" }));

    // Rebuilt with recent games.
    state.recent = { { QStringLiteral("g2"), QStringLiteral("Rắn Săn Mồi") } };
    fillMenuBar(bar, gameWindowMenus(state, actions));
    ASSERT_EQ(bar.actions().size(), 2);
    // Looked up again from the bar, since the menu pointers taken above belong to the first fill.
    QMenu* recent = bar.actions()[0]->menu()->actions()[1]->menu();
    EXPECT_EQ(entryTexts(recent), QStringList({ "Rắn Săn Mồi" }));
    recent->actions()[0]->trigger();
    // Index 3 counts from zero in the settings list above: "Phóng To", "Cỡ Màn Game", "Xoay Dọc /
    // Ngang", then "Luôn Trên Cùng".
    bar.actions()[1]->menu()->actions()[3]->trigger();
    // The recent row shows the game's name but must hand over its id, hence "g2".
    EXPECT_EQ(ran, QStringList({ "g2", "topmost" }));
}

TEST(GameWindowMenuBar, LooksInBothThemes)
{
    GameWindowMenuState state;
    state.recent = { { QStringLiteral("g2"), QStringLiteral("Rắn Săn Mồi") }, { QStringLiteral("g3"), QStringLiteral("Bóng Đá") } };
    for (bool dark : { false, true }) {
        setTheme(dark);
        QMenuBar bar;
        fillMenuBar(bar, gameWindowMenus(state, everyActionDoingNothing()));
        for (int index : { 0, 1 }) {
            QMenu* menu = bar.actions()[index]->menu();
            // popup() returns at once, unlike exec(), so the test can go on to grab the open menu.
            menu->popup(QPoint(0, 0));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            testing::compareWithGolden(menu->grab().toImage(),
                QStringLiteral("title_menu_%1_%2").arg(index == 0 ? "file" : "settings", dark ? "dark" : "light"));
            menu->close();
        }
    }
    setTheme(false);
}

TEST(GameSettingsEffect, RestartOnlyForSizeOrRateAndResizeForTheAutomaticBase)
{
    const GameSettings base;
    // Applies one change to a copy of the default settings, so each case differs from base only in
    // the fields it names.
    auto with = [&](auto change) {
        GameSettings after = base;
        change(after);
        return after;
    };
    const struct {
        const char* name;
        GameSettings after;
        bool restart, sizeChanged;
        std::optional<QSize> explicitSize;
        bool applyAutoSize;
    } cases[] = {
        { "only the frame rate: restart at the same size", with([](GameSettings& s) { s.fps = 30; }), true, false, std::nullopt, false },
        { "only the base in automatic mode", with([](GameSettings& s) { s.autoBase = 480; }), false, false, std::nullopt, true },
        { "the game's own size switched on", with([](GameSettings& s) { s.autoSize = false; s.width = 320; s.height = 240; }), true,
            true, QSize(320, 240), false },
        { "the stored size while automatic", with([](GameSettings& s) { s.width = 176; }), true, true, std::nullopt, false },
        { "the sound only", with([](GameSettings& s) { s.sound = false; }), false, false, std::nullopt, false },
    };
    // In the stored-size case the width changes while automatic mode stays on: that still counts
    // as a size change with a restart, but explicitSize stays empty because no size of the game's
    // own applies.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GameSettingsEffect effect = gameSettingsEffect(base, c.after);
        EXPECT_EQ(effect.restart, c.restart);
        EXPECT_EQ(effect.explicitSizeChanged, c.sizeChanged);
        EXPECT_EQ(effect.explicitSize, c.explicitSize);
        EXPECT_EQ(effect.applyAutoSize, c.applyAutoSize);
    }
    // The base alone changes nothing while the game has its own size.
    GameSettings own = base;
    // Automatic mode is off on both sides of this comparison, which leaves autoBase as the only
    // difference.
    own.autoSize = false;
    GameSettings ownRebased = own;
    ownRebased.autoBase = 600;
    EXPECT_FALSE(gameSettingsEffect(own, ownRebased).applyAutoSize);
}

TEST(GameWindowActions, AlwaysOnTopTwiceSendsTrueThenFalse)
{
    testing::TestWindowChannel channel;
    installWindowChannel(&channel);
    bool topmost = false;
    // toggleTopmost gets the present state and returns the new one; the caller has to keep it, or
    // the second call would send true again.
    topmost = toggleTopmost(topmost);
    topmost = toggleTopmost(topmost);
    QTest::qWait(1);
    // The channel is a local object, so it is uninstalled before the checks: a failing ASSERT
    // returns early and would otherwise leave a dangling pointer installed.
    installWindowChannel(nullptr);
    EXPECT_FALSE(topmost);
    ASSERT_EQ(channel.count(QStringLiteral("setTopmost")), 2);
    EXPECT_EQ(channel.calls[0].second, QVariant(true));
    EXPECT_EQ(channel.calls[1].second, QVariant(false));
}

class RecordingLauncher : public UrlLauncher {
public:
    bool launch(const QUrl& address) override
    {
        // Records the address and reports success, so no browser is started.
        opened.append(address.toString());
        return true;
    }
    QStringList opened;
};

TEST(GameWindowActions, OpenWebsiteOpensTheSiteRootSignedOut)
{
    RecordingLauncher launcher;
    setUrlLauncher(&launcher);
    QWidget context;
    openServiceWebsite(nullptr, &context);
    // The address may arrive after the call has returned, so this waits up to 5 seconds and stops
    // at the first one. EXPECT is used so that a timeout still reaches the line that uninstalls
    // the local launcher.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !launcher.opened.isEmpty(); }, 5000));
    setUrlLauncher(nullptr);
    // Comparing the whole list also proves that the site was opened only once.
    EXPECT_EQ(launcher.opened, QStringList({ webSiteAddress() + QStringLiteral("/") }));
}

} // namespace
} // namespace zrv::app
