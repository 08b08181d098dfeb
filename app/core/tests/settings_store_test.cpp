// app/core settings store: how prefs.json is read and written back, the
// clamps of hand-edited values, templates, the session screen size, blocked
// saves and reloads after another process's change.
#include "app/core/file_ops.h"
#include "app/core/serial_task_queue.h"
#include "app/core/settings_store.h"
#include "app/core/tests/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>

using namespace zrv::app;
using namespace zrv::app::testing;

namespace {

// What a store writes after reading a file and making no change of its own.
struct PrefsCase {
    // Also used as the GoogleTest name of the row, so it has to be unique and may hold just
    // letters, digits and underscores.
    const char* name;
    const char* file;
    // Compared after parsing and dumping both sides, so spacing does not matter but the order of
    // the keys does.
    const char* written;
};

// Names the row in test listings.
void PrintTo(const PrefsCase& row, std::ostream* out)
{
    *out << row.name;
}

// The two halves of the default text leave a gap for uiZoom, screenSize and keyMap, which sit
// between them in the written order. Neighbouring literals are joined by the compiler, and each
// row supplies the braces and the commas around its middle part.
#define DEFAULTS_HEAD R"("themeMode":"system","keepScreenOn":false,"showStats":false,"autoSleep":true,"keypadOn":false)"
#define DEFAULTS_TAIL R"("librarySort":"fixed","keypadTemplates":[],"hideAction":"keepRunning")"

// A bad value costs its own key and not the whole file: autoSleep 0 is no boolean and gives true,
// and uiZoom "2" is a text and gives 1.0. Screen sides are held between 96 and 8192, so [-5,3]
// becomes [96,96]. A zoom of 7.5 is cut to 4.0, but 0 goes to 1.0. In a key map, a missing n
// becomes an empty text and the number 5 the text "5".
const PrefsCase PREFS_CASES[] = {
    // Missing keys are written with their defaults: autoSleep true, keypadOn
    // false, uiZoom 1.0, hideAction keepRunning; unset sizes and maps stay out.
    { "empty_file_writes_the_defaults", "{}", "{" DEFAULTS_HEAD R"(,"uiZoom":1.0,)" DEFAULTS_TAIL "}" },
    { "unknown_texts_and_wrong_types_read_as_unset",
        R"({"themeMode":"blue","librarySort":3,"keepScreenOn":"yes","autoSleep":0,"uiZoom":"2","hideAction":"hide","keypadDefault":[]})",
        "{" DEFAULTS_HEAD R"(,"uiZoom":1.0,)" DEFAULTS_TAIL "}" },
    { "fractional_screen_size_drops_the_fraction", R"({"screenSize":[240.7,320]})",
        "{" DEFAULTS_HEAD R"(,"uiZoom":1.0,"screenSize":[240,320],)" DEFAULTS_TAIL "}" },
    { "screen_size_of_one_number_is_dropped", R"({"screenSize":[240]})", "{" DEFAULTS_HEAD R"(,"uiZoom":1.0,)" DEFAULTS_TAIL "}" },
    { "screen_size_with_a_text_is_dropped", R"({"screenSize":[240,"320"]})", "{" DEFAULTS_HEAD R"(,"uiZoom":1.0,)" DEFAULTS_TAIL "}" },
    // Hand-edited values that would overflow buffers or divide by zero.
    { "huge_screen_size_and_zero_zoom_are_clamped", R"({"screenSize":[100000,100000],"uiZoom":0})",
        "{" DEFAULTS_HEAD R"(,"uiZoom":1.0,"screenSize":[8192,8192],)" DEFAULTS_TAIL "}" },
    { "tiny_screen_size_and_large_zoom_are_clamped", R"({"screenSize":[-5,3],"uiZoom":7.5})",
        "{" DEFAULTS_HEAD R"(,"uiZoom":4.0,"screenSize":[96,96],)" DEFAULTS_TAIL "}" },
    { "key_map_keeps_decimal_keys_with_a_text_k",
        R"({"keyMap":{"65":{"k":"up"},"abc":{"k":"x"},"66":{"n":"B"},"67":{"k":"fire","n":5},"68":"str"}})",
        "{" DEFAULTS_HEAD R"(,"uiZoom":1.0,"keyMap":{"65":{"k":"up","n":""},"67":{"k":"fire","n":"5"}},)" DEFAULTS_TAIL "}" },
    { "key_map_without_entries_is_not_written", R"({"keyMap":{"x":{"k":"up"}}})", "{" DEFAULTS_HEAD R"(,"uiZoom":1.0,)" DEFAULTS_TAIL "}" },
    { "templates_skip_nameless_entries_and_sort_hidden_keys",
        R"({"keypadTemplates":[{"name":"A","layout":{"up":"r0c1","bad":3},"keySize":"huge","hiddenKeys":["z","a",1]},{"layout":{}},{"name":"B","keySize":"large","hiddenKeys":"x"}]})",
        "{" DEFAULTS_HEAD
        R"(,"uiZoom":1.0,"librarySort":"fixed","keypadTemplates":[{"name":"A","layout":{"up":"r0c1"},"hiddenKeys":["a","z"]},{"name":"B","layout":{},"keySize":"large"}],"hideAction":"keepRunning"})" },
    { "set_values_are_kept_in_the_fixed_order",
        R"({"unknown":1,"keypadDefault":{"showKeypad":false,"keySize":"small"},"hideAction":"exitAll","librarySort":"recent","uiZoom":2,"keypadOn":true,"autoSleep":false,"showStats":true,"keepScreenOn":true,"themeMode":"dark"})",
        R"({"themeMode":"dark","keepScreenOn":true,"showStats":true,"autoSleep":false,"keypadOn":true,"uiZoom":2.0,"librarySort":"recent","keypadTemplates":[],"hideAction":"exitAll","keypadDefault":{"showKeypad":false,"keySize":"small"}})" },
    { "top_level_list_keeps_the_start_values", "[1,2]", "{" DEFAULTS_HEAD R"(,"uiZoom":1.0,)" DEFAULTS_TAIL "}" },
};

class PrefsTableTest : public ::testing::TestWithParam<PrefsCase> {};

// Saves run in the background on a queue named after the file, so a test has to wait here before
// it reads what was written. The key must be built the way the store builds it, or the wait would
// watch another queue. A failed ASSERT leaves just this helper, and the calling test goes on.
void awaitSaves(const JsonFileStore& file)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SerialTaskQueue::isBusy(QStringLiteral("file|") + file.path()); }, 10000));
}

