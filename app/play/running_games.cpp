// app/play running games: the registry and its notifications.
#include "app/play/running_games.h"

namespace zrv::app {

RunningGames::RunningGames(QObject* parent)
    : QObject(parent)
{
}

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
    return count() + (m_otherProcessCount ? m_otherProcessCount() : 0);
}

void RunningGames::registerRunningEntry(RunningGame entry)
{
    for (RunningGame& game : m_games) {
        if (game.gameId == entry.gameId) {
            game = std::move(entry);
            emit gamesChanged();
            return;
        }
    }
    m_games.append(std::move(entry));
    emit gamesChanged();
}

QFuture<void> RunningGames::stopGame(const QString& gameId)
{
    const auto before = m_games.size();
    m_games.removeIf([&](const RunningGame& game) { return game.gameId == gameId; });
    if (m_games.size() != before)
        emit gamesChanged();
    return readyTask();
}

QFuture<void> RunningGames::stopAllGames()
{
    m_games.clear();
    emit gamesChanged();
    return readyTask();
}

} // namespace zrv::app
