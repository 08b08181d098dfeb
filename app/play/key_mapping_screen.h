// app/play key mapping screen "Gán Phím": binds computer keys to the phone
// keys of the binding table. The bindings are the app-wide keyMap setting
// (physical key to {k: binding id, n: key name}), shared by every game and
// process, so the screen redraws whenever the settings change. Qt thread only.
#pragma once

#include "app/core/settings_store.h"
#include "app/core/task.h"
#include "app/core/keypad_model.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class QKeyEvent;
class QHBoxLayout;
class QVBoxLayout;

namespace zrv::app {

// The name a key press is shown by: the arrows, Space and both Enters by
// the table, else the key's label (one character upper-cased), else
// "Phím " and the physical key in lower-case hexadecimal.
QString computerKeyName(const QKeyEvent& press);

struct CapturedKey {
    QString name;
    uint32_t physicalKey = 0;
};

// A modal dialog "Gán Cho <label>" that takes the next new key press (not a
// release, not a repeat); Escape and "Hủy" answer none. It consumes every
// key event while open.
QFuture<std::optional<CapturedKey>> captureComputerKey(QWidget* context, const QString& label);

// The keyMap changes, each saved through the store.
void bindComputerKey(SettingsStore& store, const KeyBinding& binding, const CapturedKey& key);
void unbindComputerKey(SettingsStore& store, qint64 physicalKey);
void resetKeyMap(SettingsStore& store);

class KeyMappingScreen : public QWidget {
    Q_OBJECT
public:
    explicit KeyMappingScreen(SettingsStore& store, QWidget* parent = nullptr);

    // Captures a key for the binding and stores it; what the "Gán" button of
    // its row runs.
    void captureFor(const KeyBinding& binding);

private:
    void rebuild();

    SettingsStore& m_store;
    QHBoxLayout* m_bar;
    QWidget* m_resetButton = nullptr;
    QVBoxLayout* m_rows;
};

} // namespace zrv::app
