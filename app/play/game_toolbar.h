// app/play game toolbar: the bar above the game's picture. In its normal
// form it leads back to the library, holds the running games' tabs, the
// keypad switch and the game menu; while the keypad is being arranged it is
// the arranging bar (cancel, save as template, save). Also the two pieces the
// game menu is drawn with: a menu entry and the keypad-settings icon. The
// bar keeps no state: the play screen rebuilds it. Qt thread only.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/popup_menu.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace zrv::app {

using GameMenuHandler = std::function<void(GameMenu action)>;

struct ArrangingActions {
    views::Action cancel;
    views::Action save;
    views::Action saveAsTemplate;
};

struct GameToolbarConfig {
    QWidget* tabs = nullptr; // the running games' tabs; the bar takes them
    bool keypadShown = true;
    views::Action onBack;
    GameMenuHandler onMenu;
    std::optional<ArrangingActions> arranging; // set: the arranging form
};

inline constexpr double GAME_TOOLBAR_HEIGHT = 38;

class GameToolbar : public QWidget {
    Q_OBJECT
public:
    explicit GameToolbar(GameToolbarConfig config, QWidget* parent = nullptr);
    bool isArranging() const { return m_arranging; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildNormal(GameToolbarConfig& config);
    void buildArranging(const ArrangingActions& actions);

    bool m_arranging;
};

// The keyboard glyph with a small settings badge over its lower right
// corner, drawn past the 22 × 22 box (the widget is larger, so nothing clips).
class KeypadSettingsIcon : public QWidget {
public:
    explicit KeypadSettingsIcon(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// One entry of the game menu, 48 high: the icon (a glyph, or a widget such
// as KeypadSettingsIcon), 12 px, the label on one line. Activating it calls
// the handler with its action.
class GameMenuEntry : public views::PopupEntry {
public:
    GameMenuEntry(GameMenu action, QWidget* icon, const QString& label, GameMenuHandler onChoose,
        std::optional<QColor> colour = std::nullopt, QWidget* parent = nullptr);
    GameMenu action() const { return m_action; }

private:
    GameMenu m_action;
};

GameMenuEntry* gameMenuEntry(GameMenu action, views::AppIcon icon, const QString& label, GameMenuHandler onChoose,
    std::optional<QColor> colour = std::nullopt);

// The popup of the toolbar's "Thêm" button, anchored below it: the chosen
// action goes to the handler; a menu closed without a choice (Escape, a
// click outside) gives GameMenu::close. Answers the open menu.
QWidget* showGameWindowMenu(QWidget* anchor, GameMenuHandler onChoose);

} // namespace zrv::app
