// app/play game screen keypad: the on-screen keypad panel of one play
// screen and arranging its keys in place. The panel's switch (stored app
// wide as keypadOn) grows the window for the panel and shrinks it back when
// the panel hides; in arranging mode every key can be dragged onto any cell
// of a working layout, which is saved into the game's keyLayout, optionally
// as a keypad template that other games share. Qt thread only.
#pragma once

#include "app/core/task.h"
#include "app/library/game_record.h"
#include "app/core/keypad_model.h"

#include <QSize>
#include <QSizeF>

#include <optional>

class QWidget;

namespace zrv::app {

class GameScreen;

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


private:
    std::optional<GameSettings> settings() const;
    QSizeF windowSize() const;
    // After the next frame, with the screen still there.
    void afterNextFrame(std::function<void(GameScreen&)> action);
    void growForPanelSwitch();

    GameScreen& m_screen;
    std::optional<KeypadLayout> m_working;
    std::optional<QSize> m_arrangingGrowth; // width and height added for arranging
};

} // namespace zrv::app
