// app/core views tests on the offscreen platform: the behaviour of the
// shared views (hover, clicks, busy, layout switches, wheel), the toast's
// timing and teardown, the confirm dialog's answers and the address opener.
#include "app/core/tests/test_support.h"
#include "app/core/url_launcher.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/avatars.h"
#include "app/core/views/badges.h"
#include "app/core/views/brand_button.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/marks.h"
#include "app/core/views/memory_image.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/refresh_list.h"
#include "app/core/views/rows.h"
#include "app/core/views/toast.h"
#include "app/core/views/toggles.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPromise>
#include <QDialog>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <optional>

using namespace zrv::app;
using namespace zrv::app::views;
using zrv::app::testing::awaitValue;
using zrv::app::testing::spin;

namespace {

// The enter event is sent by hand so that the hover does not depend on where the platform's
// pointer is. No leave event follows, so a widget that reacts to hover is still highlighted when
// this returns.
void hoverAndClick(QWidget& widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&widget, &enter);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(Buttons, AnAppButtonWithoutActionIgnoresHoverAndClicks)
{
    AppButton disabled(AppIcon::refresh, QStringLiteral("Thử Lại"), nullptr, ButtonPalette::green());
    disabled.resize(120, 40);
    disabled.show();
    hoverAndClick(disabled);
    EXPECT_FALSE(disabled.isHighlighted());
    // The arrow cursor is part of the rule: a button without an action must not look clickable
    // either.
    EXPECT_EQ(disabled.cursor().shape(), Qt::ArrowCursor);

    int clicks = 0;
    AppButton enabled(AppIcon::refresh, QStringLiteral("Thử Lại"), [&] { ++clicks; }, ButtonPalette::green());
    enabled.resize(120, 40);
    enabled.show();
    hoverAndClick(enabled);
    // Still highlighted after the click, because hoverAndClick() never sends the pointer away.
    EXPECT_TRUE(enabled.isHighlighted());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(enabled.cursor().shape(), Qt::PointingHandCursor);

    // An empty label with an icon is a square of the height.
    AppButton iconOnly(AppIcon::close, QString(), [] {}, ButtonPalette::red(), 30);
    EXPECT_TRUE(iconOnly.isIconOnly());
    // The height given is 30, so the width follows it. The size is in plain pixels because the UI
    // scale is 1 here.
    EXPECT_EQ(iconOnly.sizeHint(), QSize(30, 30));
}

// The button starts busy through its last constructor argument. The click made meanwhile is
// dropped, not queued: after setBusy(false) one more click brings the count to 1, not 2.
TEST(Buttons, ABusyGradientButtonIgnoresClicks)
{
    int clicks = 0;
    GradientButton button(QStringLiteral("Đăng Nhập"), [&] { ++clicks; }, AppIcon::none, true);
    button.resize(160, 40);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 0);
    button.setBusy(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
}

// A click asks for the opposite of the value shown. The first click on false asks for true and
// changes nothing; only setValue(true) moves the switch, so the second click asks for false. Had
// the switch flipped itself, the value check between the clicks would fail.
TEST(Toggles, TheSwitchAsksAndKeepsNoStateOfItsOwn)
{
    QList<bool> asked;
    ToggleSwitch toggle(false, [&](bool value) { asked.append(value); });
    toggle.show();
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(asked, QList<bool>({ true }));
    EXPECT_FALSE(toggle.value()); // the owner has not answered yet
    toggle.setValue(true);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(asked, QList<bool>({ true, false }));
    EXPECT_TRUE(toggle.isCheckable());
}

TEST(Toggles, AShortLastRowOfTheOptionGridIsFilledWithEmptyCells)
{
    QList<Option> options;
    for (int i = 1; i <= 5; ++i)
        options.append({ i, QStringLiteral("x %1").arg(i) });
    QVariant chosen;
    OptionGrid grid(options, 2, [&](const QVariant& value) { chosen = value; }, 3);
    // Five options over three columns need two rows. The second holds options 4 and 5, so cell (1,
    // 1) exists and cellAt() gives null for (1, 2).
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_NE(grid.cellAt(1, 1), nullptr);
    EXPECT_EQ(grid.cellAt(1, 2), nullptr);
    // The current value 2 belongs to the second option, which is column 1 of the first row.
    EXPECT_TRUE(grid.cellAt(0, 1)->isSelected());
    grid.resize(300, 100);
    grid.show();
    // Cell (1, 0) is index 1 * 3 + 0 = 3, the fourth option, and the callback gets that option's
    // value, 4, rather than its index.
    QTest::mouseClick(grid.cellAt(1, 0), Qt::LeftButton);
    EXPECT_EQ(chosen, QVariant(4));
}

TEST(Panels, TheDialogHeroSwitchesLayoutAcross640Wide)
{
    QWidget window;
    auto* hero = new DialogHero(AppIcon::info, QColor(0x16, 0xA3, 0x4A), QStringLiteral("Tiêu Đề"), QStringLiteral("Mô Tả"), &window);
    (new QHBoxLayout(&window))->addWidget(hero);
    window.resize(700, 400);
    window.show();
    // The resize reaches the hero through the event loop, so each width is waited for instead of
    // checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hero->isWide(); }, 2000));
    // 639 and 640 pin the limit exactly: 640 itself is already wide. The hero sits inside the
    // layout's margins and is narrower than that, so it is the window's width that decides.
    window.resize(639, 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hero->isWide(); }, 2000));
    window.resize(640, 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hero->isWide(); }, 2000));
}

