// app/library game record: one game of the local library as library.json
// stores it (the fields start-up reads so far).
#pragma once

#include "app/core/json_file_store.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zrv::app {

struct GameRecord {
    QString id;
    QString name;
    std::optional<QString> jarPath; // absolute path of the game's .jar
    qint64 sizeBytes = 0;
    std::optional<QByteArray> iconPng;
};

// A record that cannot be read (no text id, a field of the wrong type).
class GameRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one library.json object; absent fields take their defaults ("Game
// Không Tên" for the name). Throws GameRecordError.
GameRecord parseGameRecord(const Json& object);

// The settings a newly added game gets, keys in their written order.
Json defaultGameSettings();
// defaultGameSettings with the keypad fields of a stored keypadDefault
// (a game-settings object) copied over it.
Json mergeKeypadDefaults(Json settings, const Json& keypadDefault);

} // namespace zrv::app
