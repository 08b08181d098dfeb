// Tests of game records and settings: reading rules, clamps, the canonical
// writer and the copies.
#include "app/library/game_record.h"

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

// Malformed text throws from the parser itself, so the tests' GameRecordError expectations are
// about well-formed JSON with wrong content.
Json json(const char* text)
{
    return Json::parse(text);
}

// The settings a JSON object reads as, written again compactly.
std::string settingsText(const char* object)
{
    // Going through both the reader and the writer shows the defaults filled in and the clamps
    // applied in one string.
    return gameSettingsToJson(parseGameSettings(json(object))).dump();
}

TEST(GameSettings, EmptyObjectGivesTheDefaults)
{
    // The comparison is of text, so it also fixes the order of the keys and the form of numbers,
    // such as 1.0 for the opacity. keyHeight, keyTemplate and keypadSplit are absent because they
    // are written only when set.
    EXPECT_EQ(settingsText("{}"),
        R"({"autoSize":true,"autoBase":360,"width":240,"height":320,"fps":60,"scale":"fit","showKeypad":true,)"
        R"("keypadOpacity":1.0,"keySize":"medium","hiddenKeys":[],"keyLayout":{},"haptics":false,)"
        R"("runInBackground":true,"sound":true})");
    EXPECT_EQ(defaultGameSettings().dump(), settingsText("{}"));
}

TEST(GameSettings, ReadingRulesAndClamps)
{
    struct Row {
        const char* stored;
        const char* key;
        const char* reads; // the written value of key, or "-" when not written
    };
    // Each row checks one key after reading and writing. Without a stored autoSize it follows from
    // the size: 240×320 gives true, 241×320 gives false, and a stored false wins over both.
    // Numbers are clamped (width 50 becomes 96, 9000 becomes 8192) and fractions cut off (300.9
    // becomes 300). Optional keys of the wrong type are dropped instead of failing the whole
    // object.
    const std::vector<Row> rows = {
        { R"({"width":240,"height":320})", "autoSize", "true" },
        { R"({"width":241,"height":320})", "autoSize", "false" },
        { R"({"width":240,"height":320,"autoSize":false})", "autoSize", "false" },
        { R"({"width":50})", "width", "96" },
        { R"({"width":9000})", "width", "8192" },
        { R"({"width":300.9})", "width", "300" },
        { R"({"fps":0})", "fps", "1" },
        { R"({"fps":120})", "fps", "60" },
        { R"({"autoBase":-5})", "autoBase", "0" },
        { R"({"keypadOpacity":0.1})", "keypadOpacity", "0.3" },
        { R"({"keyHeight":100})", "keyHeight", "80.0" },
        { R"({"keyHeight":"40"})", "keyHeight", "-" },
        { R"({"scale":"Fit"})", "scale", "\"fit\"" },
        { R"({"scale":"stretch"})", "scale", "\"stretch\"" },
        { R"({"keySize":"huge"})", "keySize", "\"medium\"" },
        { R"({"keyLayout":{"6":"FIRE","5":"UP","7":7}})", "keyLayout", R"({"5":"UP","6":"FIRE"})" },
        { R"({"hiddenKeys":["star",3,"hash","star"]})", "hiddenKeys", R"(["hash","star"])" },
        { R"({"keypadSplit":false})", "keypadSplit", "-" },
        { R"({"keypadSplit":true})", "keypadSplit", "true" },
        { R"({"keypadSplit":"yes"})", "keypadSplit", "-" },
        { R"({"keyTemplate":"Nokia"})", "keyTemplate", "\"Nokia\"" },
        { R"({"keyTemplate":5})", "keyTemplate", "-" },
    };
    for (const Row& row : rows) {
        const Json written = gameSettingsToJson(parseGameSettings(json(row.stored)));
        // The key must be looked for first, because operator[] on a const object requires that it
        // exists.
        const std::string got = written.contains(row.key) ? written[row.key].dump() : "-";
        EXPECT_EQ(got, row.reads) << row.stored;
    }
    // Unlike the optional keys above, a wrong type in these fields rejects the settings as a
    // whole, as does a top level that isn't an object.
    for (const char* wrong : { R"({"width":"240"})", R"({"hiddenKeys":"star"})", R"({"sound":1})", "[]" })
        EXPECT_THROW(parseGameSettings(json(wrong)), GameRecordError) << wrong;
}

