// app/play settings screens: the game settings page and the keypad settings
// screen on real stores in a temporary folder, driven by clicks; their
// looks compared with tests/golden/play/ (ZRV_UPDATE_GOLDEN=1 rewrites
// them; look at them before committing).
#include "app/play/game_settings_screen.h"
#include "app/play/keypad_options_panel.h"
#include "app/play/keypad_settings_screen.h"

#include "app/core/tests/test_support.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/rows.h"
#include "app/core/views/toast.h"
#include "app/core/views/toggles.h"
#include "app/play/keypad_options.h"
#include "app/play/keypad_templates.h"
#include "app/play/tests/golden_image.h"
#include "app/play/tests/widget_clicks.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace zrv::app {
namespace {

using testing::awaitDone;
using testing::click;
using testing::settle;
using views::AppTheme;
using views::OptionCell;

// Walks the descendants of root, not root itself, and keeps those of type T that are not hidden
// inside it. The dynamic_cast also tells apart classes without a Q_OBJECT macro, which
// findChildren alone can't. Results come in the order of the object tree, and the lists expected
// by the tests rely on that order. The pointers are good only until the next settle(), as a page
// built again may delete its old widgets.
template<typename T>
std::vector<T*> shown(QWidget* root)
{
    // Pages are rebuilt at a later turn of the event loop, so without this the search could still
    // find the widgets from before a change.
    settle();
    std::vector<T*> out;
    for (QWidget* child : root->findChildren<QWidget*>())
        if (auto* typed = dynamic_cast<T*>(child); typed && child->isVisibleTo(root))
            out.push_back(typed);
    return out;
}

// Compares the whole text of a single label, so part of a longer text does not count.
bool showsText(QWidget* root, const QString& text)
{
    for (QLabel* label : shown<QLabel>(root))
        if (label->text() == text)
            return true;
    return false;
}

// Gives null when no shown option has the label. The result is usually passed straight to click(),
// whose assertion then reports the missing option.
OptionCell* option(QWidget* root, const QString& label)
{
    for (OptionCell* cell : shown<OptionCell>(root))
        if (cell->label() == label)
            return cell;
    return nullptr;
}

// Puts the choices of all the rows into one list, in page order. A row with nothing selected
// simply adds no entry, so the length of the list matters too.
QStringList selectedOptions(QWidget* root)
{
    QStringList labels;
    for (OptionCell* cell : shown<OptionCell>(root))
        if (cell->isSelected())
            labels.append(cell->label());
    return labels;
}

// Chips are recognised by their object name and their "chipLabel" property, not by a class, so a
// change to either in the screen has to be made here as well.
QWidget* chip(QWidget* root, const QString& label)
{
    for (QWidget* child : shown<QWidget>(root))
        if (child->objectName() == QStringLiteral("templateChip") && child->property("chipLabel").toString() == label)
            return child;
    return nullptr;
}

// A chip that is missing gives false just like one that is not selected. Where its absence
// matters, a test compares chip() with null instead.
bool chipSelected(QWidget* root, const QString& label)
{
    QWidget* found = chip(root, label);
    return found && found->property("chipSelected").toBool();
}

void setTheme(bool dark)
{
    // Moves the pointer far away from the test windows, so that no widget is drawn as hovered in
    // the compared images.
    QCursor::setPos(QPoint(5000, 5000));
    views::setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
}

// A page on the theme's background, the size of a small window.
class Stage : public QWidget {
public:
    explicit Stage(QWidget* page)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the page a child of the stage, so the page is deleted with it. Tests
        // can therefore pass a page made with new and forget it.
        layout->addWidget(page);
        resize(520, 900);
        new views::RootOverlay(this);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), views::currentTheme().background); }
};

class SettingsScreensTest : public ::testing::Test {
protected:
    SettingsScreensTest()
        : settings(JsonFileStore(dir.filePath(QStringLiteral("prefs.json"))))
        , library(dir.path())
    {
        // Both stores are loaded before the game is added, so every test starts from the same
        // library: the one game "g1" with default settings.
        awaitDone(settings.loadSettings());
        awaitDone(library.loadLibrary());
        GameRecord game;
        game.id = QStringLiteral("g1");
        game.name = QStringLiteral("Rắn Săn Mồi");
        game.fileName = QStringLiteral("ran-san-moi.jar");
        library.mutableGames().append(game);
        awaitDone(library.saveLibrary());
    }
    // The theme is shared by the whole process, so it goes back to light even when a failed
    // assertion leaves a test early.
    ~SettingsScreensTest() override { setTheme(false); }

