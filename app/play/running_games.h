// app/play running games: the registry of the games that run in this UI
// process, in registration order, with change notifications.
#pragma once

#include "app/core/task.h"
#include "app/play/session_backend.h"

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
    QSize size; // the game screen in pixels; follows the session's resizes
    std::shared_ptr<SessionBackend> session; // owned while registered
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

    // Stores the entry under its id, in place of an entry of that id (whose
    // session, when it is another, is stopped first: a session nobody holds
    // would keep its thread, sound and files), then notifies.
    void registerRunningEntry(RunningGame entry);
    // Removes the id's entry, notifies, then stops its session; nothing
    // without one. Fails with the stop's failure.
    QFuture<void> stopGame(const QString& gameId);
    // Empties the registry and notifies once, then stops every session in
    // registration order, each after the one before, also after one fails;
    // fails with the first failure.
    QFuture<void> stopAllGames();
    // The size of a registered game's screen, after the play screen resized it.
    void setGameSize(const QString& gameId, QSize size);

    // The game the main window's play screen shows; setting it notifies no one.
    const std::optional<QString>& currentGameId() const { return m_currentGameId; }
    void setCurrentGameId(std::optional<QString> gameId) { m_currentGameId = std::move(gameId); }

    // The app's window is minimised, unexposed or the app hidden; the root
    // sets it on every lifecycle change (a change notifies).
    bool isAppHidden() const { return m_appHidden; }
    void setAppHidden(bool hidden)
    {
        if (hidden == m_appHidden)
            return;
        m_appHidden = hidden;
        emit gamesChanged();
    }

    // For changes outside the registry that its listeners show (the other
    // processes' games).
    void notifyListeners() { emit gamesChanged(); }

signals:
    void gamesChanged();

private:
    QList<RunningGame> m_games;
    std::optional<QString> m_currentGameId;
    std::function<int()> m_otherProcessCount;
    bool m_appHidden = false;
};

} // namespace zrv::app
