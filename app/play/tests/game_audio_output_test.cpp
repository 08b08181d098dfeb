// app/play game audio output: the duration estimates as a table, and the
// output's queue, loop counts, volumes, files and silent mode with a fake
// player (the audio device is the one thing outside the project) and a fake
// clock for the silent mode's timers.
#include "app/play/game_audio_output.h"
#include "app/play/sound_duration.h"

#include "app/core/tests/test_support.h"
#include "app/play/tests/fake_clock.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace zrv::app {
namespace {

using testing::awaitDone;
using testing::FakeClock;
using testing::LogCapture;

void putLe(QByteArray& out, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out.append(char(v >> (8 * i)));
}

// A canonical 44-byte WAV header (16-bit mono at 22050 Hz) and data bytes.
QByteArray wav(uint32_t dataSize, uint32_t byteRate = 44100, bool withData = true)
{
    QByteArray out("RIFF");
    putLe(out, 36 + dataSize, 4);
    out.append("WAVEfmt ");
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, 1, 2);
    putLe(out, 22050, 4);
    putLe(out, byteRate, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out.append(withData ? "data" : "LIST");
    putLe(out, dataSize, 4);
    return out + QByteArray(qsizetype(withData ? dataSize : 0), '\0');
}

QByteArray mp3(qsizetype size, std::initializer_list<uint8_t> header)
{
    QByteArray out;
    for (uint8_t b : header)
        out.append(char(b));
    return out + QByteArray(size - out.size(), '\0');
}

TEST(SoundDuration, EstimatesFromWavAndMp3Bytes)
{
    QByteArray hugeFmt = wav(22050);
    hugeFmt[16] = hugeFmt[17] = hugeFmt[18] = hugeFmt[19] = char(0xFF);
    QByteArray padded = wav(22050);
    // An odd-sized chunk before "data" is followed by its pad byte.
    padded.insert(36, QByteArray("junk\x03\x00\x00\x00xyz\x00", 12));
    QByteArray id3Only("ID3\x03\x00\x00\x00\x00\x00\x10", 10);
    id3Only += QByteArray(16, '\0');
    // Inside the tag, a frame header of 64 kbit/s that must not be taken.
    QByteArray id3ThenFrame = id3Only + mp3(16000, { 0xFF, 0xFB, 0x90, 0x64 });
    id3ThenFrame.replace(12, 3, QByteArray("\xFF\xFB\x50", 3));
    struct Case {
        const char* name;
        int64_t wavMs;
        int64_t mp3Ms;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "WAV of 22050 data bytes at 44100 bytes/s", 500, 1000, wav(22050) },
        { "WAV with no data bytes", 50, 1000, wav(0) },
        { "WAV without a data chunk", 1000, 1000, wav(22050, 44100, false) },
        { "WAV with a byte rate of 0", 1000, 1000, wav(22050, 0) },
        { "WAV with a padded chunk before the data", 500, 1000, padded },
        { "fewer than 32 bytes", 1000, 1000, wav(0).left(31) },
        { "fmt chunk claiming 0xFFFFFFFF bytes", 1000, 1000, hugeFmt },
        { "MPEG-1 Layer III 128 kbit/s, 16000 bytes", 1000, 1000, mp3(16000, { 0xFF, 0xFB, 0x90, 0x64 }) },
        // MPEG-2 (version bits 10), index 9: 80 kbit/s.
        { "MPEG-2 Layer III 80 kbit/s, 16000 bytes", 1000, 1600, mp3(16000, { 0xFF, 0xF3, 0x90, 0x64 }) },
        { "ID3 tag only", 1000, 1000, id3Only },
        { "ID3 tag, then the frame", 1000, 1000, id3ThenFrame },
        // Layer I (bits 11) and the reserved version (01) are not Layer III.
        { "Layer I header", 1000, 1000, mp3(16000, { 0xFF, 0xFF, 0x90, 0x64 }) },
        { "reserved version", 1000, 1000, mp3(16000, { 0xFF, 0xEB, 0x90, 0x64 }) },
        { "a very short MP3", 1000, 50, mp3(40, { 0xFF, 0xFB, 0x90, 0x64 }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wavDurationMs(c.bytes), c.wavMs);
        EXPECT_EQ(mp3DurationMs(c.bytes), c.mp3Ms);
    }
}

// What a fake player was told, and a way to make it reach its end.
struct FakePlayer : SoundPlayer {
    QString id;
    QString source;
    bool looping = false;
    double volume = -1;
    bool playing = false;
    bool isCompleted = false;
    int plays = 0;
    int64_t position = 0;
    std::function<void()> callback;
    bool* alive;