    // Returns a copy of what the library holds now. The lookup is not checked, so this must not be
    // called after a test has removed "g1".
    GameSettings stored() const { return library.findGame(QStringLiteral("g1"))->settings; }
    // Changes the game past the open screen, as another part of the app would. The change is made
    // on a copy of the stored settings, so fields it does not touch keep their values, and
    // settle() then lets an open page rebuild.
    void store(const std::function<void(GameSettings&)>& change)
    {
        GameSettings next = stored();
        change(next);
        awaitDone(library.updateGameSettings(QStringLiteral("g1"), next));
        settle();
    }

    // Declared first because the stores take their paths from it when they are built. It is also
    // destroyed last, so the folder outlives both stores.
    QTemporaryDir dir;
    SettingsStore settings;
    LibraryStore library;
    RunningGames running;
};

TEST_F(SettingsScreensTest, TheSizeRowsFollowTheSizeModeAndEveryChoiceIsStoredAtOnce)
{
    Stage stage(new GameSettingsScreen(settings, library, running, QStringLiteral("g1")));
    stage.show();
    // Automatic: the resolution row, no scaling row.
    EXPECT_EQ(selectedOptions(&stage), QStringList({ "Tự Động", "360", "60" }));
    EXPECT_TRUE(showsText(&stage, QStringLiteral("Độ Phân Giải")));
    EXPECT_FALSE(showsText(&stage, QStringLiteral("Cách Hiển Thị")));

    click(option(&stage, QStringLiteral("240 × 320")));
    EXPECT_FALSE(stored().autoSize);
    EXPECT_EQ(QSize(stored().width, stored().height), QSize(240, 320));
    // Choosing a size writes only the size fields; the frame rate keeps its value of 60.
    EXPECT_EQ(stored().fps, 60);
    EXPECT_TRUE(showsText(&stage, QStringLiteral("Cách Hiển Thị")));
    EXPECT_FALSE(showsText(&stage, QStringLiteral("Độ Phân Giải")));
    EXPECT_EQ(selectedOptions(&stage), QStringList({ "240 × 320", "Vừa Khung", "60" }));

    // Back to automatic keeps the fixed size stored.
    store([](GameSettings& s) { s.width = 480; s.height = 800; });
    // The click changes only the mode. The 480 × 800 stored just before stays in place, though it
    // is unused while the size is automatic.
    click(option(&stage, QStringLiteral("Tự Động")));
    EXPECT_TRUE(stored().autoSize);
    EXPECT_EQ(QSize(stored().width, stored().height), QSize(480, 800));

    // A base not offered reads as "Theo Máy"; a rate not offered selects none.
    store([](GameSettings& s) { s.autoBase = 200; s.fps = 25; });
    EXPECT_EQ(selectedOptions(&stage), QStringList({ "Tự Động", "Theo\nMáy" }));
    click(option(&stage, QStringLiteral("360")));
    EXPECT_EQ(stored().autoBase, 360);

    // A size that is no preset is the custom one, with its size shown.
    store([](GameSettings& s) { s.autoSize = false; s.width = 400; s.height = 300; });
    // Only the first entry is compared because the size row comes first on the page. 400 × 300
    // matches no offered size, so the custom option is selected and its label carries the numbers.
    EXPECT_EQ(selectedOptions(&stage).first(), QStringLiteral("Tự Chọn\n400 × 300"));

    click(option(&stage, QStringLiteral("Kéo Giãn")));
    EXPECT_EQ(stored().scale, ScaleMode::stretch);
    EXPECT_TRUE(showsText(&stage, QStringLiteral("Kín Khung Nhưng Có Thể Méo Hình")));
}

