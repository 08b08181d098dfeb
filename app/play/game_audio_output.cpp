// app/play game audio output.
#include "app/play/game_audio_output.h"

#include "app/core/log.h"
#include "app/core/serial_task_queue.h"
#include "app/play/sound_duration.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>

namespace zrv::app {

namespace {

// Process-wide: once one output finds no playback component, no output of
// the process tries again.
bool g_silent = false;

struct Event {
    int32_t id;
    int kind;
    int32_t value;
    std::optional<QByteArray> data;
};

void writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

void removeQuietly(const QString& path)
{
    QFile::remove(path);
}

// Runs fn and swallows what it throws: volume changes and disposal must
// reach every player, whatever one of them does.
template<typename F>
void ignoringFailure(F&& fn)
{
    try {
        fn();
    } catch (...) {
    }
}

} // namespace

struct GameAudioOutput::State : std::enable_shared_from_this<GameAudioOutput::State> {
    SoundEnded soundEnded;
    std::shared_ptr<SoundPlayers> factory;
    std::shared_ptr<OneShotTimers> timers;

    std::map<int32_t, std::unique_ptr<SoundPlayer>> players;
    std::map<int32_t, QString> files;
    std::map<int32_t, int32_t> loopCounts;
    std::map<int32_t, double> volumes;
    // Tone players by a number of their own, with their files.
    std::map<uint64_t, std::pair<std::unique_ptr<SoundPlayer>, QString>> tones;
    uint64_t nextTone = 0;
    bool soundOn = true;
    bool visible = true;
    bool disposed = false;
    std::optional<QString> folder;
    QString queueKey;
    QString identity;
    std::map<int32_t, int64_t> silentDurations;
    std::map<int32_t, std::unique_ptr<OneShotTimer>> silentTimers;
    // Sounds whose load failed: they are played silently until they load
    // again or close, so that the game still hears their end.
    std::set<int32_t> unloadable;

    bool audible() const { return soundOn && visible; }

    double effectiveVolume(int32_t id) const
    {
        if (!audible())
            return 0.0;
        auto found = volumes.find(id);
        return found == volumes.end() ? 1.0 : found->second;
    }

    // Writes the sound on a worker thread; the future holds its path.
    QFuture<QString> writeTempSound(const QString& name, const QByteArray& bytes, const QString& extension)
    {
        if (!folder) {
            QTemporaryDir dir(QDir::tempPath() + "/zrv_audio_XXXXXX");
            if (!dir.isValid())
                throw std::runtime_error("cannot make a temporary folder: " + dir.errorString().toStdString());
            dir.setAutoRemove(false);
            folder = dir.path();
        }
        QString path = *folder + "/" + name + "." + extension;
        return runOnWorker<QString>([path, bytes] {
            writeWhole(path, bytes);
            return path;
        });
    }

    QFuture<void> handle(const Event& e)
    {
        if (disposed)
            return readyTask();
        if (g_silent || (unloadable.contains(e.id) && !isLoad(e.kind))) {
            silentEvent(e);
            if (AudioEventKind(e.kind) == AudioEventKind::close)
                unloadable.erase(e.id);
            return readyTask();
        }
        switch (AudioEventKind(e.kind)) {
        case AudioEventKind::loadWav:
        case AudioEventKind::loadMp3:
            return e.data ? load(e) : readyTask();
        case AudioEventKind::play:
            play(e.id, e.value);
            break;
        case AudioEventKind::pause:
            if (SoundPlayer* player = playerOf(e.id))
                player->pause();
            break;
        case AudioEventKind::close:
            close(e.id);
            break;
        case AudioEventKind::volume:
            volumes[e.id] = std::clamp(e.value, 0, 100) / 100.0;
            if (SoundPlayer* player = playerOf(e.id))
                player->setVolume(effectiveVolume(e.id));
            break;
        case AudioEventKind::seek:
            if (SoundPlayer* player = playerOf(e.id))
                player->seek(e.value);
            break;
        case AudioEventKind::tone:
            return e.data && audible() ? tone(*e.data) : readyTask();
        }
        return readyTask();
    }

    SoundPlayer* playerOf(int32_t id) const
    {
        auto found = players.find(id);
        return found == players.end() ? nullptr : found->second.get();
    }

