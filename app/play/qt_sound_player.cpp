// app/play Qt sound players: QMediaPlayer with a QAudioOutput per sound, and
// QTimer one-shots.
#include "app/play/sound_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace zrv::app {

namespace {

class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer()
        : m_player(new QMediaPlayer)
        , m_output(new QAudioOutput)
    {
        m_player->setAudioOutput(m_output);
        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia)
                finish();
        });
        // A file the back end cannot play would otherwise never end, and a
        // game waiting for its end would wait forever: a broken player ends
        // each play at once, whether the error comes before or during it.
        QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_player, [this](QMediaPlayer::Error error) {
            if (error == QMediaPlayer::NoError || m_broken)
                return;
            m_broken = true;
            if (m_playing)
                finish();
        });
    }
    ~QtSoundPlayer() override
    {
        // The player may be destroyed from inside one of its own signals.
        QObject::disconnect(m_player, nullptr, nullptr, nullptr);
        m_player->stop();
        m_player->deleteLater();
        m_output->deleteLater();
    }

    bool available() const { return m_player->isAvailable(); }

    void setSource(const QString& path) override { m_player->setSource(QUrl::fromLocalFile(path)); }
    void setLooping(bool looping) override { m_player->setLoops(looping ? QMediaPlayer::Infinite : 1); }
    void setVolume(double volume) override { m_output->setVolume(float(volume)); }
    void resume() override
    {
        m_completed = false;
        m_playing = true;
        if (m_broken) {
            // Later, as a real end would come: the caller is not re-entered.
            QMetaObject::invokeMethod(&m_context, [this] { finish(); }, Qt::QueuedConnection);
            return;
        }
        m_player->play();
    }
    void pause() override
    {
        m_playing = false;
        m_player->pause();
    }
    void stop() override
    {
        m_playing = false;
        m_player->stop();
    }
    void seek(int64_t positionMs) override { m_player->setPosition(positionMs); }
    bool completed() const override { return m_completed; }
    void onCompleted(std::function<void()> callback) override { m_onCompleted = std::move(callback); }

private:
    void finish()
    {
        m_completed = true;
        m_playing = false;
        // The callback may destroy this player: nothing of it is touched after.
        if (std::function<void()> callback = m_onCompleted)
            callback();
    }

    QMediaPlayer* m_player;
    QAudioOutput* m_output;
    // Queued calls to this player die with it.
    QObject m_context;
    bool m_completed = false;
    bool m_playing = false;
    bool m_broken = false;
    std::function<void()> m_onCompleted;
};

class QtSoundPlayers : public SoundPlayers {
public:
    std::unique_ptr<SoundPlayer> create(const QString& playerId) override
    {
        if (QMediaDevices::audioOutputs().isEmpty())
            throw PlaybackUnavailable("no audio output device");
        auto player = std::make_unique<QtSoundPlayer>();
        if (!player->available())
            throw PlaybackUnavailable("no multimedia back end");
        Q_UNUSED(playerId); // Qt names no players
        return player;
    }
};

class QtOneShotTimer : public OneShotTimer {
public:
    QtOneShotTimer(int64_t ms, std::function<void()> fire)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        // A coarse timer may fire 5% early: a sound's end must not come
        // before the sound could have played.
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(fire));
        m_timer->start(std::chrono::milliseconds(ms));
    }
    ~QtOneShotTimer() override
    {
        // The timer may be cancelled from inside its own timeout.
        m_timer->stop();
        QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
        m_timer->deleteLater();
    }

private:
    QTimer* m_timer;
};

class QtOneShotTimers : public OneShotTimers {
public:
    std::unique_ptr<OneShotTimer> start(int64_t ms, std::function<void()> fire) override
    {
        return std::make_unique<QtOneShotTimer>(ms, std::move(fire));
    }
};

} // namespace

std::shared_ptr<SoundPlayers> qtSoundPlayers()
{
    // The back end was chosen when the process started (chooseMediaBackend).
    return std::make_shared<QtSoundPlayers>();
}

std::shared_ptr<OneShotTimers> qtTimers()
{
    return std::make_shared<QtOneShotTimers>();
}

} // namespace zrv::app