TEST_F(SettingsScreensTest, TheGameSettingsPageStaysWhereItWasScrolledThroughEveryChange)
{
    Stage stage(new GameSettingsScreen(settings, library, running, QStringLiteral("g1")));
    stage.resize(520, 420); // shorter than the page
    stage.show();
    // The scroll bar has a real range only after the window has been laid out at its small height.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    settle();
    auto* scroll = stage.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Kept across all the changes below, so the page must keep its scroll area and rebuild only
    // what is inside it.
    QScrollBar* bar = scroll->verticalScrollBar();
    scroll->ensureWidgetVisible(stage.findChild<views::SwitchRow*>(QStringLiteral("soundRow")));
    settle();
    const int scrolled = bar->value();
    // At 0 the test would prove nothing, since a page that jumped back to the top would give the
    // same value.
    ASSERT_GT(scrolled, 0);

    // Clicked as the mouse clicks, so the row takes the focus as it would.
    const auto userClick = [](QWidget* widget) {
        // In a lambda this assertion leaves only the lambda. The test goes on, and the check of
        // the stored value then fails too.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    };
    // Each change is stored and builds the page again, at the same place.
    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<bool()> stored;
    };
    // The widgets are looked up inside the lambdas, at the moment of each change, because the
    // change before has already rebuilt the page. The values add up from row to row: the last one
    // sets 30 frames over the 15 of the first, and does so through the store, without a click.
    const Change changes[] = {
        { "a frame rate", [&] { userClick(option(&stage, QStringLiteral("15"))); }, [&] { return stored().fps == 15; } },
        { "the sound switch", [&] { userClick(stage.findChild<views::SwitchRow*>(QStringLiteral("soundRow"))); },
            [&] { return !stored().sound; } },
        { "a fixed size, which swaps a row", [&] { userClick(option(&stage, QStringLiteral("240 × 320"))); },
            [&] { return !stored().autoSize; } },
        { "a change from elsewhere", [&] { store([](GameSettings& s) { s.fps = 30; }); }, [&] { return stored().fps == 30; } },
    };
    for (const Change& change : changes) {
        change.make();
        settle();
        EXPECT_TRUE(change.stored()) << change.what;
        // The fixed size swaps one row for another above the sound row, yet the value must be
        // exactly the one from before.
        EXPECT_EQ(bar->value(), scrolled) << change.what;
    }
}

TEST_F(SettingsScreensTest, TheGameSettingsPageSaysWhenItsGameIsGone)
{
    Stage stage(new GameSettingsScreen(settings, library, running, QStringLiteral("g1")));
    stage.show();
    // The game goes away while its page is open. The page has to notice this from the library
    // being saved, as nothing tells it directly.
    library.mutableGames().clear();
    awaitDone(library.saveLibrary());
    EXPECT_TRUE(showsText(&stage, QStringLiteral("Game Không Còn Trong Thư Viện")));
}

TEST_F(SettingsScreensTest, DeletingSaveDataOfAGameThatNeverSavedSaysSo)
{
    Stage stage(new QWidget);
    stage.show();
    // The future stays open until the dialog is answered, so it is kept here and waited for only
    // after the click on the confirm button.
    QFuture<void> done = confirmDeleteSaveData(&stage, library, running, *library.findGame(QStringLiteral("g1")));
    settle();
    // The confirm button of the dialog.
    QWidget* confirm = nullptr;
    // The dialog is looked for under every top-level window, so the test does not depend on where
    // it is attached. Buttons that are not visible are passed over.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (auto* button : top->findChildren<views::GradientButton*>())
            if (button->isVisible() && button->label() == QStringLiteral("Xóa"))
                confirm = button;
    click(confirm);
    awaitDone(done);
    ASSERT_NE(views::currentToast(), nullptr);
    EXPECT_EQ(views::currentToast()->message(), QStringLiteral("Game Chưa Có Dữ Liệu Lưu"));
}