    QFuture<void> load(const Event& e)
    {
        bool wav = AudioEventKind(e.kind) == AudioEventKind::loadWav;
        auto self = shared_from_this();
        int32_t id = e.id;
        return writeTempSound("a" + QString::number(id), *e.data, wav ? "wav" : "mp3").then([self, id](QString path) {
            if (self->disposed)
                return;
            // No global playback mode to set first: on Linux the sound server
            // mixes every client's sound and there is no silent switch.
            std::unique_ptr<SoundPlayer> player = self->factory->create("zrv-" + QString::number(id) + "-" + self->identity);
            player->setLooping(false);
            player->setSource(path);
            player->setVolume(self->effectiveVolume(id));
            std::weak_ptr<State> weak = self;
            player->onCompleted([weak, id] {
                if (auto state = weak.lock())
                    state->onSoundComplete(id);
            });
            self->players[id] = std::move(player); // the old player, if any, goes here
            self->unloadable.erase(id);
            auto old = self->files.find(id);
            if (old != self->files.end() && old->second != path)
                removeQuietly(old->second);
            self->files[id] = path;
        });
    }

    void play(int32_t id, int32_t loops)
    {
        SoundPlayer* player = playerOf(id);
        if (!player)
            return;
        loopCounts[id] = loops;
        player->setLooping(loops < 0);
        if (player->completed())
            player->seek(0);
        player->resume();
    }

    void close(int32_t id)
    {
        players.erase(id);
        loopCounts.erase(id);
        volumes.erase(id);
        auto file = files.find(id);
        if (file != files.end()) {
            removeQuietly(file->second);
            files.erase(file);
        }
    }

    QFuture<void> tone(const QByteArray& wav)
    {
        auto self = shared_from_this();
        QString name = "tone" + QString::number(QDateTime::currentMSecsSinceEpoch() * 1000 + int64_t(nextTone % 1000));
        uint64_t number = nextTone++;
        return writeTempSound(name, wav, "wav").then([self, number](QString path) {
            if (self->disposed)
                return;
            std::unique_ptr<SoundPlayer> player = self->factory->create(QString());
            SoundPlayer* playing = player.get();
            std::weak_ptr<State> weak = self;
            player->onCompleted([weak, number] {
                auto state = weak.lock();
                if (!state)
                    return;
                auto found = state->tones.find(number);
                if (found == state->tones.end())
                    return;
                QString file = found->second.second;
                state->tones.erase(found);
                removeQuietly(file);
            });
            self->tones[number] = { std::move(player), path };
            playing->setSource(path);
            playing->resume();
        });
    }

    // A play of n >= 2 plays the sound n times and reports one end.
    void onSoundComplete(int32_t id)
    {
        auto found = loopCounts.find(id);
        int32_t count = found == loopCounts.end() ? 1 : found->second;
        if (count < 0)
            return; // the player loops by itself
        if (count <= 1) {
            soundEnded(id);
            return;
        }
        loopCounts[id] = count - 1;
        if (SoundPlayer* player = playerOf(id)) {
            player->seek(0);
            player->resume();
        }
    }

    void silentEvent(const Event& e)
    {
        switch (AudioEventKind(e.kind)) {
        case AudioEventKind::loadWav:
            if (e.data)
                silentDurations[e.id] = wavDurationMs(*e.data);
            break;
        case AudioEventKind::loadMp3:
            if (e.data)
                silentDurations[e.id] = mp3DurationMs(*e.data);
            break;
        case AudioEventKind::play: {
            silentTimers.erase(e.id);
            if (e.value < 0)
                break; // forever: no end to report
            auto known = silentDurations.find(e.id);
            int64_t ms = (known == silentDurations.end() ? UNKNOWN_SOUND_MS : known->second) * std::max(e.value, 1);
            std::weak_ptr<State> weak = shared_from_this();
            int32_t id = e.id;
            silentTimers[id] = timers->start(ms, [weak, id] {
                auto state = weak.lock();
                if (!state)
                    return;
                state->silentTimers.erase(id);
                if (!state->disposed)
                    state->soundEnded(id);
            });
            break;
        }
        case AudioEventKind::pause:
            silentTimers.erase(e.id);
            break;
        case AudioEventKind::close:
            silentTimers.erase(e.id);
            silentDurations.erase(e.id);
            break;
        default:
            break;
        }
    }

