// app/play key mapping screen: the capture dialog fed key events that carry
// real scan codes, the bindings it stores in a real settings store, and the
// screen's look compared with tests/golden/play/ (ZRV_UPDATE_GOLDEN=1
// rewrites the images; look at them before committing).
#include "app/play/key_mapping_screen.h"

#include "app/core/tests/test_support.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/play/tests/golden_image.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace zrv::app {
namespace {

using testing::awaitValue;

// Expected physicalKey values, which are also the keys of the stored map. The two 5 keys have
// different values, so a binding is told apart by the key's place and not by the character it
// types.
constexpr uint32_t USAGE_A = 0x70004;
constexpr uint32_t USAGE_NUMPAD_5 = 0x7005D;
constexpr uint32_t USAGE_TOP_ROW_5 = 0x70022;

// The arguments of one faked QKeyEvent. KEY_NUMPAD_5 and KEY_TOP_ROW_5 share qtKey and text; only
// the scan code and the keypad modifier tell them apart.
struct Key {
    quint32 scanCode;
    int qtKey;
    const char* text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
const Key KEY_A { 38, Qt::Key_A, "a" };
const Key KEY_ESCAPE { 9, Qt::Key_Escape, "\x1b" };
const Key KEY_NUMPAD_5 { 84, Qt::Key_5, "5", Qt::KeypadModifier };
const Key KEY_TOP_ROW_5 { 14, Qt::Key_5, "5" };

// captureComputerKey hands back only a future, so the tests find its window by searching the
// top-level widgets. Hidden dialogs are skipped, because a closed one can still exist.
QDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Delivers the event straight to the dialog and returns after it was handled, so no window needs
// keyboard focus. With no dialog open the assertion ends this helper only, and the test goes on to
// its next statement.
void sendKey(QEvent::Type type, const Key& key, bool repeat = false)
{
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QKeyEvent event(type, key.qtKey, key.modifiers, key.scanCode, 0, 0, QString::fromUtf8(key.text), repeat);
    QCoreApplication::sendEvent(dialog, &event);
}

// Each case opens a new dialog, feeds it events that must leave it waiting, and then sends one
// press that must finish the future. The row without a label sends scan code 38 with no Qt key and
// still expects USAGE_A, with a name made from that value in hex.
TEST(CaptureComputerKey, TakesTheFirstNewPressByItsPlace)
{
    const struct {
        const char* name;
        std::vector<std::pair<QEvent::Type, Key>> before; // consumed, changing nothing
        Key press;
        std::optional<QString> keyName; // none: no answer
        uint32_t physicalKey;
    } cases[] = {
        { "a letter", {}, KEY_A, QStringLiteral("A"), USAGE_A },
        { "escape binds nothing", {}, KEY_ESCAPE, std::nullopt, 0 },
        { "a key held as the dialog opened", { { QEvent::KeyRelease, KEY_A } }, KEY_ESCAPE, std::nullopt, 0 },
        { "numpad 5", {}, KEY_NUMPAD_5, QStringLiteral("Numpad 5"), USAGE_NUMPAD_5 },
        { "top-row 5", {}, KEY_TOP_ROW_5, QStringLiteral("5"), USAGE_TOP_ROW_5 },
        { "an arrow", {}, { 113, Qt::Key_Left, "" }, QStringLiteral("Mũi Tên Trái"), 0x70050 },
        { "numpad enter", {}, { 104, Qt::Key_Enter, "\r", Qt::KeypadModifier }, QStringLiteral("Numpad Enter"), 0x70058 },
        { "a key with no label", {}, { 38, 0, "" }, QStringLiteral("Phím 70004"), USAGE_A },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = captureComputerKey(nullptr, QStringLiteral("Phím 5"));
        for (const auto& [type, key] : c.before)
            sendKey(type, key);
        // Repeats never bind.
        sendKey(QEvent::KeyPress, KEY_A, true);
        // If the release or the repeat had been taken as the answer, the future would already be
        // finished here.
        EXPECT_FALSE(answer.isFinished());
        sendKey(QEvent::KeyPress, c.press);
        const auto key = awaitValue(answer);
        // Checked before the fields are read, because the escape rows answer with no key; their
        // physicalKey of 0 is therefore not compared.
        EXPECT_EQ(key.has_value(), c.keyName.has_value());
        if (key && c.keyName) {
            EXPECT_EQ(key->name, *c.keyName);
            EXPECT_EQ(key->physicalKey, c.physicalKey);
        }
        // Carries out pending deleteLater calls now, so a dialog left by this case cannot be found
        // by openDialog in the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Gives each test its own settings store on a new temporary folder, loaded before the test body
// starts, so no binding carries over from one test to the next.
class KeyMappingTest : public ::testing::Test {
protected:
    KeyMappingTest()
        : store(JsonFileStore(dir.filePath(QStringLiteral("prefs.json"))))
    {
        testing::awaitDone(store.loadSettings());
    }
    // Throws for an id that is not in the table, so a mistyped id fails the test instead of
    // binding some other key.
    const KeyBinding& binding(const char* id)
    {
        for (const KeyBinding& b : keyBindingTable())
            if (b.id == QLatin1String(id))
                return b;
        throw std::logic_error("no binding");
    }
    // Presses "Gán" of the binding's row, then the key.
    void bind(KeyMappingScreen& screen, const char* id, const Key& key)
    {
        screen.captureFor(binding(id));
        sendKey(QEvent::KeyPress, key);
        // Gives the event loop a turn, so that work queued by the key press can run before the
        // caller reads the store.
        QTest::qWait(1);
    }
    // A key map that was never stored reads as an empty one, which lets the tests compare maps
    // without checking the optional.
    std::map<qint64, KeyMapping> keyMap() const { return store.settings().keyMap.value_or(std::map<qint64, KeyMapping> {}); }

    // Must stay declared before the store: the constructor builds the store's path from it, and
    // members are destroyed in reverse order, so the folder outlives the store.
    QTemporaryDir dir;
    SettingsStore store;
};

TEST_F(KeyMappingTest, AComputerKeyBelongsToOnePhoneKeyAndPlacesStayApart)
{
    KeyMappingScreen screen(store);
    bind(screen, "5", KEY_A);
    EXPECT_EQ(keyMap(), (std::map<qint64, KeyMapping> { { USAGE_A, { "5", "A" } } }));
    bind(screen, "ok", KEY_A);
    // The map is keyed by the computer key, so giving A to ok replaces its entry for 5 and the
    // size stays one.
    EXPECT_EQ(keyMap(), (std::map<qint64, KeyMapping> { { USAGE_A, { "ok", "A" } } }));

    bind(screen, "1", KEY_NUMPAD_5);
    bind(screen, "2", KEY_TOP_ROW_5);
    EXPECT_EQ(keyMap(), (std::map<qint64, KeyMapping> {
                            { USAGE_A, { "ok", "A" } },
                            { USAGE_NUMPAD_5, { "1", "Numpad 5" } },
                            { USAGE_TOP_ROW_5, { "2", "5" } },
                        }));
    screen.captureFor(binding("3"));
    sendKey(QEvent::KeyPress, KEY_ESCAPE);
    QTest::qWait(1);
    // Escape ended the capture without a key, so 3 gained nothing and the three entries for A,
    // numpad 5 and top-row 5 remain.
    EXPECT_EQ(keyMap().size(), 3u);

    unbindComputerKey(store, USAGE_A);
    EXPECT_EQ(keyMap().count(USAGE_A), 0u);
}

TEST_F(KeyMappingTest, ResetIsEnabledOnlyWithBindingsAndTheScreenFollowsOtherWindows)
{
    KeyMappingScreen screen(store);
    screen.show();
    // Searches again at each use instead of keeping a pointer, so the test does not depend on the
    // same button object surviving a change of the store.
    auto resetButton = [&] {
        for (auto* button : screen.findChildren<views::AppButton*>(QStringLiteral("resetKeyMap")))
            if (!button->isHidden())
                return button;
        return static_cast<views::AppButton*>(nullptr);
    };
    auto click = [](QWidget* button) {
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        QTest::qWait(1);
    };
    ASSERT_NE(resetButton(), nullptr);
    // Another window binds a key: this screen shows it and may reset.
    store.setKeyMap({ { USAGE_A, { "up", "A" } } });
    QTest::qWait(1);
    // Collects the labels that read exactly A, the name stored with the binding. One entry shows
    // that the binding is listed once; an empty list shows that its label is gone after the reset.
    auto names = [&] {
        QStringList out;
        for (auto* label : screen.findChildren<QLabel*>())
            if (label->text() == QLatin1String("A"))
                out.append(label->text());
        return out;
    };
    EXPECT_EQ(names(), QStringList({ "A" }));
    click(resetButton());
    EXPECT_TRUE(keyMap().empty());
    EXPECT_TRUE(names().isEmpty());
    // Disabled again: a click changes nothing.
    click(resetButton());
    EXPECT_TRUE(keyMap().empty());
}

TEST_F(KeyMappingTest, LooksInBothThemes)
{
    // Two computer keys may serve one phone key: A and numpad 5 both map to 5 here, so the images
    // cover a row with two bindings.
    store.setKeyMap({ { USAGE_A, { "5", "A" } }, { USAGE_NUMPAD_5, { "5", "Numpad 5" } }, { 0x70050, { "left", "Mũi Tên Trái" } } });
    for (bool dark : { false, true }) {
        views::setCurrentTheme(dark ? views::AppTheme::darkTheme() : views::AppTheme::light());
        QWidget stage;
        stage.setAutoFillBackground(true);
        QPalette palette = stage.palette();
        // The stage paints the theme's background, because the grab takes in whatever lies behind
        // the screen.
        palette.setColor(QPalette::Window, views::currentTheme().background);
        stage.setPalette(palette);
        auto* layout = new QVBoxLayout(&stage);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the screen to the layout makes the stage its parent, so it is deleted with the
        // stage at the end of each pass.
        layout->addWidget(new KeyMappingScreen(store));
        stage.setFixedSize(520, 1300);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        const QString name = dark ? QStringLiteral("key_mapping_dark") : QStringLiteral("key_mapping_light");
        testing::compareWithGolden(stage.grab().toImage(), name);
    }
    // The current theme is shared by the whole process, so light is put back for the tests that
    // run later.
    views::setCurrentTheme(views::AppTheme::light());
}

} // namespace
} // namespace zrv::app
