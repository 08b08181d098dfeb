// app/play virtual keypad: its looks compared exactly with
// tests/golden/play/, and its presses, releases and drops through real Qt
// events on the offscreen platform. To rebase the images after a deliberate
// change of the look, run this test with ZRV_UPDATE_GOLDEN=1 and look at the
// new images before committing them.
#include "app/core/views/virtual_keypad.h"

#include "app/core/tests/test_support.h"
#include "app/core/views/app_theme.h"
#include "app/play/tests/golden_image.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointingDevice>
#include <QTimer>
#include <QVBoxLayout>

namespace zrv::app {
namespace {

using views::AppTheme;

// Presses and releases as the host hears them.
struct KeyLog {
    QStringList events;
    // The returned function writes into this object, so the log must outlive every keypad that
    // holds it. An entry reads like "down 53", where 53 is the character code of "5".
    KeypadKeyHandler handler()
    {
        return [this](int32_t code, bool down) { events.append(QStringLiteral("%1 %2").arg(down ? "down" : "up").arg(code)); };
    }
};

class CountingHaptics : public Haptics {
public:
    void selectionClick() override { ++clicks; }
    int clicks = 0;
};

// Covers the base keys only. Extra keys need no entry, as they stay hidden until an entry such as
// "c45:on" switches them on.
QSet<QString> allBaseKeysHidden()
{
    return QSet<QString>(baseKeyIds().begin(), baseKeyIds().end());
}

// The keypad on the theme's background, as the play screen's panel holds it.
class Stage : public QWidget {
public:
    explicit Stage(VirtualKeypadConfig config)
        : keypad(new VirtualKeypad(std::move(config), this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 8, 14, 8);
        layout->addWidget(keypad);
        // Takes up the spare height, so the keypad stays at the top at its own height.
        layout->addStretch(1);
        // Leaves 388 - 14 - 14 = 360 for the keypad. The fixed width also keeps the images the
        // same size from run to run.
        setFixedWidth(388);
    }
    VirtualKeypad* keypad;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), views::currentTheme().background); }
};

void showAndCompare(const VirtualKeypadConfig& config, bool dark, const QString& name)
{
    // The theme is shared by the process, so it is set before the keypad is built and put back to
    // light after the comparison.
    views::setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
    Stage stage(config);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    testing::compareWithGolden(stage.grab().toImage(), name);
    views::setCurrentTheme(AppTheme::light());
}

TEST(VirtualKeypadLook, DefaultKeypadInBothThemesSmallKeysAndArrangingEveryKeyHidden)
{
    VirtualKeypadConfig config;
    showAndCompare(config, false, QStringLiteral("keypad_medium_light"));
    showAndCompare(config, true, QStringLiteral("keypad_medium_dark"));
    // The same config is used again, so this image differs from the first light one only in key
    // size and compactness.
    config.keySize = KeySize::small;
    config.compact = true;
    showAndCompare(config, false, QStringLiteral("keypad_small_compact_light"));
    VirtualKeypadConfig arranging;
    arranging.arranging = true;
    arranging.hiddenKeys = allBaseKeysHidden();
    showAndCompare(arranging, false, QStringLiteral("keypad_arranging_all_hidden_light"));
    showAndCompare(arranging, true, QStringLiteral("keypad_arranging_all_hidden_dark"));
}

TEST(VirtualKeypad, ShowsOnlyRowsWithAVisibleKey)
{
    VirtualKeypadConfig config;
    config.hiddenKeys = allBaseKeysHidden();
    VirtualKeypad none(config);
    EXPECT_TRUE(none.shownRows().isEmpty());
    // With no row to show, the keypad limits itself to nothing, so it takes up no room in a
    // layout.
    EXPECT_EQ(none.maximumSize(), QSize(0, 0));

    config.arranging = true;
    VirtualKeypad arranging(config);
    // While arranging, all six rows are shown even with every key hidden, since each cell can be a
    // place to drop a key.
    EXPECT_EQ(arranging.shownRows(), QList<int>({ 0, 1, 2, 3, 4, 5 }));
    // A hidden key still has its own cell at 0,0 and can be arranged, while 0,1 holds no key and
    // is an empty cell.
    EXPECT_NE(dynamic_cast<ArrangeKeyCell*>(arranging.cellWidget({ 0, 0 })), nullptr);
    EXPECT_NE(dynamic_cast<ArrangeEmptyCell*>(arranging.cellWidget({ 0, 1 })), nullptr);

    // The soft keys hidden empty row 0; "2" hidden leaves a gap in row 1.
    VirtualKeypadConfig play;
    // The set does two jobs: a plain id hides a base key, while an id ending in ":on" switches an
    // extra key on. 45 is the character code of "-".
    play.hiddenKeys = { QStringLiteral("L"), QStringLiteral("R"), QStringLiteral("2"), QStringLiteral("c45:on") };
    VirtualKeypad keypad(play);
    EXPECT_EQ(keypad.shownRows(), QList<int>({ 1, 2, 3, 4, 5 }));
    // The place of "2" stays empty and the row does not close up, so "3" is still found in column
    // 2.
    EXPECT_EQ(dynamic_cast<KeypadButton*>(keypad.cellWidget({ 1, 1 })), nullptr);
    auto* three = dynamic_cast<KeypadButton*>(keypad.cellWidget({ 1, 2 }));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->key().id, QStringLiteral("3"));
    // Extra keys show only when switched on: "-" is, "+" and "." are not.
    EXPECT_EQ(dynamic_cast<KeypadButton*>(keypad.cellWidget({ 5, 0 })), nullptr);
    EXPECT_NE(dynamic_cast<KeypadButton*>(keypad.cellWidget({ 5, 1 })), nullptr);
    // A row that is not shown has no cells at all, unlike the gap in row 1.
    EXPECT_EQ(keypad.cellWidget({ 0, 0 }), nullptr);
}