TEST_P(PrefsTableTest, ReadThenWrittenBack)
{
    const PrefsCase& row = GetParam();
    QTemporaryDir dir;
    const JsonFileStore file(dir.path() + QStringLiteral("/prefs.json"));
    writeAll(file.path(), row.file);
    SettingsStore store(file);
    // The load must be complete before the update, or the store could write its start values
    // instead of what it read from the row.
    awaitDone(store.loadSettings());
    // A change that alters nothing is still enough to make the store write, so the file ends up
    // holding the store's own reading of it.
    store.updateSettings([](AppSettings&) {});
    awaitSaves(file);
    const QByteArray written = readAll(file.path());
    EXPECT_EQ(Json::parse(written.toStdString()).dump(), Json::parse(row.written).dump());
    // The comparison above drops white space, so the indent is checked on the raw bytes.
    EXPECT_TRUE(written.startsWith("{\n  \"themeMode\": ")); // two-space indent
}

INSTANTIATE_TEST_SUITE_P(Rows, PrefsTableTest, ::testing::ValuesIn(PREFS_CASES), [](const auto& info) { return std::string(info.param.name); });

class SettingsStoreTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.path() + QStringLiteral("/prefs.json"); }
    QTemporaryDir m_dir;
};

TEST_F(SettingsStoreTest, TemplatesMatchByTrimmedLowerCaseName)
{
    // There is no file and no load here, so the store works from its start values.
    SettingsStore store { JsonFileStore(path()) };
    store.saveKeypadTemplate(QStringLiteral("Cá Nhân"), { { "up", "r0c1" } }, std::nullopt, KeySize::small);
    store.saveKeypadTemplate(QStringLiteral("Khác"), {}, std::set<QString> { "5" }, std::nullopt);
    // Trimmed and in lower case this is the name of the first template, accented letters included,
    // so the call replaces that entry and does not add a third.
    store.saveKeypadTemplate(QStringLiteral("  CÁ NHÂN "), { { "down", "r2c1" } }, std::set<QString> { "9", "1" }, KeySize::large);

    const auto& templates = store.settings().keypadTemplates;
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates[0].name, QStringLiteral("CÁ NHÂN")); // replaced in place, under the trimmed new name
    EXPECT_EQ(templates[0].keySize, KeySize::large);
    // The new layout takes the place of the old one as a whole: the cell for up is gone, not
    // merged.
    EXPECT_EQ(templates[0].layout, (KeyCells { { "down", "r2c1" } }));
    EXPECT_EQ(templates[1].name, QStringLiteral("Khác"));

    EXPECT_EQ(store.findKeypadTemplate(QStringLiteral(" cá nhân"))->layout, templates[0].layout);
    EXPECT_FALSE(store.findKeypadTemplate(std::nullopt));
    EXPECT_FALSE(store.findKeypadTemplate(QStringLiteral("Mặc Định")));

    store.removeKeypadTemplate(QStringLiteral("khác "));
    ASSERT_EQ(store.settings().keypadTemplates.size(), 1u);
    awaitSaves(store.file());
    const Json written = Json::parse(readAll(path()).toStdString());
    // The hidden keys were given as 9 and 1; the set keeps them sorted, so the file lists 1 first.
    EXPECT_EQ(written["keypadTemplates"].dump(), R"([{"name":"CÁ NHÂN","layout":{"down":"r2c1"},"keySize":"large","hiddenKeys":["1","9"]}])");
}

