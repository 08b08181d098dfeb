// app/play game settings screen "Cài Đặt Game": one library game's screen
// size (automatic, a phone size or a custom one), the automatic size's
// base, the scaling of a fixed size, the frame rate, the sound, the way to
// the game's keypad settings and the deletion of its save data. Every
// choice is stored at once; the screen keeps no state and is built again
// from the stores after each change, also one made in another window.
// It sits with the play area because the keypad summary and the keypad
// settings are the play area's. Qt thread only.
#pragma once

#include "app/core/settings_store.h"
#include "app/core/deferred_call.h"
#include "app/core/task.h"
#include "app/library/library_store.h"
#include "app/play/running_games.h"

#include <QSize>
#include <QWidget>

class QVBoxLayout;

namespace zrv::app {

// The fixed sizes offered, in this order.
inline constexpr QSize SCREEN_SIZE_PRESETS[] = { { 240, 320 }, { 320, 240 }, { 360, 640 }, { 480, 800 } };

// Neither automatic nor one of the presets.
bool isCustomScreenSize(const GameSettings& settings);

// "Xóa Dữ Liệu Game?": when confirmed the game stops here and its save data
// goes, with a toast saying what became of it.
QFuture<void> confirmDeleteSaveData(QWidget* context, LibraryStore& library, RunningGames& running, const GameRecord& game);

class GameSettingsScreen : public QWidget {
    Q_OBJECT
public:
    GameSettingsScreen(SettingsStore& settings, LibraryStore& library, RunningGames& running, QString gameId,
        QWidget* parent = nullptr);

    const QString& gameId() const { return m_gameId; }
    // What the size row's options do.
    void chooseScreenSize(const QString& value);
    // Pushes the game's keypad settings.
    void openKeypadSettings();

private:
    void rebuild();
    void store(const GameSettingsChanges& changes);
    QWidget* screenSection(const GameSettings& settings);
    QWidget* playSection(const GameSettings& settings);
    QWidget* dataSection(const GameRecord& game);

    SettingsStore& m_settings;
    LibraryStore& m_library;
    RunningGames& m_running;
    const QString m_gameId;
    QVBoxLayout* m_body;
    DeferredCall m_rebuildLater { [this] { rebuild(); } };
};

} // namespace zrv::app
