// app/library game record: reading records and the default settings.
#include "app/library/game_record.h"

namespace zrv::app {

namespace {

std::optional<QString> optionalText(const Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw GameRecordError(std::string("game record field ") + key + " is not a text");
    return jsonString(*it);
}

} // namespace

GameRecord parseGameRecord(const Json& object)
{
    if (!object.is_object())
        throw GameRecordError("game record is not an object");
    auto id = object.find("id");
    if (id == object.end() || !id->is_string())
        throw GameRecordError("game record has no text id");
    GameRecord record;
    record.id = jsonString(*id);
    record.name = optionalText(object, "name").value_or(QStringLiteral("Game Không Tên"));
    record.jarPath = optionalText(object, "jarPath");
    if (auto size = object.find("sizeBytes"); size != object.end() && size->is_number())
        record.sizeBytes = size->is_number_float() ? static_cast<qint64>(size->get<double>()) : size->get<qint64>();
    if (std::optional<QString> icon = optionalText(object, "iconPng")) {
        auto decoded = QByteArray::fromBase64Encoding(icon->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw GameRecordError("game record icon is not Base64");
        record.iconPng = *decoded;
    }
    return record;
}

Json defaultGameSettings()
{
    return Json {
        { "autoSize", true },
        { "autoBase", 360 },
        { "width", 240 },
        { "height", 320 },
        { "fps", 60 },
        { "scale", "fit" },
        { "showKeypad", true },
        { "keypadOpacity", 1.0 },
        { "keySize", "medium" },
        { "hiddenKeys", Json::array() },
        { "keyLayout", Json::object() },
        { "haptics", false },
        { "runInBackground", true },
        { "sound", true },
    };
}

Json mergeKeypadDefaults(Json settings, const Json& keypadDefault)
{
    if (!keypadDefault.is_object())
        return settings;
    // The fields written only when set sit where the settings table puts
    // them: keyHeight and keypadSplit before hiddenKeys, keyTemplate last.
    Json merged = Json::object();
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
    for (const char* field : KEYPAD_FIELDS) {
        if (keypadDefault.contains(field))
            merged[field] = keypadDefault[field];
    }
    return merged;
}

} // namespace zrv::app