TEST_F(SettingsStoreTest, SessionScreenSizeStoresOnlyWhenAskedAndChanged)
{
    writeAll(path(), R"({"screenSize":[400,300]})");
    SettingsStore store { JsonFileStore(path()) };
    awaitDone(store.loadSettings());
    QSignalSpy changed(&store, &SettingsStore::settingsChanged);
    // The counter of temporary names stands in for a count of saves. Rewriting the same content
    // would leave the file looking untouched, but it would still take a name.
    const quint64 names = temporaryNamesTaken();

    EXPECT_EQ(store.sessionScreenSize(), QSize(400, 300)); // starts as the stored size
    // Changes the size for this session alone: the stored setting stays at 400 x 300, yet
    // listeners are told.
    store.setScreenSize(QSize(640, 360), StoreSize::no);
    EXPECT_EQ(store.sessionScreenSize(), QSize(640, 360));
    EXPECT_EQ(store.settings().screenSize, QSize(400, 300));
    EXPECT_EQ(changed.count(), 1);

    store.setScreenSize(QSize(400, 300)); // the stored size: nothing to save
    EXPECT_EQ(changed.count(), 2);        // the session size did change
    store.setScreenSize(QSize(400, 300));
    EXPECT_EQ(changed.count(), 2);
    // Gives an unwanted save time to start before the counter is compared.
    spin(100);
    EXPECT_EQ(temporaryNamesTaken(), names);

    // Storing is the default when the second argument is left out. The width is cut to 8192, while
    // 500 is within the limits and stays.
    store.setScreenSize(QSize(100000, 500)); // stored, and clamped like a read value
    EXPECT_EQ(store.settings().screenSize, QSize(8192, 500));
    awaitSaves(store.file());
    EXPECT_EQ(Json::parse(readAll(path()).toStdString())["screenSize"].dump(), "[8192,500]");

    store.setUiZoom(0);
    EXPECT_EQ(store.uiZoomFactor(), 1.0);
}

// A prefs.json that exists but cannot be read at start-up is never replaced
// by defaults: changes wait until a read succeeds.
TEST_F(SettingsStoreTest, FailedFirstReadBlocksSavesUntilAWatchedReadSucceeds)
{
    writeAll(path(), R"({"themeMode":"dark","showStats":true})");
    // The hook holds its own share of the flag, so the flag lives as long as the hook does. It is
    // atomic because a read may be running on another thread when the test changes it.
    auto failing = std::make_shared<std::atomic<bool>>(true);
    setJsonReadFaultHook([failing](const QString& file) {
        if (failing->load())
            throw FileSystemError(QStringLiteral("Cannot open file"), file, EACCES);
    });
    SettingsStore store { JsonFileStore(path()) };
    LogCapture log;
    QFuture<void> loaded = store.loadSettings();
    // The load finishes even though its reads fail. The error goes to the log and leaves saves
    // blocked.
    ASSERT_TRUE(waitFinished(loaded, 30000));
    EXPECT_TRUE(log.contains(QStringLiteral("Không đọc được cài đặt: Cannot open file: ")));
    EXPECT_EQ(store.saveBlocked(), true);
    failing->store(false);
    // Reads would succeed from here on, but removing the hook does not lift the block; a
    // successful read has to do that.
    setJsonReadFaultHook(nullptr);

    store.watchSettings();
    store.setKeepScreenOn(true);
    spin(100);
    // The change to keepScreenOn must not have reached the file, which still has exactly the two
    // keys it began with.
    EXPECT_EQ(Json::parse(readAll(path()).toStdString()).dump(), R"({"themeMode":"dark","showStats":true})");

    QSignalSpy changed(&store, &SettingsStore::settingsChanged);
    // The write by another process is what makes the watching store read again, and that read ends
    // the block.
    auto writer = runHelper({ "writejson", path(), R"({"themeMode":"light","showStats":true})" });
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.saveBlocked() == false && changed.count() > 0; }, 5000));
    EXPECT_EQ(store.settings().themeMode, ThemeMode::light);
    // Starts a save now that the block is gone. The file must then hold both this change and the
    // light theme written by the other process.
    store.setKeepScreenOn(true);
    awaitSaves(store.file());
    const Json written = Json::parse(readAll(path()).toStdString());
    EXPECT_EQ(written["keepScreenOn"], true);
    EXPECT_EQ(written["themeMode"], "light");
}

TEST_F(SettingsStoreTest, ReloadsAndNotifiesAfterAnotherProcessWrites)
{
    // No prefs.json exists yet. That is not a failed read, so saves stay allowed, and the watch
    // has to notice the file being created.
    SettingsStore store { JsonFileStore(path()) };
    awaitDone(store.loadSettings());
    store.watchSettings();
    QSignalSpy changed(&store, &SettingsStore::settingsChanged);
    runHelper({ "writejson", path(), R"({"themeMode":"dark","uiZoom":1.5,"librarySort":"name"})" });
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 5000));
    EXPECT_EQ(store.settings().themeMode, ThemeMode::dark);
    EXPECT_EQ(store.uiZoomFactor(), 1.5);
    EXPECT_EQ(store.settings().librarySort, LibrarySort::name);
    EXPECT_EQ(store.saveBlocked(), false);
}

} // namespace