TEST(Panels, AVerticalWheelAtTheRightEndLeavesTheScrollerStill)
{
    auto* wide = new QWidget;
    wide->setFixedSize(1000, 40);
    HorizontalScroller scroller(wide);
    scroller.resize(300, 60);
    scroller.show();
    QScrollBar* bar = scroller.horizontalScrollBar();
    // Content 1000 wide in a view 300 wide must leave something to scroll, or the checks below
    // would pass with a bar stuck at 0.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // The fourth argument is the turn in Qt's angle units, 120 for one notch of a common wheel.
    // The pixel delta before it is left empty, as a plain mouse wheel does.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroller.viewport(), &down);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The other way it moves towards the start; a sideways turn counts first.
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroller.viewport(), &up);
    // The bar moves by the angle itself, one pixel per unit, so a notch of 120 takes it 120 back
    // from the end.
    EXPECT_EQ(bar->value(), bar->maximum() - 120);
    QWheelEvent sideways(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(-60, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroller.viewport(), &sideways);
    // The sideways part, -60, moves the bar 60 towards the end, from maximum - 120 to maximum -
    // 60. Had the vertical 120 counted, the bar would have gone back to maximum - 240.
    EXPECT_EQ(bar->value(), bar->maximum() - 60);
}

TEST(RefreshList, APullPastTheTopRunsOneRefreshUntilItsTaskEnds)
{
    int runs = 0;
    // The promise stands for the running refresh, and the test ends it when it likes with
    // finish(). Every run puts a new one in place, since a finished promise cannot be started
    // again.
    std::optional<QPromise<void>> pending;
    RefreshList list([&] {
        ++runs;
        pending.emplace();
        pending->start();
        return pending->future();
    });
    auto* tall = new QVBoxLayout(list.content());
    auto* filler = new QWidget;
    // Taller than the 400 high view, so the list has a range to scroll. Without it the bar would
    // always be at the top and each upward notch would be a pull.
    filler->setFixedHeight(2000);
    tall->addWidget(filler);
    list.resize(300, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QScrollBar* bar = list.verticalScrollBar();
    // The bar gets its range only once the content has been laid out, so the wheel must not turn
    // before that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
    // A positive notch turns towards the top and a negative one towards the end. sendEvent()
    // delivers at once, so the bar and the run count can be checked straight after the call.
    const auto wheel = [&](int notch) {
        QWheelEvent turn(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(list.viewport(), &turn);
    };
    // Press, one move and release, all inside the viewport at x 50; a positive distance pulls
    // downwards from y 20.
    const auto drag = [&](int distance) {
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(50, 20));
        QTest::mouseMove(list.viewport(), QPoint(50, 20 + distance));
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(50, 20 + distance));
    };

    // Away from the top the wheel scrolls; up to the top it scrolls back first.
    wheel(-120);
    ASSERT_GT(bar->value(), 0);
    wheel(120);
    EXPECT_EQ(bar->value(), 0);
    // The notch that brings the bar back to 0 counts as scrolling. Only the next one, which finds
    // the bar already at the top, starts a refresh.
    EXPECT_EQ(runs, 0);
    wheel(120);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(list.isRefreshing());
    wheel(120);
    // The distance is far enough for a pull in other circumstances, so it is the running refresh
    // that makes both the wheel and the drag count for nothing.
    drag(200);
    EXPECT_EQ(runs, 1) << "a pull while one runs is dropped";
    pending->finish();
    // The list learns of the finished task through the event loop, so the flag is waited for. The
    // next pulls need it cleared, or they would be dropped too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list.isRefreshing(); }));

    // Half of the distance is too little and ten pixels more than all of it is enough, so the two
    // drags enclose the limit. The bar is at the top for both.
    drag(ipx(PULL_DISTANCE) / 2);
    EXPECT_EQ(runs, 1) << "a short drag does not pull";
    drag(ipx(PULL_DISTANCE) + 10);
    EXPECT_EQ(runs, 2);
    pending->finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list.isRefreshing(); }));

    // Without a refresh it only scrolls.
    list.setRefresh({});
    // The bar is still at the top, where this notch would have started a refresh before the
    // callback was taken away.
    wheel(120);
    EXPECT_FALSE(list.isRefreshing());
}