    FakePlayer(QString playerId, bool* aliveFlag)
        : id(std::move(playerId))
        , alive(aliveFlag)
    {
        *alive = true;
    }
    ~FakePlayer() override { *alive = false; }
    void setSource(const QString& path) override { source = path; }
    void setLooping(bool l) override { looping = l; }
    void setVolume(double v) override { volume = v; }
    void resume() override
    {
        playing = true;
        isCompleted = false;
        ++plays;
    }
    void pause() override { playing = false; }
    void stop() override { playing = false; }
    void seek(int64_t ms) override { position = ms; }
    bool completed() const override { return isCompleted; }
    void onCompleted(std::function<void()> c) override { callback = std::move(c); }

    // The sound played to its end once; a looping player starts over.
    void reachEnd()
    {
        if (looping)
            return;
        playing = false;
        isCompleted = true;
        if (auto c = callback)
            c();
    }
};

struct FakePlayers : SoundPlayers {
    std::vector<FakePlayer*> made;
    std::vector<std::unique_ptr<bool>> alive;
    bool unavailable = false;
    int failuresLeft = 0;

    std::unique_ptr<SoundPlayer> create(const QString& playerId) override
    {
        if (unavailable)
            throw PlaybackUnavailable("no audio output device");
        if (failuresLeft > 0) {
            --failuresLeft;
            throw std::runtime_error("device busy");
        }
        alive.push_back(std::make_unique<bool>(false));
        auto player = std::make_unique<FakePlayer>(playerId, alive.back().get());
        made.push_back(player.get());
        return player;
    }
    bool isAlive(size_t i) const { return *alive[i]; }
};

class GameAudioOutputTest : public ::testing::Test {
protected:
    void TearDown() override { setGameAudioSilentForTests(false); }

    void send(int32_t id, AudioEventKind kind, int32_t value = 0, std::optional<QByteArray> data = std::nullopt)
    {
        awaitDone(output.onAudioEvent(id, int(kind), value, std::move(data)));
    }

