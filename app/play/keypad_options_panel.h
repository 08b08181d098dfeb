// app/play keypad options panel: the keypad fields of one GameSettings value
// (whether the keypad shows, its template, its keys, key size, opacity and
// haptics), for one game or for the default keypad of new games. The panel
// keeps no state: every change goes to its host's handler, which stores it
// and builds the panel again from the stored value on a later turn (the
// click that made the change must not delete its own widget). Changes of
// the template, the keys or the key size also keep the template and its
// other games in step. Qt thread only.
#pragma once

#include "app/core/settings_store.h"
#include "app/core/deferred_call.h"
#include "app/core/task.h"
#include "app/library/game_record.h"
#include "app/library/library_store.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zrv::app {

using KeypadSettingsHandler = std::function<void(const GameSettings& settings)>;

// A titled block: title (weight 600) over an optional muted subtitle on the
// left, an optional trailing control on the right, the content 8 px below.
class OptionsSection : public QWidget {
public:
    OptionsSection(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* content,
        QWidget* parent = nullptr);
};

// The saved templates as chips: "Mặc Định", one per template (with its
// delete button "Xóa Mẫu") and "Tùy Chỉnh" for a keypad that is neither. It
// follows the app settings, where the templates live.
class KeypadTemplatePicker : public QWidget {
    Q_OBJECT
public:
    KeypadTemplatePicker(SettingsStore& store, GameSettings settings, std::function<void()> onDefault,
        std::function<void(const KeypadTemplate&)> onSelect, std::function<void(const QString& name)> onDelete,
        QWidget* parent = nullptr);

private:
    void rebuild();

    SettingsStore& m_store;
    GameSettings m_settings;
    std::function<void()> m_onDefault;
    std::function<void(const KeypadTemplate&)> m_onSelect;
    std::function<void(const QString&)> m_onDelete;
    QVBoxLayout* m_column;
    DeferredCall m_rebuildLater { [this] { rebuild(); } };
};

class KeypadOptionsPanel : public QWidget {
    Q_OBJECT
public:
    KeypadOptionsPanel(SettingsStore& store, LibraryStore& library, GameSettings settings,
        KeypadSettingsHandler onChange, QWidget* parent = nullptr);

    const GameSettings& settings() const { return m_settings; }

    // The handler gets the settings, then the template and its games follow.
    void applyKeypadOption(const GameSettings& settings);
    void selectKeypadTemplate(const KeypadTemplate& keypadTemplate);
    void resetKeypadToDefault();
    // "Xóa Mẫu?": the template goes, games keep their keypads and names.
    QFuture<void> confirmDeleteTemplate(const QString& name);
    // Names a template after the keypad, stores it and makes it the game's.
    QFuture<void> saveOptionsAsTemplate();
    void openAddKeyDialog();
    void showAllKeys();

private:
    SettingsStore& m_store;
    LibraryStore& m_library;
    GameSettings m_settings;
    KeypadSettingsHandler m_onChange;
};

// The template and the games using it take the settings' keypad: the
// change handler first, then the sync, with nothing read from a panel that
// the handler may already have replaced.
void applyKeypadOption(SettingsStore& store, LibraryStore& library, const KeypadSettingsHandler& onChange,
    const GameSettings& settings);

} // namespace zrv::app
