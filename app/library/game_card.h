// app/library game card: one library game on the library page — icon, name,
// info line and chips — opened by a click, with its actions in a menu (or
// a drag handle while the page reorders), and the dialogs those actions
// ask with. Qt thread only.
#pragma once

#include "app/core/task.h"
#include "app/library/game_record.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

namespace zrv::app {

// A card's actions, in menu order.
enum class GameAction { play, window, stop, settings, rename, duplicate, remove };

struct GameActionEntry {
    GameAction action;
    QString label;
};

// The menu entries: play ("Vào Game" while running), the separate window
// when allowed, quit while running, settings, rename, duplicate, delete.
QList<GameActionEntry> gameActions(bool mayOpenWindow, bool running);

// A text (or none) for the whole process that views follow; never saved.
class ObservableText : public QObject {
    Q_OBJECT
public:
    const std::optional<QString>& value() const { return m_value; }
    void set(std::optional<QString> value);

signals:
    void changed();

private:
    std::optional<QString> m_value;
};

// The id of the game whose card menu is open: that card is highlighted
// while it is open.
ObservableText& menuOpenGameId();

// What a card shows beyond its record, decided by its page.
struct GameCardState {
    bool running = false; // here or in another process's window
    bool mayOpenWindow = false;
    bool hasNewVersion = false; // the account games' newer file (none yet)
    std::optional<int> reorderPosition; // set in reorder mode only
};

class GameCard : public QWidget {
    Q_OBJECT
public:
    GameCard(GameRecord game, GameCardState state, QWidget* parent = nullptr);

    const GameRecord& game() const { return m_game; }
    bool isHighlighted() const;
    // The drag handle in reorder mode, else null.
    QWidget* dragHandle() const { return m_handle; }
    // The menu of the actions, built for the card's state.
    QMenu* buildMenu();
    // Opens the menu at a global position (the menu button's place, or the
    // pointer), keeping the highlight while it is open.
    void openMenuAt(const QPoint& globalPosition);

signals:
    void playRequested(const QString& gameId);
    void actionChosen(const QString& gameId, GameAction action);
    // Reorder mode: the handle was pressed, moved with the button held, and
    // let go (global positions).
    void dragStarted(GameCard* card, const QPoint& globalPosition);
    void dragMoved(GameCard* card, const QPoint& globalPosition);
    void dragEnded(GameCard* card, const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    GameRecord m_game;
    GameCardState m_state;
    QWidget* m_handle = nullptr;
    QWidget* m_menuButton = nullptr;
};

// "Đổi Tên Game": the new name as typed, or none for "Hủy" or a close.
QFuture<std::optional<QString>> showRenameGameDialog(QWidget* context, const QString& currentName);
// "Xóa Game?": true only for "Xóa".
QFuture<bool> confirmDeleteGame(QWidget* context, const QString& name);

} // namespace zrv::app
