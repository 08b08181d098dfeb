// app/play keypad templates: keeping a named keypad template and the games
// that use it in step, and copying the default keypad into games. A game
// names its template in keyTemplate (compared trimmed, any case); while it
// does, its layout, hidden keys and key size are the template's. Qt thread.
#pragma once

#include "app/core/settings_store.h"
#include "app/core/task.h"
#include "app/library/game_record.h"
#include "app/library/library_store.h"

#include <QStringList>

namespace zrv::app {

// Equal normalized layouts, key sizes and hidden-key sets.
bool keypadMatches(const GameSettings& a, const GameSettings& b);

// After a keypad change of settings that name a template: the template takes
// the settings' layout, hidden keys and key size (when they differ), and
// every library game naming it whose keypad differs gets them too. The
// future holds the ids of the games changed, in library order.
QFuture<QStringList> syncTemplateUsers(SettingsStore& settings, LibraryStore& library, const GameSettings& changed);

// The target with the nine keypad fields of the default (showKeypad,
// keypadOpacity, keySize, keyHeight, keypadSplit, hiddenKeys, keyLayout,
// haptics, keyTemplate); everything else stays the target's.
GameSettings mergeKeypadDefaults(const GameSettings& target, const GameSettings& keypadDefault);

// The default keypad: the stored keypadDefault, or the default settings.
GameSettings defaultKeypadSettings(const SettingsStore& settings);

// The library's games other than samples, at this moment.
QStringList keypadTargetGames(const LibraryStore& library);
// Copies the default keypad into each of the games, one after the other;
// the future holds how many were changed.
QFuture<int> applyKeypadToGames(LibraryStore& library, const QStringList& gameIds, const GameSettings& keypadDefault);

} // namespace zrv::app
