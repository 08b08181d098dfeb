// Game sound heard for real: a test MIDlet runs in the engine library (reached
// through its exported entries, as the UI reaches it), its audio events go to
// a GameAudioOutput with the product's Qt Multimedia players, and each sound
// end goes back to the game. The MIDlet plays a 1 s WAV twice and prints
// "endOfMedia" when the end comes.
//
// The test script runs it twice: under a private PulseAudio server with a
// null sink (ZRV_EXPECT_SOUND=device), where the sound really plays, and with
// no sound server at all (ZRV_EXPECT_SOUND=silent), where the output goes
// silent and the end still comes on time.
#include "app/play/game_audio_output.h"

#include "api/tests/host_engine.h"
#include "app/core/tests/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace zrv::app {
namespace {

using api::test::HostBytes;
using api::test::HostEngine;
using api::test::PostRecorder;
using api::test::Reply;
using api::test::Request;

enum Id : int32_t {
    START = 11,
    STOP = 13,
    TAKE_LOG = 14,
    AUDIO_ENDED = 28,
    AUDIO_EVENTS = 29,
};

constexpr int64_t SOUND_MS = 1000;
constexpr int PLAYS = 2;

TEST(GameSoundPlayback, LoopedWavEndsAfterItsTwoPlays)
{
    const QByteArray expected = qgetenv("ZRV_EXPECT_SOUND");
    if (expected != "device" && expected != "silent")
        GTEST_SKIP() << "run by with_sound_server.sh, which sets ZRV_EXPECT_SOUND";
    testing::LogCapture log;
    HostEngine engine;
    engine.open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    std::string jar = std::string(ZRV_BINARY_DIR) + "/app/play/tests/midlets/looped.jar";
    Reply started(engine.call_async(START, Request().text(jar).text("").u32(64).u32(64).u32(30)));
    ASSERT_EQ(started.u8(), 0);
    uint64_t handle = started.u64();
    int64_t port = api::test::fresh_port();
    ASSERT_EQ(engine.call_async_on(handle, AUDIO_EVENTS, Request().sink(port)), HostBytes { 0 });

    GameAudioOutput output([&](int32_t id) {
        EXPECT_EQ(engine.call_sync_on(handle, AUDIO_ENDED, Request().i32(id)), HostBytes { 0 });
    });

    // The UI's side of the ports: events handed on in order, the log read.
    std::string gameLog;
    size_t handled = 0;
    QElapsedTimer clock;
    std::optional<int64_t> playedAt; // when the play event was handed on
    std::optional<int64_t> endedAt;
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [&] {
        std::vector<HostBytes> messages = PostRecorder::instance().messages(port);
        for (; handled < messages.size(); ++handled) {
            Reply event(messages[handled]);
            if (event.u8() != 0)
                continue; // the stream's close
            int32_t id = event.i32();
            int kind = event.u8();
            int32_t value = event.i32();
            std::optional<QByteArray> data = event.optional([&] {
                HostBytes bytes = event.bytes();
                return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
            });
            if (kind == int(AudioEventKind::play) && !playedAt)
                playedAt = clock.elapsed();
            output.onAudioEvent(id, kind, value, std::move(data));
        }
        Reply taken(engine.call_sync_on(handle, TAKE_LOG, {}));
        if (taken.u8() == 0)
            gameLog += taken.text();
        if (!endedAt && gameLog.find("endOfMedia\n") != std::string::npos)
            endedAt = clock.elapsed();
    });
    clock.start();
    pump.start(5);
    (void)QTest::qWaitFor([&] { return endedAt.has_value(); }, 15000); // checked below
    pump.stop();

    ASSERT_NE(gameLog.find("playing\n"), std::string::npos) << gameLog;
    ASSERT_TRUE(playedAt) << "no play event came";
    ASSERT_TRUE(endedAt) << "the game never heard its sound end; log:\n" << gameLog;
    int64_t took = *endedAt - *playedAt;
    // About twice the sound. Qt's FFmpeg back end reports the end once the
    // file is decoded, a little before the output has played it all, so
    // each play may seem a little shorter; three quarters of the two plays
    // shows that the second play happened.
    if (expected == "device")
        EXPECT_GE(took, PLAYS * SOUND_MS * 3 / 4) << "ended too early";
    else
        EXPECT_GE(took, PLAYS * SOUND_MS) << "the silent end comes after the estimated length";
    EXPECT_LT(took, PLAYS * SOUND_MS + 3000) << "ended far too late";
    int silentLines = int(log.lines().filter("không có plugin phát tiếng").size());
    if (expected == "device") {
        EXPECT_FALSE(gameAudioSilent());
        EXPECT_EQ(silentLines, 0);
    } else {
        EXPECT_TRUE(gameAudioSilent());
        EXPECT_EQ(silentLines, 1);
    }
    EXPECT_EQ(log.lines().filter("Âm thanh game lỗi").size(), 0) << log.lines().join("\n").toStdString();

    testing::awaitDone(output.disposeAudio());
    EXPECT_EQ(engine.call_async_on(handle, STOP, {}), HostBytes { 0 });
    engine.release(handle);
    // The session's audio thread ends after the session and closes the
    // stream; the process may not end while that thread still posts.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        std::vector<HostBytes> messages = PostRecorder::instance().messages(port);
        return !messages.empty() && messages.back() == HostBytes { 2 };
    }, 5000));
}

TEST(GameSoundPlayback, AFileTheBackEndCannotPlayStillEndsEachPlay)
{
    if (qgetenv("ZRV_EXPECT_SOUND") != "device")
        GTEST_SKIP() << "needs a sound server (with_sound_server.sh null-sink)";
    QTemporaryDir dir;
    QString path = dir.filePath("broken.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + QByteArray(4000, '\x5A'));
    file.close();

    std::unique_ptr<SoundPlayer> player = qtSoundPlayers()->create("zrv-1-test");
    int ends = 0;
    player->onCompleted([&] { ++ends; });
    player->setSource(path);
    player->resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 10000)) << "no end for the first play";
    player->resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends == 2; }, 10000)) << "no end for the second play";
    EXPECT_TRUE(player->completed());
}

} // namespace
} // namespace zrv::app