TEST(Badges, CountsAboveNinetyNineShowNinetyNinePlus)
{
    // 99 is the last count written out and 100 the first one shortened. Zero is shown as a number
    // and not left blank.
    EXPECT_EQ(CountBadge(99).text(), QStringLiteral("99"));
    EXPECT_EQ(CountBadge(100).text(), QStringLiteral("99+"));
    EXPECT_EQ(CountBadge(0).text(), QStringLiteral("0"));
}

TEST(Avatars, ShowTheInitialOnTheNamesColourPair)
{
    EXPECT_EQ(avatarInitial(QStringLiteral("  ")), QStringLiteral("?"));
    // Leading blanks are skipped before the first letter is taken, and the letter is turned to
    // upper case, also outside ASCII.
    EXPECT_EQ(avatarInitial(QStringLiteral("  đức")), QStringLiteral("Đ"));
    // Both names have the same letters in a different order, so the colour pair must not depend on
    // the order. It does depend on which letters there are, as the next line shows.
    EXPECT_EQ(avatarColourPair(QStringLiteral("minh")), avatarColourPair(QStringLiteral("hinm")));
    EXPECT_NE(avatarColourPair(QStringLiteral("a")), avatarColourPair(QStringLiteral("b")));
    // Bytes that are no image fall back to the initial.
    EXPECT_FALSE(UserAvatar(QStringLiteral("An"), QByteArray("no image"), 40).showsImage());
    // Having no bytes at all gives the same result as bytes that cannot be decoded.
    EXPECT_FALSE(GameIcon(QStringLiteral("Rắn"), std::nullopt, 40).showsImage());
}

// A main window with a root overlay, as the app root gives every process.
struct OverlayWindow {
    // The overlay is a child of the window, so deleting the window in the destructor takes the
    // overlay with it. Nothing here may delete the overlay separately.
    OverlayWindow()
    {
        window = new QMainWindow;
        window->resize(800, 600);
        overlay = new RootOverlay(window);
        window->show();
    }
    ~OverlayWindow() { delete window; }
    QMainWindow* window;
    RootOverlay* overlay;
};

