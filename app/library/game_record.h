// app/library game record: one game of the local library and its per-game
// settings, as library.json stores them. Plain values; every change is a
// changed copy handed to the library store.
#pragma once

#include "app/core/date_time.h"
#include "app/core/enum_texts.h"
#include "app/core/json_file_store.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace zrv::app {

// Fields in the order they are written.
struct GameSettings {
    bool autoSize = true; // the screen size follows the window
    int autoBase = 360; // 0..720
    int width = 240; // 96..8192
    int height = 320; // 96..8192
    int fps = 60; // 1..60
    ScaleMode scale = ScaleMode::fit;
    bool showKeypad = true;
    double keypadOpacity = 1.0; // 0.3..1.0
    KeySize keySize = KeySize::medium;
    std::optional<double> keyHeight; // 32..80
    bool keypadSplit = false;
    std::set<QString> hiddenKeys;
    std::map<QString, QString> keyLayout;
    bool haptics = false;
    bool runInBackground = true; // carried unchanged
    bool sound = true;
    std::optional<QString> keyTemplate;
};

// Fields in the order they are written.
struct GameRecord {
    QString id;
    QString name = QStringLiteral("Game Không Tên");
    QString midletName;
    QString vendor;
    QString version;
    QString profile;
    QString configuration;
    QString fileName;
    std::optional<QString> jarPath; // absolute path of the game's .jar
    int64_t sizeBytes = 0;
    std::optional<QByteArray> iconPng;
    DateTime addedAt = DateTime::now();
    std::optional<DateTime> lastPlayedAt;
    GameSettings settings;
    bool isSample = false;
    std::optional<QString> planGameId;
    std::optional<QString> fileSha256;
};

// A record or settings object that cannot be read: an id that is missing,
// not a text or not of letters, digits, "_" and "-"; a field holding a JSON
// value of another type.
class GameRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a text can be a game id (it names folders: ^[A-Za-z0-9_-]+$).
bool isValidGameId(const QString& id);

// Absent or null fields take their defaults, numbers are clamped, unknown
// keys are ignored. Throw GameRecordError.
GameRecord parseGameRecord(const Json& object);
GameSettings parseGameSettings(const Json& object);

// The canonical form: the tables' key order, sets and map keys sorted, the
// optional keys only when set; equal records give equal compact texts.
Json gameRecordToJson(const GameRecord& record);
Json gameSettingsToJson(const GameSettings& settings);
// A stored settings object as the library writes it: read, then written.
// Throws GameRecordError for one that does not read.
Json canonicalGameSettings(const Json& object);

// Fields a copy replaces; what is not given keeps its value.
struct GameRecordChanges {
    std::optional<QString> id, name, midletName;
    std::optional<QString> jarPath;
    std::optional<QByteArray> iconPng;
    std::optional<DateTime> addedAt, lastPlayedAt;
    std::optional<GameSettings> settings;
    std::optional<QString> planGameId, fileSha256;
};
GameRecord copyGameRecord(const GameRecord& record, const GameRecordChanges& changes);

// keyHeight and keyTemplate tell "not given" (outer none: keep) from "given
// as none" (clear). runInBackground is always carried over.
struct GameSettingsChanges {
    std::optional<bool> autoSize;
    std::optional<int> autoBase, width, height, fps;
    std::optional<ScaleMode> scale;
    std::optional<bool> showKeypad;
    std::optional<double> keypadOpacity;
    std::optional<KeySize> keySize;
    std::optional<std::optional<double>> keyHeight;
    std::optional<bool> keypadSplit;
    std::optional<std::set<QString>> hiddenKeys;
    std::optional<std::map<QString, QString>> keyLayout;
    std::optional<bool> haptics, sound;
    std::optional<std::optional<QString>> keyTemplate;
};
GameSettings copyGameSettings(const GameSettings& settings, const GameSettingsChanges& changes);

// The settings a newly added game gets, as JSON (autoSize true).
Json defaultGameSettings();
// defaultGameSettings with the keypad fields of a stored keypadDefault
// (a game-settings object) copied over it.
Json mergeKeypadDefaults(Json settings, const Json& keypadDefault);

} // namespace zrv::app