TEST_F(SettingsScreensTest, TheTemplatePickerFollowsTheKeypad)
{
    Stage stage(new KeypadSettingsScreen(settings, library, QStringLiteral("g1")));
    stage.show();
    // Default keypad: "Mặc Định" and no "Tùy Chỉnh".
    EXPECT_TRUE(chipSelected(&stage, QStringLiteral("Mặc Định")));
    EXPECT_EQ(chip(&stage, QStringLiteral("Tùy Chỉnh")), nullptr);

    // Hiding a key in the preview: custom.
    KeypadEditorCell* five = nullptr;
    // The space after the 5 belongs to the match: it keeps out a key whose name only begins with
    // 5.
    for (auto* cell : shown<KeypadEditorCell>(&stage))
        if (cell->toolTip().startsWith(QStringLiteral("Phím 5 ")))
            five = cell;
    click(five);
    EXPECT_EQ(stored().hiddenKeys, std::set<QString>({ "5" }));
    EXPECT_FALSE(chipSelected(&stage, QStringLiteral("Mặc Định")));
    EXPECT_TRUE(chipSelected(&stage, QStringLiteral("Tùy Chỉnh")));

    // "Hiện Hết" brings it back, and the default again.
    QWidget* showAll = nullptr;
    for (auto* button : shown<views::AppButton>(&stage))
        if (button->label() == QStringLiteral("Hiện Hết"))
            showAll = button;
    click(showAll);
    EXPECT_TRUE(stored().hiddenKeys.empty());
    EXPECT_TRUE(chipSelected(&stage, QStringLiteral("Mặc Định")));

    // A template chip applies the template and names it; a game naming a
    // deleted template shows "Tùy Chỉnh".
    settings.saveKeypadTemplate(QStringLiteral("Mẫu A"), { { "5", "0,1" } }, std::set<QString> { "7" }, KeySize::large);
    settle();
    // Applying the template replaces the key size and the hidden keys together: the size becomes
    // large and only "7" is hidden.
    click(chip(&stage, QStringLiteral("Mẫu A")));
    EXPECT_EQ(stored().keyTemplate, QStringLiteral("Mẫu A"));
    EXPECT_EQ(stored().keySize, KeySize::large);
    EXPECT_EQ(stored().hiddenKeys, std::set<QString>({ "7" }));
    EXPECT_TRUE(chipSelected(&stage, QStringLiteral("Mẫu A")));
    // Saved as "Mẫu A" and removed as "mẫu a": template names are matched without regard to case.
    settings.removeKeypadTemplate(QStringLiteral("mẫu a"));
    settle();
    EXPECT_TRUE(chipSelected(&stage, QStringLiteral("Tùy Chỉnh")));
    // Removing a template leaves the games that name it untouched. The picker shows the custom
    // chip because the stored name no longer matches a template.
    EXPECT_EQ(stored().keyTemplate, QStringLiteral("Mẫu A"));
}

TEST_F(SettingsScreensTest, TheDefaultKeypadStartsFromTheDefaultsAndAppliesToNoSamples)
{
    // Without a game id the screen edits the default keypad kept in the settings. The pointer is
    // kept to call applyKeypadToAllGames() later; the stage owns the screen.
    auto* screen = new KeypadSettingsScreen(settings, library, std::nullopt);
    Stage stage(screen);
    stage.show();
    EXPECT_TRUE(chipSelected(&stage, QStringLiteral("Mặc Định")));
    EXPECT_EQ(selectedOptions(&stage), QStringList({ "Vừa" }));
    EXPECT_TRUE(showsText(&stage, QStringLiteral("Độ Rõ Của Phím: 100%")));

    click(option(&stage, QStringLiteral("To")));
    EXPECT_EQ(defaultKeypadSettings(settings).keySize, KeySize::large);
    EXPECT_EQ(selectedOptions(&stage), QStringList({ "To" }));

    // With its only game marked as a sample, the library has none left that the default keypad
    // could be applied to.
    library.mutableGames()[0].isSample = true;
    awaitDone(library.saveLibrary());
    awaitDone(screen->applyKeypadToAllGames());
    ASSERT_NE(views::currentToast(), nullptr);
    EXPECT_EQ(views::currentToast()->message(), QStringLiteral("Thư Viện Chưa Có Game"));
    // The default is large by now, so medium here shows that the sample was really passed over and
    // not just left out of the message.
    EXPECT_EQ(stored().keySize, KeySize::medium);
}

TEST_F(SettingsScreensTest, LookInBothThemes)
{
    // Three hidden keys and one moved key are stored first, so the images cover those states and
    // not just a plain keypad.
    store([](GameSettings& s) {
        s.hiddenKeys = { "5", "7", "9" };
        s.keyLayout = { { "5", "0,0" } };
    });
    settings.saveKeypadTemplate(QStringLiteral("Mẫu A"), {}, std::nullopt, KeySize::medium);
    for (bool dark : { false, true }) {
        // Set before the screens are built, so that they are created with the theme they are
        // compared in. Each stage lives in its own block and is gone before the next one or the
        // next theme.
        setTheme(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        {
            Stage stage(new GameSettingsScreen(settings, library, running, QStringLiteral("g1")));
            stage.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
            settle();
            EXPECT_TRUE(showsText(&stage, QStringLiteral("Cài Đặt Game")));
            testing::compareWithGolden(stage.grab().toImage(), QStringLiteral("game_settings_") + theme);
        }
        {
            Stage stage(new KeypadSettingsScreen(settings, library, QStringLiteral("g1")));
            // Taller than the stage's usual 900, so that more of this longer page gets into the
            // image.
            stage.resize(520, 1100);
            stage.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
            settle();
            testing::compareWithGolden(stage.grab().toImage(), QStringLiteral("keypad_settings_") + theme);
        }
    }
}

} // namespace
} // namespace zrv::app