TEST(Toast, ANewToastFadesTheOldOneOut)
{
    OverlayWindow host;
    // QPointer turns null when the toast is deleted, which is how the test tells a toast that is
    // gone from one that is only hidden or closing.
    QPointer<ToastView> first = showToast(host.window, QStringLiteral("Đã Lưu"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type(), ToastType::success);
    spin(100);
    QPointer<ToastView> second = showToast(host.window, QStringLiteral("Có Lỗi Xảy Ra"), 600, ToastType::error);
    EXPECT_TRUE(first && first->isClosing());
    // The new toast is the current one from the start, while the old one is still on screen fading
    // out.
    EXPECT_EQ(currentToast(), second.data());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 180 + 150));
    // The second one stays its full time, then fades out and goes.
    spin(300);
    // The second toast was given 600 ms. The wait above returns as soon as the first one is gone,
    // so 300 ms more still falls within that time; a longer pause here would find it closing.
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isClosing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 600));
    EXPECT_EQ(currentToast(), nullptr);
    // Placed in the top-right corner below the title bar, at most 360 wide.
    QPointer<ToastView> third = showToast(host.window, QStringLiteral("Xin Chào"));
    spin(250);
    EXPECT_LE(third->width(), 360);
    // QRect::right() is the last pixel inside, one less than x plus width. A gap of 12 in a window
    // 800 wide therefore puts it at 787.
    EXPECT_EQ(third->geometry().right(), 800 - 12 - 1);
    EXPECT_GE(third->y(), 30);
}

TEST(Toast, ClosingTwiceRemovesItOnceAndATornDownWindowLeavesNoTimer)
{
    OverlayWindow host;
    QPointer<ToastView> toast = showToast(host.window, QStringLiteral("Đã Lưu"));
    dismissToast(toast);
    // The second call comes while the first fade is running and must neither start another one nor
    // delete the toast twice.
    dismissToast(toast);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 500));

    auto* window = new QMainWindow;
    new RootOverlay(window);
    window->show();
    QPointer<ToastView> fading = showToast(window, QStringLiteral("Đang Đóng"));
    dismissToast(fading);
    spin(50);
    // Deleting the window takes the toast with it before its fade ends. The record behind
    // currentToast() must be cleared as well, or it would point to a deleted widget.
    delete window; // mid-fade
    EXPECT_TRUE(fading.isNull());
    EXPECT_EQ(currentToast(), nullptr);
    spin(300); // a timer left behind would fire on a deleted toast here

    // No overlay, no toast.
    QWidget bare;
    EXPECT_EQ(showToast(&bare, QStringLiteral("Không Hiện")), nullptr);
}

// confirmDialog() hands back only a future, so the dialog is looked up among the visible top-level
// widgets. With several open, the last one found wins, so an earlier dialog has to be closed
// first. After two seconds without one it records a failure and returns null, which the callers
// check before going on.
QDialog* openDialog()
{
    QDialog* dialog = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* candidate = qobject_cast<QDialog*>(widget); candidate && candidate->isVisible())
                    dialog = candidate;
            }
            return dialog != nullptr;
        },
        2000));
    return dialog;
}

