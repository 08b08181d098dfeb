// app/library game record: reading, the canonical writer and the copies.
#include "app/library/game_record.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zrv::app {

namespace {

// The member, or null when it is absent or JSON null.
const Json* member(const Json& object, const char* key)
{
    // Callers take null as "use the default", so a stored "name": null reads the same as no name
    // at all. The pointer leads into object and holds only while that object lives unchanged.
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Being noreturn, it lets callers read the value straight after their type check without an else
// branch. A number under "name" gives "game record field name is not a text".
[[noreturn]] void wrongType(const char* what, const char* key, const char* type)
{
    throw GameRecordError(std::string(what) + " field " + key + " is not " + type);
}

// Absent and null both give none, so each caller picks its own default with value_or or keeps the
// none. Only a value of another type throws, with what opening the message.
std::optional<QString> textField(const Json& object, const char* key, const char* what = "game record")
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(what, key, "a text");
    return jsonString(*value);
}

// There is no conversion: 0, 1 or "true" throws instead of counting as a flag.
bool boolSetting(const Json& object, const char* key, bool fallback)
{
    const Json* value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        wrongType("game settings", key, "a flag");
    return value->get<bool>();
}

// Any JSON number, a real cut to its integer part, then clamped.
int intSetting(const Json& object, const char* key, int fallback, int low, int high)
{
    const Json* value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_number())
        wrongType("game settings", key, "a number");
    // The clamp runs on a double before the cast, because casting a double outside the range of
    // int is undefined. An fps of 59.9 is cut to 59, and 1e12 becomes 60.
    const double number = value->is_number_float() ? std::trunc(value->get<double>()) : double(value->get<int64_t>());
    return static_cast<int>(std::clamp(number, double(low), double(high)));
}

// Unlike intSetting it keeps the fraction: a keypadOpacity of 0.75 stays, while 0.1 is raised to
// 0.3.
double realSetting(const Json& object, const char* key, double fallback, double low, double high)
{
    const Json* value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_number())
        wrongType("game settings", key, "a number");
    return std::clamp(value->get<double>(), low, high);
}

// Stored by member name, exactly; any other text gives the default.
template<typename Enum>
Enum enumSetting(const Json& object, const char* key, Enum fallback)
{
    // A value that is not a text still throws here; only a text that names no member falls back.
    std::optional<QString> text = textField(object, key, "game settings");
    return text ? enumFromName<Enum>(QStringView(*text)).value_or(fallback) : fallback;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

Json optionalTextJson(const std::optional<QString>& text)
{
    return text ? Json(utf8(*text)) : Json(nullptr);
}

// None means different things to the two callers: addedAt becomes the current time, lastPlayedAt
// stays none.
std::optional<DateTime> dateField(const Json& object, const char* key)
{
    std::optional<QString> text = textField(object, key);
    return text ? parseIsoDateTime(*text) : std::nullopt;
}

// A change given replaces the field; one left empty keeps it.
template<typename Field, typename Change>
void takeChange(Field& field, const Change& change)
{
    // For keyHeight and keyTemplate the change is an optional inside an optional, so *change can
    // itself be none and then clears the field. Changes with one level, such as jarPath or
    // lastPlayedAt, can only set a value.
    if (change)
        field = *change;
}

} // namespace

bool isValidGameId(const QString& id)
{
    // The + refuses an empty id, and neither a dot nor a slash is in the set, so "a/b" does not
    // match. The pattern is static, so it is built on the first call only.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return pattern.match(id).hasMatch();
}