TEST(GameRecord, FieldsDefaultsAndTheCanonicalForm)
{
    // Covers a missing name, a fractional size, an empty time and an unknown key in one record:
    // the name gets the default, 1234.9 is cut to 1234, "" reads as never played and "extra" is
    // not written back.
    GameRecord record = parseGameRecord(json(
        R"({"id":"g1","sizeBytes":1234.9,"lastPlayedAt":"","addedAt":"2025-03-01T14:05:09.123456","extra":1})"));
    EXPECT_EQ(record.name, QStringLiteral("Game Không Tên"));
    EXPECT_EQ(record.sizeBytes, 1234);
    EXPECT_FALSE(record.lastPlayedAt);
    const Json written = gameRecordToJson(record);
    EXPECT_EQ(written["addedAt"], "2025-03-01T14:05:09.123456");
    // Two kinds of absence: these keys are written as null, while planGameId and fileSha256 are
    // left out altogether.
    EXPECT_TRUE(written["lastPlayedAt"].is_null());
    EXPECT_TRUE(written["jarPath"].is_null());
    EXPECT_TRUE(written["iconPng"].is_null());
    EXPECT_FALSE(written.contains("planGameId"));
    EXPECT_FALSE(written.contains("fileSha256"));
    EXPECT_FALSE(written.contains("extra"));
    // Collects the keys in the order they are written, so moving a field in the writer fails here
    // even if the values stay right.
    std::vector<std::string> keys;
    for (auto& [key, value] : written.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "id", "name", "midletName", "vendor", "version", "profile",
                        "configuration", "fileName", "jarPath", "sizeBytes", "iconPng", "addedAt", "lastPlayedAt",
                        "settings", "isSample" }));
    // Written and read again: the same text.
    EXPECT_EQ(gameRecordToJson(parseGameRecord(written)).dump(), written.dump());

    // Only a missing name gets the default; a stored empty one is kept.
    EXPECT_EQ(parseGameRecord(json(R"({"id":"g","name":""})")).name, QString());
    // 1099511627776 is 2^40, which would not survive a 32-bit size.
    const Json big = json(R"({"id":"g","sizeBytes":1099511627776,"planGameId":"p","fileSha256":"ab",)"
                          R"("addedAt":"2025-03-01T14:05:09.5+07:00"})");
    const Json again = gameRecordToJson(parseGameRecord(big));
    EXPECT_EQ(again["sizeBytes"].dump(), "1099511627776");
    EXPECT_TRUE(again["sizeBytes"].is_number_integer());
    // The offset is kept and the fraction padded to milliseconds, .5 to .500, whereas the six
    // digits above were written unchanged.
    EXPECT_EQ(again["addedAt"], "2025-03-01T14:05:09.500+07:00");
    EXPECT_EQ(again["planGameId"], "p");
}

TEST(GameRecord, RecordsThatDoNotParse)
{
    // Ids may not be missing, empty, of another type, or contain dots, slashes or spaces. A broken
    // nested part, such as the settings' width, fails the record too.
    for (const char* broken : {
             R"({"name":"x"})",
             R"({"id":5})",
             R"({"id":"../etc"})",
             R"({"id":"a b"})",
             R"({"id":""})",
             R"({"id":"g","name":5})",
             R"({"id":"g","iconPng":"!!"})",
             R"({"id":"g","settings":[]})",
             R"({"id":"g","settings":{"width":"1"}})",
             R"({"id":"g","sizeBytes":"1"})",
         })
        EXPECT_THROW(parseGameRecord(json(broken)), GameRecordError) << broken;
    EXPECT_NO_THROW(parseGameRecord(json(R"({"id":"Ab-9_x"})")));
}

TEST(GameRecord, CopiesKeepWhatIsNotGiven)
{
    GameRecord record = parseGameRecord(json(R"({"id":"g","name":"A","vendor":"V","planGameId":"p"})"));
    // Fields left unset in the changes mean "keep", so only the name may differ in the copy.
    GameRecordChanges rename;
    rename.name = QStringLiteral("B");
    GameRecord renamed = copyGameRecord(record, rename);
    EXPECT_EQ(renamed.name, QStringLiteral("B"));
    EXPECT_EQ(renamed.vendor, QStringLiteral("V"));
    EXPECT_EQ(renamed.planGameId, std::optional<QString>(QStringLiteral("p")));

    GameSettings settings = parseGameSettings(json(R"({"keyHeight":40,"keyTemplate":"T","runInBackground":false})"));
    GameSettingsChanges fps;
    fps.fps = 30;
    GameSettings kept = copyGameSettings(settings, fps);
    EXPECT_EQ(kept.fps, 30);
    EXPECT_EQ(kept.keyHeight, std::optional<double>(40));
    EXPECT_EQ(kept.keyTemplate, std::optional<QString>(QStringLiteral("T")));
    GameSettingsChanges clear;
    // The change fields are optionals of optionals. Assigning an empty inner value sets the outer
    // one and so asks for clearing; assigning std::nullopt would leave the field unset, which
    // means "keep".
    clear.keyHeight = std::optional<double>();
    clear.keyTemplate = std::optional<QString>();
    GameSettings cleared = copyGameSettings(settings, clear);
    EXPECT_FALSE(cleared.keyHeight);
    EXPECT_FALSE(cleared.keyTemplate);
    EXPECT_FALSE(cleared.runInBackground); // always carried over
}

} // namespace
} // namespace zrv::app