TEST(ConfirmDialog, IsTrueOnlyForTheConfirmButton)
{
    OverlayWindow host;
    // The call returns while the dialog is still open; if it blocked, the test could not go on to
    // press a key. The answer comes later through the future.
    QFuture<bool> escaped = confirmDialog(host.window, QStringLiteral("Xoá Game?"), QStringLiteral("Không Hoàn Tác Được"),
        QStringLiteral("Xoá"), AppIcon::dangerous, QColor(0xDC, 0x26, 0x26));
    QDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_LE(dialog->width(), 300);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(awaitValue(escaped, 2000));

    QFuture<bool> closed = confirmDialog(host.window, QStringLiteral("Thoát App?"), QString(), QStringLiteral("Thoát"),
        AppIcon::warning, QColor(0xEA, 0x58, 0x0C));
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    // Closing the window is a third way out beside the two buttons and, like Escape, must resolve
    // the future to false and not leave it pending.
    dialog->close();
    EXPECT_FALSE(awaitValue(closed, 2000));

    QFuture<bool> confirmed = confirmDialog(host.window, QStringLiteral("Thoát App?"), QString(), QStringLiteral("Thoát"),
        AppIcon::warning, QColor(0xEA, 0x58, 0x0C));
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    const QList<GradientButton*> buttons = dialog->findChildren<GradientButton*>();
    // The confirm button is the only GradientButton in the dialog, so its type is enough to find
    // it without relying on the label.
    ASSERT_EQ(buttons.size(), 1);
    QTest::mouseClick(buttons.first(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(awaitValue(confirmed, 2000));
}

struct RecordingUrlLauncher : zrv::app::UrlLauncher {
    bool launch(const QUrl& url) override
    {
        opened.append(url.toString());
        // It reports success for whatever it is given, so a false from openExternalUrl() can only
        // mean that the address was turned down before it got here.
        return true;
    }
    QStringList opened;
};

TEST(ExternalUrls, OnlyWebAddressesAreOpened)
{
    RecordingUrlLauncher browser;
    // The launcher is set for the whole process and points to a local object, so it is reset at
    // the end of the test, before browser is destroyed.
    zrv::app::setUrlLauncher(&browser);
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        { "https://quorlane.site/app/support", true },
        { "HTTP://quorlane.site/", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "quorlane.site/app", false }, // no scheme
        { "vantorelle://open", false },
        { "https://", false },
    };
    for (const auto& row : cases)
        EXPECT_EQ(awaitValue(openExternalUrl(QString::fromLatin1(row.address)), 1000), row.opens) << row.address;
    // Two of the seven addresses may open. The count shows that the other five were not handed to
    // the launcher at all, which the returned values alone would not prove.
    EXPECT_EQ(browser.opened.size(), 2);
    zrv::app::setUrlLauncher(nullptr);
}

TEST(AppScopeLookup, FindsTheCoreUpTheTreeAndFailsLoudlyWithout)
{
    QWidget root;
    auto* page = new QWidget(&root);
    auto* button = new QWidget(page);
    auto* core = reinterpret_cast<AppCore*>(&root); // only the address is handed around
    AppScope::install(&root, core);
    // The core is installed on root only, so the lookup from button has to climb past page, which
    // has none of its own.
    EXPECT_EQ(&AppScope::of(button), core);
    QWidget orphan;
    EXPECT_THROW(AppScope::of(&orphan), std::logic_error);
}

} // namespace

namespace {

TEST(PageNavigator, PushesClosesIfAllowedAndReturnsToTheFirstPage)
{
    auto* home = new QWidget;
    PageNavigator navigator(home);
    navigator.resize(400, 300);
    navigator.show();
    EXPECT_FALSE(navigator.maybePop()); // the first page stays

    auto* settings = new QWidget;
    // The future belongs to this one page and is resolved when the page closes, with the value
    // given to maybePop().
    QFuture<QVariant> closed = navigator.push(settings);
    EXPECT_TRUE(navigator.isCurrentRoute(settings));
    EXPECT_FALSE(navigator.isFirstRoute(settings));
    EXPECT_TRUE(navigator.isFirstRoute(home));

    // A guarded page decides itself.
    bool allow = false;
    PageNavigator::setCloseGuard(settings, [&] { return allow; });
    // The guard says no, so the page stays, its future remains open and the value 1 is lost. Only
    // the later call, once allow is true, delivers its value.
    EXPECT_FALSE(navigator.maybePop(1));
    allow = true;
    EXPECT_TRUE(navigator.maybePop(QVariant(true)));
    EXPECT_EQ(awaitValue(closed, 1000), QVariant(true));
    EXPECT_EQ(navigator.currentWidget(), home);

    // The back button closes the page it sits on, without a result.
    auto* page = new QWidget;
    // The button is made before its page is pushed, so it cannot know its navigator yet and has to
    // find it later from the page it sits on.
    AppButton* back = backButton(page);
    QFuture<QVariant> left = navigator.push(page);
    back->resize(36, 36);
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(10, 10));
    // An invalid QVariant is how a caller tells a page left without an answer from one that
    // returned a value, even the value false.
    EXPECT_FALSE(awaitValue(left, 1000).isValid());