    // One event, with its failures: a missing playback component turns the
    // process silent and the event is handled silently; anything else is
    // logged and the event dropped.
    QFuture<void> run(const Event& e)
    {
        auto self = shared_from_this();
        return startTask<void>([self, e] { return self->handle(e); }).then([self, e](QFuture<void> done) {
            try {
                QFuture<void> outcome = done;
                outcome.waitForFinished();
            } catch (const PlaybackUnavailable& error) {
                if (!g_silent) {
                    logLine(QString("Âm thanh game: không có plugin phát tiếng (%1) — chạy im lặng").arg(error.what()));
                    g_silent = true;
                }
                if (!self->disposed)
                    self->silentEvent(e);
            } catch (const std::exception& error) {
                logLine(QString("Âm thanh game lỗi (op %1, player %2): %3").arg(e.kind).arg(e.id).arg(error.what()));
                self->afterFailure(e);
            } catch (...) {
                logLine(QString("Âm thanh game lỗi (op %1, player %2): unknown error").arg(e.kind).arg(e.id));
                self->afterFailure(e);
            }
        });
    }

    static bool isLoad(int kind)
    {
        return AudioEventKind(kind) == AudioEventKind::loadWav || AudioEventKind(kind) == AudioEventKind::loadMp3;
    }

    // A sound that failed to load (its file could not be written, the
    // player refused it) still ends on time: a game that waits for the end
    // of a sound it was never heard playing would otherwise wait forever.
    void afterFailure(const Event& e)
    {
        if (disposed || !isLoad(e.kind) || !e.data)
            return;
        close(e.id); // an older player of the id no longer matches the game's sound
        unloadable.insert(e.id);
        silentEvent(e);
    }

    void applyAudioVolumes()
    {
        // Entries, not structured bindings: clang 14 cannot capture those.
        for (auto& entry : players)
            ignoringFailure([&] { entry.second->setVolume(effectiveVolume(entry.first)); });
        if (!audible())
            for (auto& entry : tones)
                ignoringFailure([&] { entry.second.first->stop(); });
    }

    void dispose()
    {
        if (disposed)
            return;
        disposed = true;
        silentTimers.clear();
        // Each player is let go on its own: one that throws does not keep
        // the others.
        while (!players.empty())
            ignoringFailure([&] { players.erase(players.begin()); });
        while (!tones.empty())
            ignoringFailure([&] { tones.erase(tones.begin()); });
        if (folder)
            QDir(*folder).removeRecursively();
    }
};

GameAudioOutput::GameAudioOutput(SoundEnded soundEnded, std::shared_ptr<SoundPlayers> players,
    std::shared_ptr<OneShotTimers> timers)
    : m_state(std::make_shared<State>())
{
    m_state->soundEnded = std::move(soundEnded);
    m_state->factory = std::move(players);
    m_state->timers = std::move(timers);
    // Tells the players of different sessions apart.
    m_state->identity = QString::number(qHash(quintptr(m_state.get())), 16);
    m_state->queueKey = "game-audio-" + QString::number(quintptr(m_state.get()), 16);
}

GameAudioOutput::~GameAudioOutput()
{
    m_state->dispose();
}

QFuture<void> GameAudioOutput::onAudioEvent(int32_t soundId, int kind, int32_t value, std::optional<QByteArray> data)
{
    Event e { soundId, kind, value, std::move(data) };
    std::shared_ptr<State> state = m_state;
    return SerialTaskQueue::run<void>(state->queueKey, [state, e] { return state->run(e); });
}

void GameAudioOutput::setSoundEnabled(bool on)
{
    m_state->soundOn = on;
    m_state->applyAudioVolumes();
}

void GameAudioOutput::setVisible(bool visible)
{
    m_state->visible = visible;
    m_state->applyAudioVolumes();
}

QFuture<void> GameAudioOutput::disposeAudio()
{
    m_state->dispose();
    return readyTask();
}

QString GameAudioOutput::temporaryFolder() const
{
    return m_state->folder.value_or(QString());
}

bool gameAudioSilent()
{
    return g_silent;
}

void setGameAudioSilentForTests(bool silent)
{
    g_silent = silent;
}

} // namespace zrv::app
