// app/play keypad settings screen "Cài Đặt Bàn Phím": the keypad options of
// one library game, or, without a game, of the default keypad that newly
// added games get (the keypadDefault setting), which can also be copied
// into every game of the library. The screen keeps no state: it is built
// again from the library (a game) or the app settings (the default) after
// each change. Qt thread only.
#pragma once

#include "app/core/settings_store.h"
#include "app/core/deferred_call.h"
#include "app/core/task.h"
#include "app/library/library_store.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zrv::app {

class KeypadSettingsScreen : public QWidget {
    Q_OBJECT
public:
    KeypadSettingsScreen(SettingsStore& settings, LibraryStore& library, std::optional<QString> gameId,
        QWidget* parent = nullptr);

    // "Áp Dụng Cho Mọi Game": after its confirm, the default keypad goes
    // into every game of the library but the samples, one after the other.
    QFuture<void> applyKeypadToAllGames();

private:
    void rebuild();
    void buildForGame(const QString& gameId);
    void buildForDefault();

    SettingsStore& m_settings;
    LibraryStore& m_library;
    const std::optional<QString> m_gameId;
    QVBoxLayout* m_body;
    DeferredCall m_rebuildLater { [this] { rebuild(); } };
};

} // namespace zrv::app