TEST(VirtualKeypad, OpacityIsClampedToAThird)
{
    // The lower limit is 0.3: 0.1 is drawn as 0.3, while 0.5 is drawn as given. 7.0 is treated
    // like 1.0, and at full opacity no effect is attached to the keypad at all.
    const struct {
        double given;
        std::optional<double> drawn; // none: no effect, fully opaque
    } cases[] = { { 0.1, 0.3 }, { 0.5, 0.5 }, { 1.0, std::nullopt }, { 7.0, std::nullopt } };
    for (const auto& c : cases) {
        VirtualKeypadConfig config;
        config.opacity = c.given;
        VirtualKeypad keypad(config);
        auto* effect = keypad.findChild<QGraphicsOpacityEffect*>();
        EXPECT_EQ(effect != nullptr, c.drawn.has_value()) << c.given;
        if (effect && c.drawn) {
            EXPECT_DOUBLE_EQ(effect->opacity(), *c.drawn);
        }
    }
}

class KeypadPresses : public ::testing::Test {
public:
    KeypadPresses()
    {
        // The haptics counter is connected for every test, but config.haptics is left at its
        // default, so clicks come only where a test switches it on.
        config.onKey = log.handler();
        config.feedback = haptics;
    }
    // The keypad shown in its own window, and the button of key "5".
    KeypadButton* showKeypad()
    {
        // The new stage is built before the old one is destroyed. Changes to config take effect
        // only if made before this call.
        stage = std::make_unique<Stage>(config);
        stage->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
        return dynamic_cast<KeypadButton*>(stage->keypad->cellWidget({ 2, 1 }));
    }

    KeyLog log;
    std::shared_ptr<CountingHaptics> haptics = std::make_shared<CountingHaptics>();
    VirtualKeypadConfig config;
    // Declared last so that it is destroyed first: a key still held then sends its release into
    // the log, which has to exist at that point.
    std::unique_ptr<Stage> stage;
};

TEST_F(KeypadPresses, TwoTouchPointsOnOneKeyPressAndReleaseOnce)
{
    KeypadButton* five = showKeypad();
    ASSERT_NE(five, nullptr);
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* screen = device.get();
    // The two points are 10 pixels apart, both inside the key, so they stand for two fingers on
    // one button.
    const QPoint a = five->rect().center() - QPoint(5, 0);
    const QPoint b = five->rect().center() + QPoint(5, 0);
    QTest::touchEvent(five, screen).press(0, a, five);
    // A touch event has to name every finger still on the screen, so the first is listed as
    // stationary when the second comes down. The event is sent at the end of the statement.
    QTest::touchEvent(five, screen).stationary(0).press(1, b, five);
    EXPECT_EQ(five->pressCount(), 2);
    // One finger is left, so the count goes from 2 to 1 and no "up" is logged. The release of the
    // second finger brings it to 0 and sends the "up".
    QTest::touchEvent(five, screen).release(0, a, five).stationary(1);
    EXPECT_EQ(log.events, QStringList({ "down 53" }));
    QTest::touchEvent(five, screen).release(1, b, five);
    EXPECT_EQ(log.events, QStringList({ "down 53", "up 53" }));
    EXPECT_EQ(haptics->clicks, 0);
}

