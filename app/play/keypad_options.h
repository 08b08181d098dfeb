// app/play keypad options: the pieces the keypad settings edit keys with.
// The key preview on which a tap hides or shows a key, the dialog that adds
// character keys, and the dialog that names a keypad template. Each works on
// the stored hidden-key set and hands every change to its host at once; the
// host stores it and rebuilds. Qt thread only.
#pragma once

#include "app/core/settings_store.h"
#include "app/core/task.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/keypad_model.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace zrv::app {

using HiddenKeysHandler = std::function<void(const QSet<QString>& storedHidden)>;

inline constexpr double EDITOR_KEY_HEIGHT = 38;
inline constexpr double EDITOR_MAX_WIDTH = 420;

// The preview: every key of the layout in its cell, hidden ones dimmed; a
// tap hides or shows the key (an extra key leaves the keypad).
class KeypadEditorGrid : public QWidget {
public:
    KeypadEditorGrid(QSet<QString> storedHidden, HiddenKeysHandler onChange, const KeypadLayout& layout,
        QWidget* parent = nullptr);
};

// One key of the preview.
class KeypadEditorCell : public QWidget {
public:
    KeypadEditorCell(const KeypadKey& key, bool shown, std::function<void()> onTap, QWidget* parent = nullptr);
    bool isShown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    KeypadKey m_key;
    bool m_shown;
    std::function<void()> m_onTap;
};

// "Thêm Phím": chips of the digits, capitals, small letters and symbols;
// each tap switches a key at once and goes to the handler. Refuses a new
// extra key when no cell is free (a warning toast).
class AddKeyDialog : public views::DialogSurface {
public:
    AddKeyDialog(QWidget* parent, QSet<QString> storedHidden, HiddenKeysHandler onChange);
    const QSet<QString>& storedHidden() const { return m_stored; }
    // What a tap on the chip of a key does.
    void toggleKey(const QString& id);

private:
    void rebuild();

    QSet<QString> m_stored;
    HiddenKeysHandler m_onChange;
    QVBoxLayout* m_content;
};

// Opens the dialog window-modal over context.
AddKeyDialog* showAddKeyDialog(QWidget* context, const QSet<QString>& storedHidden, HiddenKeysHandler onChange);

// "Lưu Mẫu Bàn Phím": a name of at most 30 characters, trimmed; warns when a
// saved template has it already (trimmed, any case). None when cancelled.
QFuture<std::optional<QString>> askTemplateName(QWidget* context, const std::vector<KeypadTemplate>& saved);

} // namespace zrv::app
