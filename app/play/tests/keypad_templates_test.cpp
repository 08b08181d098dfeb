// app/play keypad templates: a template and the games naming it kept in
// step, and the default keypad copied into games, on a real settings store
// and library store in a temporary folder.
#include "app/play/keypad_templates.h"

#include "app/core/tests/test_support.h"

#include <QTemporaryDir>

namespace zrv::app {
namespace {

using testing::awaitDone;
using testing::awaitValue;

GameRecord game(const char* id, std::optional<QString> keyTemplate, std::map<QString, QString> layout = {})
{
    GameRecord record;
    record.id = QString::fromLatin1(id);
    record.name = record.id;
    record.settings.keyTemplate = std::move(keyTemplate);
    record.settings.keyLayout = std::move(layout);
    record.settings.hiddenKeys = { QStringLiteral("5") };
    return record;
}

class KeypadTemplatesTest : public ::testing::Test {
protected:
    KeypadTemplatesTest()
        : settings(JsonFileStore(dir.filePath(QStringLiteral("prefs.json"))))
        , library(dir.path())
    {
        awaitDone(settings.loadSettings());
        awaitDone(library.loadLibrary());
    }
    QTemporaryDir dir;
    SettingsStore settings;
    LibraryStore library;
};

TEST_F(KeypadTemplatesTest, SavingATemplatedKeypadUpdatesTheTemplateAndItsOtherUsers)
{
    settings.saveKeypadTemplate(QStringLiteral("Mẫu A"), {}, std::set<QString> { "5" }, KeySize::medium);
    const std::map<QString, QString> moved { { "5", "0,1" } };
    library.mutableGames() = {
        game("saved", QStringLiteral("Mẫu A"), moved), // the game just saved
        game("other", QStringLiteral(" mẫu a ")), // same template, old keypad
        game("matching", QStringLiteral("MẪU A"), moved), // already in step
        game("own", std::nullopt), // no template
    };
    awaitDone(library.saveLibrary());

    const GameSettings changed = library.findGame(QStringLiteral("saved"))->settings;
    EXPECT_EQ(awaitValue(syncTemplateUsers(settings, library, changed)), QStringList({ "other" }));
    EXPECT_EQ(library.findGame(QStringLiteral("other"))->settings.keyLayout, moved);
    EXPECT_TRUE(library.findGame(QStringLiteral("own"))->settings.keyLayout.empty());
    const auto stored = settings.findKeypadTemplate(QStringLiteral("mẫu a"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QStringLiteral("Mẫu A"));
    EXPECT_EQ(stored->layout, KeyCells({ { "5", "0,1" } }));

    // Nothing to do the second time.
    EXPECT_TRUE(awaitValue(syncTemplateUsers(settings, library, changed)).isEmpty());
    // Settings naming no saved template change nothing.
    GameSettings unnamed = changed;
    unnamed.keyTemplate = QStringLiteral("Mẫu B");
    EXPECT_TRUE(awaitValue(syncTemplateUsers(settings, library, unnamed)).isEmpty());
}

TEST_F(KeypadTemplatesTest, TheDefaultKeypadReplacesTheNineKeypadFieldsOnly)
{
    GameSettings target;
    target.autoSize = false;
    target.width = 320;
    target.height = 240;
    target.fps = 30;
    target.sound = false;
    GameSettings keypad;
    keypad.showKeypad = false;
    keypad.keypadOpacity = 0.5;
    keypad.keySize = KeySize::large;
    keypad.keyHeight = 60;
    keypad.keypadSplit = true;
    keypad.hiddenKeys = { "L" };
    keypad.keyLayout = { { "5", "0,1" } };
    keypad.haptics = true;
    keypad.keyTemplate = QStringLiteral("Mẫu A");
    keypad.fps = 12; // not a keypad field

    const GameSettings merged = mergeKeypadDefaults(target, keypad);
    GameSettings expected = keypad;
    expected.autoSize = false;
    expected.width = 320;
    expected.height = 240;
    expected.fps = 30;
    expected.sound = false;
    EXPECT_EQ(gameSettingsToJson(merged).dump(), gameSettingsToJson(expected).dump());

    // Sample games are left out; the rest take the default one by one.
    library.mutableGames() = { game("one", std::nullopt), game("two", std::nullopt) };
    GameRecord sample = game("sample", std::nullopt);
    sample.isSample = true;
    library.mutableGames().append(sample);
    const QStringList targets = keypadTargetGames(library);
    EXPECT_EQ(targets, QStringList({ "one", "two" }));
    EXPECT_EQ(awaitValue(applyKeypadToGames(library, targets, keypad)), 2);
    EXPECT_EQ(library.findGame(QStringLiteral("two"))->settings.keySize, KeySize::large);
    EXPECT_EQ(library.findGame(QStringLiteral("sample"))->settings.keySize, KeySize::medium);
    EXPECT_EQ(defaultKeypadSettings(settings).keySize, KeySize::medium); // no keypadDefault stored
}

} // namespace
} // namespace zrv::app
