// app/play game screen keypad: the on-screen keypad panel of one play
// screen and arranging its keys in place. The panel's switch (stored app
// wide as keypadOn) grows the window for the panel and shrinks it back when
// the panel hides; in arranging mode every key can be dragged onto any cell
// of a working layout, which is saved into the game's keyLayout, optionally
// as a keypad template that other games share. Qt thread only.
#pragma once

#include "app/core/task.h"
#include "app/library/game_record.h"
#include "app/play/keypad_model.h"

#include <QSize>
#include <QSizeF>

#include <optional>

class QWidget;

namespace zrv::app {

class GameScreen;

// The window growth made for the keypad panel when it was switched on (or a
// play screen opened with it on): undone when it is switched off or that
// screen closes in the main window. Process-wide, Qt thread.
struct KeypadGrowth {
    double height = 0;
    double width = 0;
    bool beside = false;
};
std::optional<KeypadGrowth>& keypadGrowth();

// The window asked to be its size plus the changes; a maximized window keeps
// its size and only counts a resize, so the play screens measure again.
void resizeWindowBy(QSizeF window, double widthChange, double heightChange);

// The growth of one window for the panel: (height, width) added.
struct WindowGrowth {
    double height = 0;
    double width = 0;
};

class GameScreenKeypad {
public:
    explicit GameScreenKeypad(GameScreen& screen);

    // Arranging mode is exactly a working layout being present.
    bool isArranging() const { return m_working.has_value(); }
    const std::optional<KeypadLayout>& workingLayout() const { return m_working; }
    // Whether the panel shows: arranging, or the switch and the game's own
    // "Hiện Bàn Phím" both on with at least one key visible.
    bool panelShows() const;
    // The keypad for the panel, or null when none shows.
    QWidget* buildPanel();

    void toggleKeypadPanel();
    void enterKeypadArranging();
    // Cancel: asks "Bỏ Thay Đổi?" first when a key moved.
    QFuture<void> leaveKeypadArranging();
    void endKeypadArranging();
    bool layoutChanged() const;
    QFuture<bool> confirmDiscardLayout();
    // Stores the working layout (and the template name), keeps the template
    // users in step, ends arranging and shows the toast (2 s).
    void saveKeypadLayout(const std::optional<QString>& toast = std::nullopt,
        const std::optional<QString>& templateName = std::nullopt);
    // Asks a template name, stores the template and saves the layout with it.
    QFuture<void> saveKeypadAsTemplate();
    // A key dropped on a cell while arranging.
    void moveKey(const QString& keyId, KeypadCell target);

    // Grows the window so the laid-out panel fits, below the game or, when
    // it would pass the bottom of the work area (or the window is
    // maximized), beside it; none when the panel is not laid out or the
    // screen went away.
    QFuture<std::optional<WindowGrowth>> growWindowForKeypad(QSizeF window);
    // The first dependencies with the keypad on: the window grows for it
    // once no other screen's growth is kept.
    void growOnAttach();

private:
    std::optional<GameSettings> settings() const;
    QSizeF windowSize() const;
    // After the next frame, with the screen still there.
    void afterNextFrame(std::function<void(GameScreen&)> action);
    void growForPanelSwitch();

    GameScreen& m_screen;
    std::optional<KeypadLayout> m_working;
    std::optional<WindowGrowth> m_arrangingGrowth;
};

} // namespace zrv::app
