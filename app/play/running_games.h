// app/play running games: the registry of the games that run in this UI
// process, in registration order, with change notifications.
#pragma once

#include "app/core/task.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zrv::app {

// One game running here. The session back end joins it with the play screen.
struct RunningGame {
    QString gameId;
    QSize size; // the game screen in pixels
};

// One per process (created by the core), Qt thread. Every change emits
// gamesChanged once.
class RunningGames : public QObject {
    Q_OBJECT
public:
    explicit RunningGames(QObject* parent = nullptr);

    std::optional<RunningGame> runningEntryByGameId(const QString& gameId) const;
    bool isGameRunning(const QString& gameId) const;
    int count() const { return static_cast<int>(m_games.size()); }
    QStringList gameIds() const;
    // Games running on this machine: count plus the other processes' games
    // that the hook reports (0 without a hook).
    int runningGameCount() const;
    void setOtherProcessCountHook(std::function<int()> hook) { m_otherProcessCount = std::move(hook); }

    // Stores the entry under its id (replacing an entry of that id in place).
    void registerRunningEntry(RunningGame entry);
    // Removes the id's entry and notifies; nothing without one.
    QFuture<void> stopGame(const QString& gameId);
    // Empties the registry and notifies once.
    QFuture<void> stopAllGames();

    // The game the main window's play screen shows; setting it notifies no one.
    const std::optional<QString>& currentGameId() const { return m_currentGameId; }
    void setCurrentGameId(std::optional<QString> gameId) { m_currentGameId = std::move(gameId); }

    // For changes outside the registry that its listeners show (the other
    // processes' games).
    void notifyListeners() { emit gamesChanged(); }

signals:
    void gamesChanged();

private:
    QList<RunningGame> m_games;
    std::optional<QString> m_currentGameId;
    std::function<int()> m_otherProcessCount;
};

} // namespace zrv::app