GameSettings parseGameSettings(const Json& object)
{
    if (!object.is_object())
        throw GameRecordError("game settings are not an object");
    // Starting from the struct's own defaults lets most reads pass the current field as the
    // fallback, so those defaults are stated once, in the header.
    GameSettings settings;
    settings.autoBase = intSetting(object, "autoBase", settings.autoBase, 0, 720);
    settings.width = intSetting(object, "width", settings.width, 96, 8192);
    settings.height = intSetting(object, "height", settings.height, 96, 8192);
    // Read after width and height because its fallback depends on them. Without a stored autoSize,
    // 240 by 320 gives true, while 320 by 240 counts as a chosen size and gives false.
    settings.autoSize = boolSetting(object, "autoSize", settings.width == 240 && settings.height == 320);
    settings.fps = intSetting(object, "fps", settings.fps, 1, 60);
    settings.scale = enumSetting(object, "scale", ScaleMode::fit);
    settings.showKeypad = boolSetting(object, "showKeypad", settings.showKeypad);
    settings.keypadOpacity = realSetting(object, "keypadOpacity", settings.keypadOpacity, 0.3, 1.0);
    settings.keySize = enumSetting(object, "keySize", KeySize::medium);
    // A keyHeight that is not a number is ignored instead of throwing and leaves the field unset.
    // A stored 100 becomes 80.
    if (const Json* keyHeight = member(object, "keyHeight"); keyHeight && keyHeight->is_number())
        settings.keyHeight = std::clamp(keyHeight->get<double>(), 32.0, 80.0);
    // Lenient as well: any value but true, even a text, reads as false.
    if (const Json* split = member(object, "keypadSplit"))
        settings.keypadSplit = split->is_boolean() && split->get<bool>();
    // The list itself must have the right type, but items that are not texts are skipped. The set
    // drops duplicates and sorts, so the order in the file has no effect.
    if (const Json* hidden = member(object, "hiddenKeys")) {
        if (!hidden->is_array())
            wrongType("game settings", "hiddenKeys", "a list");
        for (const Json& key : *hidden) {
            if (key.is_string())
                settings.hiddenKeys.insert(jsonString(key));
        }
    }
    // Same rule as hiddenKeys: a wrong container throws, while an entry whose value is not a text
    // is left out and the others are kept.
    if (const Json* layout = member(object, "keyLayout")) {
        if (!layout->is_object())
            wrongType("game settings", "keyLayout", "an object");
        for (const auto& [key, value] : layout->items()) {
            if (value.is_string())
                settings.keyLayout[QString::fromStdString(key)] = jsonString(value);
        }
    }
    settings.haptics = boolSetting(object, "haptics", settings.haptics);
    settings.runInBackground = boolSetting(object, "runInBackground", settings.runInBackground);
    settings.sound = boolSetting(object, "sound", settings.sound);
    if (const Json* keyTemplate = member(object, "keyTemplate"); keyTemplate && keyTemplate->is_string())
        settings.keyTemplate = jsonString(*keyTemplate);
    return settings;
}

// The assignments follow the field order of GameSettings, which is the written order, so a new
// field belongs at the same place in both.
Json gameSettingsToJson(const GameSettings& settings)
{
    Json object = Json::object();
    object["autoSize"] = settings.autoSize;
    object["autoBase"] = settings.autoBase;
    object["width"] = settings.width;
    object["height"] = settings.height;
    object["fps"] = settings.fps;
    object["scale"] = utf8(enumName(settings.scale));
    object["showKeypad"] = settings.showKeypad;
    object["keypadOpacity"] = settings.keypadOpacity;
    object["keySize"] = utf8(enumName(settings.keySize));
    // keyHeight is left out when unset and keypadSplit when false. Reading turns the missing keys
    // back into the same values, so each state has a single written form.
    if (settings.keyHeight)
        object["keyHeight"] = *settings.keyHeight;
    if (settings.keypadSplit)
        object["keypadSplit"] = true;
    // Written even when empty. mergeKeypadDefaults uses this key as the mark before which it puts
    // keyHeight and keypadSplit.
    Json hidden = Json::array();
    for (const QString& key : settings.hiddenKeys) // a std::set: ascending
        hidden.push_back(utf8(key));
    object["hiddenKeys"] = hidden;
    Json layout = Json::object();
    for (const auto& [key, value] : settings.keyLayout) // a std::map: ascending
        layout[utf8(key)] = utf8(value);
    object["keyLayout"] = layout;
    object["haptics"] = settings.haptics;
    object["runInBackground"] = settings.runInBackground;
    object["sound"] = settings.sound;
    if (settings.keyTemplate)
        object["keyTemplate"] = utf8(*settings.keyTemplate);
    return object;
}

