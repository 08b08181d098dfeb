// app/library library store: reading, following and the identical-game
// lookup.
#include "app/library/library_store.h"

#include "app/core/file_ops.h"
#include "app/core/log.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace zrv::app {

namespace {

// The position of the first candidate whose file holds exactly the bytes of
// path, or -1. Runs on a worker: it is given paths only.
int identicalFilePosition(const QString& path, const QStringList& candidates)
{
    const QByteArray bytes = readFileBytes(path);
    for (int i = 0; i < candidates.size(); ++i) {
        if (!fileExists(candidates[i]))
            continue;
        if (readFileBytes(candidates[i]) == bytes)
            return i;
    }
    return -1;
}

} // namespace

LibraryStore::LibraryStore(QString libraryFolder, QObject* parent)
    : QObject(parent)
    , m_libraryFolder(std::move(libraryFolder))
    , m_file(m_libraryFolder + QStringLiteral("/library.json"))
{
}

QString LibraryStore::gamesFolder() const
{
    return m_libraryFolder + QStringLiteral("/games");
}

QString LibraryStore::rmsFolder(const QString& gameId) const
{
    return m_libraryFolder + QStringLiteral("/rms/") + gameId;
}

QFuture<void> LibraryStore::loadLibrary()
{
    QPointer<LibraryStore> self(this);
    return m_file.loadJson(ReadMode::strict).then([self](QFuture<std::optional<Json>> done) {
        std::optional<Json> value;
        try {
            QFuture<std::optional<Json>> copy = done;
            value = copy.result();
        } catch (const FileSystemError& error) {
            logLine(QStringLiteral("Không đọc được danh sách Kho: ") + QString::fromUtf8(error.what()));
            return;
        }
        if (!self || !value || !value->is_array())
            return;
        self->replaceAll(*value); // a record that does not read fails the load
        emit self->gamesChanged();
    });
}

void LibraryStore::replaceAll(const Json& list)
{
    QList<GameRecord> games;
    for (const Json& item : list) {
        if (item.is_object())
            games.append(parseGameRecord(item));
    }
    m_games = std::move(games);
}

void LibraryStore::watchLibrary()
{
    if (m_watch)
        return;
    m_watch = m_file.watchJson([this] { reloadFromDisk(); });
}

void LibraryStore::reloadFromDisk()
{
    QPointer<LibraryStore> self(this);
    m_file.loadJson(ReadMode::tolerant).then([self](QFuture<std::optional<Json>> done) {
        try {
            QFuture<std::optional<Json>> copy = done;
            std::optional<Json> value = copy.result();
            if (!self || !value || !value->is_array())
                return;
            self->replaceAll(*value);
            emit self->gamesChanged();
        } catch (...) {
            // A file another process is halfway through is read again on its
            // next change; the list stays as it was.
        }
    });
}

std::optional<GameRecord> LibraryStore::findGame(const QString& gameId) const
{
    for (const GameRecord& game : m_games) {
        if (game.id == gameId)
            return game;
    }
    return std::nullopt;
}

QFuture<std::optional<GameRecord>> LibraryStore::findSameGame(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.isFile())
        return readyTask<std::optional<GameRecord>>(std::nullopt);
    QList<GameRecord> candidates;
    QStringList candidatePaths;
    for (const GameRecord& game : m_games) {
        if (game.sizeBytes == info.size() && game.jarPath) {
            candidates.append(game);
            candidatePaths.append(*game.jarPath);
        }
    }
    if (candidates.isEmpty())
        return readyTask<std::optional<GameRecord>>(std::nullopt);
    return runOnWorker<int>([path, candidatePaths] { return identicalFilePosition(path, candidatePaths); })
        .then([candidates](QFuture<int> done) -> std::optional<GameRecord> {
            try {
                QFuture<int> copy = done;
                const int position = copy.result();
                if (position >= 0)
                    return candidates[position];
            } catch (...) {
                // The file vanished or could not be read: treated as no match.
            }
            return std::nullopt;
        });
}

Json LibraryStore::newGameSettings() const
{
    return m_defaultSettingsProvider ? m_defaultSettingsProvider() : defaultGameSettings();
}

} // namespace zrv::app