    navigator.push(new QWidget);
    navigator.push(new QWidget);
    // Home and two pages are on the stack. Both pages go in one call and home stays, so the count
    // is 1 and not 0.
    navigator.popToFirst();
    EXPECT_EQ(navigator.pageCount(), 1);
    EXPECT_EQ(navigator.currentWidget(), home);
}

TEST(PageNavigator, AGameScreenFadesInAndOut)
{
    QString asked;
    setGameScreenFactory([&](const QString& id) {
        asked = id;
        return new QWidget;
    });
    PageNavigator navigator(new QWidget);
    navigator.resize(400, 300);
    navigator.show();
    const PageRoute route = gameScreenRoute(QStringLiteral("g1"));
    // The factory runs while the route is being made, before any push, so route.page already holds
    // the new widget.
    EXPECT_EQ(asked, QStringLiteral("g1"));
    EXPECT_EQ(route.fadeInMs, 140);
    EXPECT_EQ(route.fadeOutMs, 120);
    QPointer<QWidget> game = route.page;
    navigator.push(route);
    EXPECT_NE(game->graphicsEffect(), nullptr); // fading in
    // The graphics effect exists only while the page fades in, so its removal marks the end of the
    // 140 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return game->graphicsEffect() == nullptr; }, 1000));
    navigator.maybePop();
    // 40 ms is well inside the fade-out of 120 ms, so the page must still exist. It is deleted
    // only when the fade has ended.
    spin(40);
    EXPECT_FALSE(game.isNull()); // still fading out
    EXPECT_TRUE(QTest::qWaitFor([&] { return game.isNull(); }, 1000));
    // The factory is kept for the whole process and refers to the local variable asked, so it is
    // cleared before that goes out of scope.
    setGameScreenFactory(nullptr);
}

} // namespace

namespace {

TEST(Rows, ASwitchRowAsksOnceForEveryClickOnTheRowOrTheSwitch)
{
    QList<bool> asked;
    SwitchRow row(true, [&](bool value) { asked.append(value); }, QStringLiteral("Giữ Màn Hình Sáng"), QStringLiteral("Khi Đang Chơi"));
    row.resize(360, 56);
    row.show();
    // This click lands on the text side of the row, the next one on the switch itself. The switch
    // lies inside the row, so a click on it could be counted twice; the list of exactly two
    // answers rules that out. Both ask for false because the value stays true.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(row.toggle(), Qt::LeftButton);
    EXPECT_EQ(asked, QList<bool>({ false, false }));
    EXPECT_TRUE(row.toggle()->value()); // the owner decides

    SectionCard card(QStringLiteral("Chơi Game"), AppIcon::games);
    card.addRow(new SwitchRow(false, [](bool) {}, QStringLiteral("Hiện Bàn Phím"), QString()));
    // The row was given to the card without a parent, and finding it among the children shows that
    // the card adopted it.
    EXPECT_EQ(card.findChildren<SwitchRow*>().size(), 1);
}

} // namespace