    std::shared_ptr<FakePlayers> players = std::make_shared<FakePlayers>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::vector<int32_t> ended;
    GameAudioOutput output { [this](int32_t id) { ended.push_back(id); }, players, clock };
};

TEST_F(GameAudioOutputTest, LoopCountsPlayTheSoundThatOftenAndReportOneEnd)
{
    send(4, AudioEventKind::loadWav, 0, wav(2205));
    ASSERT_EQ(players->made.size(), 1u);
    FakePlayer& player = *players->made[0];
    EXPECT_TRUE(player.id.startsWith("zrv-4-")) << player.id.toStdString();
    EXPECT_EQ(QFileInfo(player.source).fileName(), "a4.wav");
    EXPECT_EQ(player.volume, 1.0);

    send(4, AudioEventKind::play, 3);
    EXPECT_TRUE(player.playing);
    player.reachEnd();
    player.reachEnd();
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(player.plays, 3);
    EXPECT_EQ(player.position, 0);
    player.reachEnd();
    EXPECT_EQ(ended, std::vector<int32_t> { 4 });

    // Played again once: the completed player starts over from 0.
    player.position = 900;
    send(4, AudioEventKind::play, 1);
    EXPECT_EQ(player.position, 0);
    player.reachEnd();
    EXPECT_EQ(ended, (std::vector<int32_t> { 4, 4 }));

    // Forever: the player loops by itself and no end is reported.
    send(4, AudioEventKind::play, -1);
    EXPECT_TRUE(player.looping);
    player.reachEnd();
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(GameAudioOutputTest, ReloadingKeepsOrReplacesTheFileAndCloseDeletesIt)
{
    send(2, AudioEventKind::loadWav, 0, wav(100));
    QString wavPath = players->made[0]->source;
    send(2, AudioEventKind::loadWav, 0, wav(200));
    ASSERT_EQ(players->made.size(), 2u);
    EXPECT_FALSE(players->isAlive(0)) << "the old player is released";
    EXPECT_EQ(players->made[1]->source, wavPath);
    EXPECT_EQ(QFileInfo(wavPath).size(), 244) << "the file is overwritten, not deleted";

    send(2, AudioEventKind::loadMp3, 0, mp3(300, { 0xFF, 0xFB, 0x90, 0x64 }));
    QString mp3Path = players->made[2]->source;
    EXPECT_EQ(QFileInfo(mp3Path).fileName(), "a2.mp3");
    EXPECT_FALSE(QFileInfo::exists(wavPath));
    EXPECT_TRUE(QFileInfo::exists(mp3Path));

    send(2, AudioEventKind::volume, 250);
    EXPECT_EQ(players->made[2]->volume, 1.0);
    send(2, AudioEventKind::seek, 1500);
    EXPECT_EQ(players->made[2]->position, 1500);
    send(2, AudioEventKind::close);
    EXPECT_FALSE(players->isAlive(2));
    EXPECT_FALSE(QFileInfo::exists(mp3Path));
    // Events for an id without a player, and unknown kinds, do nothing.
    send(2, AudioEventKind::play, 1);
    awaitDone(output.onAudioEvent(2, 9, 0, QByteArray("x")));
    send(3, AudioEventKind::loadWav); // no data: nothing
    EXPECT_EQ(players->made.size(), 3u);
}

TEST_F(GameAudioOutputTest, HiddenOrSoundOffMutesDropsTonesAndStopsPlayingOnes)
{
    send(1, AudioEventKind::loadWav, 0, wav(100));
    send(1, AudioEventKind::volume, 40);
    FakePlayer& sound = *players->made[0];
    EXPECT_DOUBLE_EQ(sound.volume, 0.4);
    send(0, AudioEventKind::tone, 100, wav(50));
    ASSERT_EQ(players->made.size(), 2u);
    FakePlayer& tone = *players->made[1];
    EXPECT_TRUE(tone.playing);
    QString toneFile = tone.source;
    EXPECT_TRUE(QFileInfo(toneFile).fileName().startsWith("tone"));

    output.setVisible(false);
    EXPECT_EQ(sound.volume, 0.0);
    EXPECT_FALSE(tone.playing) << "a playing tone stops";
    send(0, AudioEventKind::tone, 100, wav(50));
    EXPECT_EQ(players->made.size(), 2u) << "a tone while hidden is dropped";
    output.setVisible(true);
    EXPECT_DOUBLE_EQ(sound.volume, 0.4);

    output.setSoundEnabled(false);
    EXPECT_EQ(sound.volume, 0.0);
    send(0, AudioEventKind::tone, 100, wav(50));
    EXPECT_EQ(players->made.size(), 2u);
    output.setSoundEnabled(true);
    EXPECT_DOUBLE_EQ(sound.volume, 0.4);

    // A finished tone is released with its file; its end is not reported.
    tone.reachEnd();
    EXPECT_FALSE(players->isAlive(1));
    EXPECT_FALSE(QFileInfo::exists(toneFile));
    EXPECT_TRUE(ended.empty());
}

TEST_F(GameAudioOutputTest, AFailedLoadIsLoggedTheNextEventHandledAndItsSoundStillEnds)
{
    LogCapture log;
    players->failuresLeft = 1;
    QFuture<void> failing = output.onAudioEvent(6, 1, 0, wav(100));
    QFuture<void> next = output.onAudioEvent(7, 1, 0, wav(100));
    awaitDone(next);
    EXPECT_TRUE(failing.isFinished());
    EXPECT_TRUE(log.contains("Âm thanh game lỗi (op 1, player 6): device busy"));
    ASSERT_EQ(players->made.size(), 1u);
    EXPECT_TRUE(players->made[0]->id.startsWith("zrv-7-"));
    EXPECT_FALSE(gameAudioSilent());

    // The sound that failed to load still ends, after its estimated length
    // (50 ms here) times its plays, so a game waiting for it goes on.
    send(6, AudioEventKind::play, 2);
    clock->advanceTo(99);
    EXPECT_TRUE(ended.empty());
    clock->advanceTo(100);
    EXPECT_EQ(ended, std::vector<int32_t> { 6 });
    EXPECT_EQ(players->made.size(), 1u);
    // Once closed, the id is an ordinary one again.
    send(6, AudioEventKind::close);
    send(6, AudioEventKind::loadWav, 0, wav(100));
    send(6, AudioEventKind::play, 1);
    ASSERT_EQ(players->made.size(), 2u);
    EXPECT_TRUE(players->made[1]->playing);
}

TEST_F(GameAudioOutputTest, WithoutPlaybackTheProcessGoesSilentAndEndsComeOnTime)
{
    LogCapture log;
    players->unavailable = true;
    send(5, AudioEventKind::loadWav, 0, wav(13230)); // 300 ms
    EXPECT_TRUE(gameAudioSilent());
    send(5, AudioEventKind::play, 2);
    clock->advanceTo(599);
    EXPECT_TRUE(ended.empty());
    clock->advanceTo(600);
    EXPECT_EQ(ended, std::vector<int32_t> { 5 });

    // A pause before the end cancels it; a forever play reports none.
    send(5, AudioEventKind::play, 2);
    clock->advanceTo(1100);
    send(5, AudioEventKind::pause);
    clock->advanceTo(5000);
    send(5, AudioEventKind::play, -1);
    clock->advanceTo(9000);
    EXPECT_EQ(ended.size(), 1u);

    // A second output of the process is silent from the start, without
    // asking for a player; unknown sounds last a second.
    auto others = std::make_shared<FakePlayers>();
    std::vector<int32_t> otherEnds;
    GameAudioOutput other([&](int32_t id) { otherEnds.push_back(id); }, others, clock);
    awaitDone(other.onAudioEvent(8, 2, 0, std::nullopt));
    clock->advanceTo(10000);
    EXPECT_EQ(otherEnds, std::vector<int32_t> { 8 });
    EXPECT_TRUE(others->made.empty());
    EXPECT_EQ(log.lines().filter("không có plugin phát tiếng").size(), 1);
    EXPECT_TRUE(log.contains("Âm thanh game: không có plugin phát tiếng (no audio output device) — chạy im lặng"));

    // After disposal a running timer reports nothing.
    send(5, AudioEventKind::play, 1);
    awaitDone(output.disposeAudio());
    clock->advanceTo(20000);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(GameAudioOutputTest, DisposeReleasesEverythingOnceAndRemovesTheFolder)
{
    send(1, AudioEventKind::loadWav, 0, wav(100));
    send(0, AudioEventKind::tone, 100, wav(50));
    QString folder = output.temporaryFolder();
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("zrv_audio_"));
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QDir(folder).exists());

    awaitDone(output.disposeAudio());
    EXPECT_FALSE(players->isAlive(0));
    EXPECT_FALSE(players->isAlive(1));
    EXPECT_FALSE(QDir(folder).exists());
    awaitDone(output.disposeAudio());
    // Events after disposal do nothing.
    send(1, AudioEventKind::loadWav, 0, wav(100));
    EXPECT_EQ(players->made.size(), 2u);
    EXPECT_FALSE(QDir(folder).exists());
}

} // namespace
} // namespace zrv::app
