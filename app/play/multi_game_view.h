// app/play multi-game view: the tabs of the games the main window's play
// screen holds (the game it shows and the others running in this process),
// in the middle of its top bar. Tabs share the width while 96 px each fit,
// else they scroll sideways with the selected one brought to the middle;
// "Mở Thêm Game" starts picking another game, shown as the "Chọn Game" tab.
// Qt thread only, main window.
#pragma once

#include "app/library/game_record.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QScrollArea;

namespace zrv::app {

struct AppCore;

struct MultiGameConfig {
    QString currentGameId;
    bool picking = false;
    std::function<void(const QString& gameId)> onSelect;
    std::function<void(const QString& gameId)> onExit;
    std::function<void()> onAdd;
    std::function<void(const QString& gameId)> moveToWindow;
};

// One tab: the game's name (and, alone, its MIDlet name beside it).
class MultiGameTab : public QWidget {
    Q_OBJECT
public:
    static constexpr double MIN_WIDTH = 96;

    // game none: the "Chọn Game" tab of picking.
    MultiGameTab(std::optional<GameRecord> game, bool selected, bool single, std::function<void()> onTap,
        std::function<void(QPoint globalPosition)> onMenu, QWidget* parent = nullptr);

    const std::optional<GameRecord>& game() const { return m_game; }
    bool isSelected() const { return m_selected; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::optional<GameRecord> m_game;
    bool m_selected;
    bool m_single;
    std::function<void()> m_onTap;
    std::function<void(QPoint)> m_onMenu;
};

class MultiGameView : public QWidget {
    Q_OBJECT
public:
    MultiGameView(AppCore& core, MultiGameConfig config, QWidget* parent = nullptr);

    const QList<MultiGameTab*>& tabs() const { return m_tabs; }
    // The tabs do not fit and the strip scrolls.
    bool scrolls() const { return m_scrolls; }
    int scrollOffset() const;
    // How many times the selected tab was brought to the middle.
    int centrings() const { return m_centrings; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void rebuild();

private:
    void layoutTabs();
    void centreSelected();

    AppCore& m_core;
    MultiGameConfig m_config;
    QScrollArea* m_scroller = nullptr;
    QWidget* m_strip = nullptr;
    QWidget* m_addButton = nullptr;
    QList<MultiGameTab*> m_tabs;
    std::optional<QString> m_scrollSignature;
    bool m_scrolls = false;
    int m_centrings = 0;
};

class GameScreen;

// The tabs' actions on a main-window play screen: another game is switched
// to (the current one ends picking); exiting the current game closes the
// screen's game, another stops; a game moves to its own window
// (moveGameToWindow); adding opens the screen's game picker.
MultiGameConfig multiGameConfig(GameScreen& screen);

// The tab's menu at the pointer: "Mở Cửa Sổ Riêng" and "Thoát". Answers the
// menu (it deletes itself once closed).
QMenu* showMultiGameMenu(QWidget* parent, QPoint globalPosition, const QString& gameId, const MultiGameConfig& config);

} // namespace zrv::app