namespace {

TEST(Buttons, ABrandButtonTakesClicksOnlyWithAnActionAndWhenNotBusy)
{
    int clicks = 0;
    BrandSignInButton google(BrandKind::google, QStringLiteral("Đăng Nhập Bằng Google"), [&] { ++clicks; });
    google.resize(google.sizeHint());
    google.show();
    QTest::mouseClick(&google, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Busy blocks the click although the action is still set, so the count stays at 1.
    google.setBusy(true);
    QTest::mouseClick(&google, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    BrandSignInButton apple(BrandKind::apple, QStringLiteral("Apple"), nullptr);
    EXPECT_FALSE(apple.isClickable());
}

TEST(Marks, TheSelectionMarkGrowsInOverItsTimeAndOutAgain)
{
    SelectionMark mark(false);
    mark.show();
    EXPECT_EQ(mark.markProgress(), 0.0);
    mark.setSelected(true);
    // The animation ends exactly on its target value, so comparing the doubles for equality is
    // right here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mark.markProgress() == 1.0; }, 1000));
    mark.setSelected(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mark.markProgress() == 0.0; }, 1000));
    EXPECT_EQ(SelectionMark(true).markProgress(), 1.0); // built selected: no animation
}

TEST(Marks, TheViewModeToggleAsksOnlyForTheOtherMode)
{
    QList<RunningView> asked;
    ViewModeToggle toggle(RunningView::grid, [&](RunningView view) { asked.append(view); });
    toggle.show();
    ASSERT_NE(toggle.button(RunningView::grid), nullptr);
    EXPECT_EQ(toggle.button(RunningView::grid)->toolTip(), QStringLiteral("Dạng Lưới Màn Hình"));
    EXPECT_EQ(toggle.button(RunningView::list)->toolTip(), QStringLiteral("Dạng Danh Sách"));
    // Grid is the mode already shown, so this click asks for nothing. Only the click on the other
    // button reaches the callback.
    QTest::mouseClick(toggle.button(RunningView::grid), Qt::LeftButton);
    QTest::mouseClick(toggle.button(RunningView::list), Qt::LeftButton);
    EXPECT_EQ(asked, QList<RunningView>({ RunningView::list }));
}

// The service's cache as the view sees it: answers are scripted per address.
struct ScriptedImageCache : ImageCache {
    QFuture<std::optional<QByteArray>> imageBytes(const QString& address) override
    {
        asked.append(address);
        // Every call gets a future of the same promise, so one cache object can script one answer.
        // A test must start the promise first and then add the result and finish it.
        return promise.future();
    }
    QStringList asked;
    QPromise<std::optional<QByteArray>> promise;
};

QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into bytes, so what is returned is a complete encoded PNG that
    // the view can really decode, not raw pixels.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(MemoryImage, ShowsThePlaceholderUntilBytesCome)
{
    ScriptedImageCache cache;
    cache.promise.start();
    auto* placeholder = new QLabel(QStringLiteral("…"));
    MemoryImageView view(&cache, QStringLiteral("https://quorlane.site/a.png"), QStringLiteral("Lan"), placeholder, 36);
    // The address is asked for during construction and only once. No bytes have come by then, so
    // the next line still finds the placeholder itself.
    EXPECT_EQ(cache.asked, QStringList({ "https://quorlane.site/a.png" }));
    EXPECT_EQ(view.shown(), placeholder);
    cache.promise.addResult(std::optional<QByteArray>(pngBytes()));
    cache.promise.finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.showsImage(); }, 1000));
    // When the bytes arrive, the view replaces the placeholder with another widget, a UserAvatar,
    // instead of drawing into the label.
    EXPECT_NE(qobject_cast<UserAvatar*>(view.shown()), nullptr);

    ScriptedImageCache none;
    none.promise.start();
    MemoryImageView empty(&none, std::nullopt, QStringLiteral("Lan"), new QLabel, 36);
    // Without an address there is nothing to look up, so the cache must not be asked.
    EXPECT_TRUE(none.asked.isEmpty());
    ScriptedImageCache missing;
    missing.promise.start();
    MemoryImageView gone(&missing, QStringLiteral("https://quorlane.site/b.png"), QStringLiteral("Lan"), new QLabel, 36);
    // The lookup ends normally but with an empty optional, which means that there is no image. The
    // view then keeps its placeholder.
    missing.promise.addResult(std::optional<QByteArray>());
    missing.promise.finish();
    // Nothing is expected to change, so there is no condition to wait for. The short pause gives a
    // wrong switch to an image the time to happen.
    spin(50);
    EXPECT_FALSE(gone.showsImage());
    EXPECT_NE(qobject_cast<QLabel*>(gone.shown()), nullptr);
}

} // namespace
