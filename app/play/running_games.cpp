// app/play running games: the registry and its notifications.
#include "app/play/running_games.h"

#include "app/core/log.h"

namespace zrv::app {

RunningGames::RunningGames(QObject* parent)
    : QObject(parent)
{
}

// The result is a copy that shares ownership of the session, so it stays usable after the entry
// leaves the list.
std::optional<RunningGame> RunningGames::runningEntryByGameId(const QString& gameId) const
{
    for (const RunningGame& game : m_games) {
        if (game.gameId == gameId)
            return game;
    }
    return std::nullopt;
}

bool RunningGames::isGameRunning(const QString& gameId) const
{
    return runningEntryByGameId(gameId).has_value();
}

QStringList RunningGames::gameIds() const
{
    QStringList ids;
    for (const RunningGame& game : m_games)
        ids.append(game.gameId);
    return ids;
}

int RunningGames::runningGameCount() const
{
    // Calling an empty std::function throws, so the hook is tested before the call.
    return count() + (m_otherProcessCount ? m_otherProcessCount() : 0);
}

namespace {

QFuture<void> stopSession(const std::shared_ptr<SessionBackend>& session)
{
    if (!session)
        return readyTask();
    // The lambda holds its own reference, which keeps the session alive while stop() runs even
    // when the registry has dropped it.
    return startTask<void>([session] { return session->stop(); });
}

} // namespace

void RunningGames::registerRunningEntry(RunningGame entry)
{
    for (RunningGame& game : m_games) {
        if (game.gameId == entry.gameId) {
            // Overwriting the entry drops the registry's reference to the old session, so it is
            // taken out first.
            std::shared_ptr<SessionBackend> replaced = game.session;
            game = std::move(entry);
            // Registering the same session again, say with a new size, must not stop it.
            if (replaced && replaced != game.session) {
                stopSession(replaced).onFailed([](const std::exception& error) {
                    logFailure(QStringLiteral("Dừng game bị thay"), QString::fromUtf8(error.what()));
                });
            }
            emit gamesChanged();
            return;
        }
    }
    m_games.append(std::move(entry));
    emit gamesChanged();
}

QFuture<void> RunningGames::stopGame(const QString& gameId)
{
    for (qsizetype i = 0; i < m_games.size(); ++i) {
        if (m_games[i].gameId == gameId) {
            // The entry is gone before the signal, so a listener that reads the registry no longer
            // finds the game; the local copy keeps the session for the stop.
            RunningGame removed = m_games.takeAt(i);
            emit gamesChanged();
            return stopSession(removed.session);
        }
    }
    return readyTask();
}

namespace {

// Stops sessions[from..] one after another; the first failure is kept and
// reported once all have stopped.
QFuture<void> stopInOrder(std::shared_ptr<QList<RunningGame>> games, qsizetype from,
    std::shared_ptr<std::exception_ptr> firstError)
{
    if (from >= games->size()) {
        if (*firstError)
            return failedTask(*firstError);
        return readyTask();
    }
    return stopSession((*games)[from].session)
        .then([games, from, firstError](QFuture<void> done) {
            try {
                // The future has already finished here; waiting on it only rethrows the exception
                // it stores.
                QFuture<void> copy = done;
                copy.waitForFinished();
            } catch (...) {
                if (!*firstError)
                    *firstError = std::current_exception();
            }
            // The continuation returns a future itself, which unwrap() flattens into one for the
            // whole chain.
            return stopInOrder(games, from + 1, firstError);
        })
        .unwrap();
}

} // namespace

QFuture<void> RunningGames::stopAllGames()
{
    // The chain shares this list, so every session stays owned until the last stop is done.
    auto games = std::make_shared<QList<RunningGame>>(std::move(m_games));
    m_games.clear();
    emit gamesChanged();
    return stopInOrder(games, 0, std::make_shared<std::exception_ptr>());
}

void RunningGames::setGameSize(const QString& gameId, QSize size)
{
    // An unknown id changes nothing, and no signal is sent for a new size.
    for (RunningGame& game : m_games) {
        if (game.gameId == gameId)
            game.size = size;
    }
}

} // namespace zrv::app