TEST_F(KeypadPresses, MouseButtonsCountAsPointersAndHapticsFollowTheSetting)
{
    config.haptics = true;
    KeypadButton* five = showKeypad();
    ASSERT_NE(five, nullptr);
    // Each button counts as a pointer: left down 1, right down 2, left up 1, right up 0. Only the
    // step from 0 to 1 logs "down" and clicks, and only the return to 0 logs "up".
    QTest::mousePress(five, Qt::LeftButton);
    QTest::mousePress(five, Qt::RightButton);
    QTest::mouseRelease(five, Qt::LeftButton);
    // Moving off the key lets nothing go.
    QTest::mouseMove(stage.get(), QPoint(1, 1));
    EXPECT_EQ(log.events, QStringList({ "down 53" }));
    QTest::mouseRelease(five, Qt::RightButton);
    EXPECT_EQ(log.events, QStringList({ "down 53", "up 53" }));
    EXPECT_EQ(haptics->clicks, 1);
}

TEST_F(KeypadPresses, AKeyHeldWhenTheKeypadGoesAwayReleasesOnce)
{
    // Three ways for a button to vanish under a finger. Without a release the game would go on
    // seeing the key as held.
    const struct {
        const char* name;
        std::function<void(KeypadPresses&)> takeAway;
    } cases[] = {
        { "keypad hidden", [](KeypadPresses& t) { t.stage->keypad->hide(); } },
        { "keypad rebuilt", [](KeypadPresses& t) { t.stage->keypad->setConfig(t.config); } },
        { "screen closed", [](KeypadPresses& t) { t.stage.reset(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stage of the case before is replaced only in showKeypad(), so a late second release
        // from it would land in this case's log and fail it.
        log.events.clear();
        KeypadButton* five = showKeypad();
        ASSERT_NE(five, nullptr);
        QTest::mousePress(five, Qt::LeftButton);
        c.takeAway(*this);
        // Deletes at once the widgets that were only marked for deletion. A button that released
        // its key when hidden must not release it again when destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(log.events, QStringList({ "down 53", "up 53" }));
    }
}

// A key dragged over a cell and let go there, as Qt delivers it.
bool dropOnto(QWidget* cell, const QString& keyId)
{
    QMimeData data;
    data.setData(QString::fromLatin1(KEYPAD_KEY_MIME), keyId.toUtf8());
    const QPointF at = QRectF(cell->rect()).center();
    // Sent straight to the cell, without a real drag. As in Qt, a cell that does not accept the
    // enter event is never sent the drop, and the result is false.
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cell, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cell, &drop);
    return drop.isAccepted();
}

TEST(KeypadArranging, DropsMoveOntoOtherCellsOnlyAndDragsClick)
{
    QStringList moves;
    auto haptics = std::make_shared<CountingHaptics>();
    VirtualKeypadConfig config;
    config.arranging = true;
    config.feedback = haptics;
    config.onMove = [&](const QString& id, KeypadCell cell) { moves.append(id + "@" + cellText(cell)); };
    VirtualKeypad keypad(config);

    EXPECT_FALSE(dropOnto(keypad.cellWidget({ 2, 1 }), QStringLiteral("5")));  // its own cell
    EXPECT_TRUE(dropOnto(keypad.cellWidget({ 2, 2 }), QStringLiteral("5")));   // the cell of "6"
    EXPECT_TRUE(dropOnto(keypad.cellWidget({ 0, 2 }), QStringLiteral("ok")));  // an empty cell
    EXPECT_TRUE(dropOnto(keypad.cellWidget({ 0, 3 }), QStringLiteral("c99"))); // not on this keypad
    // Gives the event loop a turn, so that a move reported later than its drop is still counted.
    QTest::qWait(1);
    // Three drops were accepted but only two moves are reported: "c99" is taken by the cell and
    // then ignored, because this keypad has no such key.
    EXPECT_EQ(moves, QStringList({ "5@2,2", "ok@0,2" }));

    // A drag starts at the first move and clicks, haptics setting or not;
    // letting the button go ends it.
    auto* stage = new Stage(config);
    stage->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stage));
    QWidget* five = stage->keypad->cellWidget({ 2, 1 });
    QTest::mousePress(five, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Has to be queued before the move is sent, because the drag keeps control until the button is
    // let go. The release goes to the window, not to the key that started the drag.
    QTimer::singleShot(50, stage, [stage] { QTest::mouseRelease(stage->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); });
    // Only 2 pixels each way from the press at 10,10, less than Qt's usual distance for starting a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(12, 12), QPointF(five->mapToGlobal(QPoint(12, 12))), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(five, &move);
    // The click comes from the drag itself, as config.haptics was never switched on here.
    EXPECT_EQ(haptics->clicks, 1);
    delete stage;
}

} // namespace
} // namespace zrv::app