GameRecord parseGameRecord(const Json& object)
{
    if (!object.is_object())
        throw GameRecordError("game record is not an object");
    // The id is the one field without a default: absent, null or not a text, it throws. It is
    // looked up directly because member would not be needed to tell those cases apart.
    auto id = object.find("id");
    if (id == object.end() || !id->is_string())
        throw GameRecordError("game record has no text id");
    GameRecord record;
    record.id = jsonString(*id);
    if (!isValidGameId(record.id))
        throw GameRecordError("game record id " + utf8(record.id) + " is not of letters, digits, _ and -");
    record.name = textField(object, "name").value_or(QStringLiteral("Game Không Tên"));
    record.midletName = textField(object, "midletName").value_or(QString());
    record.vendor = textField(object, "vendor").value_or(QString());
    record.version = textField(object, "version").value_or(QString());
    record.profile = textField(object, "profile").value_or(QString());
    record.configuration = textField(object, "configuration").value_or(QString());
    record.fileName = textField(object, "fileName").value_or(QString());
    record.jarPath = textField(object, "jarPath");
    // Parsed JSON numbers come as real, unsigned or signed, and each needs its own way into
    // int64_t. The real bound 9.2e18 lies just below INT64_MAX, so the cast fits; 1536.7 becomes
    // 1536. Unsigned values above INT64_MAX are held at it, and signed ones fit as they are.
    if (const Json* size = member(object, "sizeBytes")) {
        if (!size->is_number())
            wrongType("game record", "sizeBytes", "a number");
        if (size->is_number_float())
            record.sizeBytes = static_cast<int64_t>(std::clamp(std::trunc(size->get<double>()), -9.2e18, 9.2e18));
        else if (size->is_number_unsigned())
            record.sizeBytes = static_cast<int64_t>(std::min<uint64_t>(size->get<uint64_t>(), uint64_t(INT64_MAX)));
        else
            record.sizeBytes = size->get<int64_t>();
    }
    // The abort option makes a character outside Base64 fail the whole record; the default
    // decoding would skip it and give damaged image bytes.
    if (std::optional<QString> icon = textField(object, "iconPng")) {
        auto decoded = QByteArray::fromBase64Encoding(icon->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw GameRecordError("game record icon is not Base64");
        record.iconPng = *decoded;
    }
    // Without a stored date each read gives a new time, until the record is written back with the
    // one it got.
    record.addedAt = dateField(object, "addedAt").value_or(DateTime::now());
    record.lastPlayedAt = dateField(object, "lastPlayedAt");
    // Missing settings are read as an empty object, which gives the defaults, autoSize true among
    // them since the size is then 240 by 320. An error inside the settings passes through and
    // fails the record.
    const Json* settings = member(object, "settings");
    record.settings = parseGameSettings(settings ? *settings : Json::object());
    if (const Json* sample = member(object, "isSample")) {
        if (!sample->is_boolean())
            wrongType("game record", "isSample", "a flag");
        record.isSample = sample->get<bool>();
    }
    record.planGameId = textField(object, "planGameId");
    record.fileSha256 = textField(object, "fileSha256");
    return record;
}

// Two ways of writing none: jarPath, iconPng and lastPlayedAt stay as null, while planGameId and
// fileSha256 are left out. The reader takes both as none.
Json gameRecordToJson(const GameRecord& record)
{
    Json object = Json::object();
    object["id"] = utf8(record.id);
    object["name"] = utf8(record.name);
    object["midletName"] = utf8(record.midletName);
    object["vendor"] = utf8(record.vendor);
    object["version"] = utf8(record.version);
    object["profile"] = utf8(record.profile);
    object["configuration"] = utf8(record.configuration);
    object["fileName"] = utf8(record.fileName);
    object["jarPath"] = optionalTextJson(record.jarPath);
    object["sizeBytes"] = record.sizeBytes;
    object["iconPng"] = record.iconPng ? Json(record.iconPng->toBase64().toStdString()) : Json(nullptr);
    object["addedAt"] = utf8(formatIsoDateTime(record.addedAt));
    object["lastPlayedAt"] = record.lastPlayedAt ? Json(utf8(formatIsoDateTime(*record.lastPlayedAt))) : Json(nullptr);
    object["settings"] = gameSettingsToJson(record.settings);
    object["isSample"] = record.isSample;
    if (record.planGameId)
        object["planGameId"] = utf8(*record.planGameId);
    if (record.fileSha256)
        object["fileSha256"] = utf8(*record.fileSha256);
    return object;
}

// The source record is not touched. Fields without a change member, such as vendor, fileName and
// sizeBytes, are carried over, and settings are replaced as a whole, so a caller changing one
// setting starts from copyGameSettings.
GameRecord copyGameRecord(const GameRecord& record, const GameRecordChanges& changes)
{
    GameRecord copy = record;
    takeChange(copy.id, changes.id);
    takeChange(copy.name, changes.name);
    takeChange(copy.midletName, changes.midletName);
    takeChange(copy.jarPath, changes.jarPath);
    takeChange(copy.iconPng, changes.iconPng);
    takeChange(copy.addedAt, changes.addedAt);
    takeChange(copy.lastPlayedAt, changes.lastPlayedAt);
    takeChange(copy.settings, changes.settings);
    takeChange(copy.planGameId, changes.planGameId);
    takeChange(copy.fileSha256, changes.fileSha256);
    return copy;
}

// Values are taken as given; the ranges are applied by parseGameSettings, not here.
GameSettings copyGameSettings(const GameSettings& settings, const GameSettingsChanges& changes)
{
    GameSettings copy = settings;
    takeChange(copy.autoSize, changes.autoSize);
    takeChange(copy.autoBase, changes.autoBase);
    takeChange(copy.width, changes.width);
    takeChange(copy.height, changes.height);
    takeChange(copy.fps, changes.fps);
    takeChange(copy.scale, changes.scale);
    takeChange(copy.showKeypad, changes.showKeypad);
    takeChange(copy.keypadOpacity, changes.keypadOpacity);
    takeChange(copy.keySize, changes.keySize);
    takeChange(copy.keyHeight, changes.keyHeight);
    takeChange(copy.keypadSplit, changes.keypadSplit);
    takeChange(copy.hiddenKeys, changes.hiddenKeys);
    takeChange(copy.keyLayout, changes.keyLayout);
    takeChange(copy.haptics, changes.haptics);
    takeChange(copy.sound, changes.sound);
    takeChange(copy.keyTemplate, changes.keyTemplate);
    return copy;
}

Json defaultGameSettings()
{
    // The optional keys are unset in a fresh GameSettings, so they are missing from this object
    // and mergeKeypadDefaults has to insert them.
    return gameSettingsToJson(GameSettings());
}

Json mergeKeypadDefaults(Json settings, const Json& keypadDefault)
{
    // Without a stored default, for example a JSON null, the settings come back unchanged.
    if (!keypadDefault.is_object())
        return settings;
    // The fields written only when set sit where the settings table puts
    // them: keyHeight and keypadSplit before hiddenKeys, keyTemplate last.
    Json merged = Json::object();
    // The object is rebuilt key by key because a key added to the finished one would not land
    // before hiddenKeys.
    for (auto& [key, value] : settings.items()) {
        if (key == "hiddenKeys") {
            for (const char* field : { "keyHeight", "keypadSplit" }) {
                if (keypadDefault.contains(field))
                    merged[field] = keypadDefault[field];
            }
        }
        merged[key] = value;
    }
    static constexpr const char* KEYPAD_FIELDS[]
        = { "showKeypad", "keypadOpacity", "keySize", "hiddenKeys", "keyLayout", "haptics", "keyTemplate" };
    // Keys already present keep their place and only change value; keyTemplate is added at the end
    // if it was missing. Screen fields, runInBackground and sound are not listed, so they stay as
    // in settings. Values are copied without type checks or clamping.
    for (const char* field : KEYPAD_FIELDS) {
        if (keypadDefault.contains(field))
            merged[field] = keypadDefault[field];
    }
    return merged;
}

Json canonicalGameSettings(const Json& object)
{
    // The round trip fills in defaults, drops unknown keys and clamps: an object holding only fps
    // 90 comes out with fps 60 and the other always-written fields.
    return gameSettingsToJson(parseGameSettings(object));
}

} // namespace zrv::app
