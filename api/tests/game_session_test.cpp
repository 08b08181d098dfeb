// Game sessions in-process: the game a start makes, the audio road, the
// engine-wide flags set through the process dispatcher.
#include "api/audio_channel.h"
#include "api/emulator.h"
#include "api/game_session.h"
#include "device/device.h"
#include "session/demo_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace zrv::api {
namespace {

using namespace std::chrono_literals;

// Folds both outcomes of make_game into one string: the error text if there is one, otherwise the
// marker "(a game)". A path that loads by mistake then fails the comparison with a readable value.
std::string game_error(const std::string& jar_path)
{
    OwnedOrError<Game> made = make_game(jar_path, "", 64, 64);
    if (auto* error = std::get_if<std::string>(&made))
        return *error;
    return "(a game)";
}

TEST(MakeGame, EmptyPathIsTheDemoAndAnUnreadableFileGivesTheSystemsText)
{
    OwnedOrError<Game> demo = make_game("", "", 64, 64);
    // The assertion guards the std::get below, which would throw on the error alternative. The
    // dynamic_cast then gives null for any game other than the demo.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Game>>(demo));
    EXPECT_NE(dynamic_cast<DemoGame*>(std::get<std::unique_ptr<Game>>(demo).get()), nullptr);

    // The process id keeps test runs going on side by side out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("zrv-make-game-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string unreadable = (dir / "locked.jar").string();
    std::ofstream(unreadable) << "PK";
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    bool root = ::geteuid() == 0; // root reads it anyway

    EXPECT_EQ(game_error((dir / "missing.jar").string()), "Không Đọc Được File Jar: No such file or directory");
    EXPECT_EQ(game_error(dir.string()), "Không Đọc Được File Jar: Is a directory");
    if (!root) {
        EXPECT_EQ(game_error(unreadable), "Không Đọc Được File Jar: Permission denied");
    }
    // The file without permissions does not hinder this: removing a file needs write permission on
    // its directory, not on the file itself.
    std::filesystem::remove_all(dir);
}

TEST(GameSession, StartsWithAnEmptySlotAndHandsItsAudioEndOutOnce)
{
    std::unique_ptr<GameSession> session = GameSession::start("", "", 20, 20, 60);
    ASSERT_NE(session, nullptr);
    // Frames only reach the slot once a frame stream asks for them.
    std::this_thread::sleep_for(50ms);
    std::vector<std::uint8_t> buffer(20 * 20 * 4);
    EXPECT_EQ(GameSession_copy_frame(*session, reinterpret_cast<std::uintptr_t>(buffer.data()), 1u << 20),
        (FrameMeta { 0, 0 }));
    // Frames were counted during the sleep, so the 0 x 0 answer above means an unfilled slot and
    // not a session that never ran.
    EXPECT_GT(GameSession_stats(*session).frames, 0u);

    // The first call hands the receiving end over; from then on the session has none left and
    // answers nullopt.
    EXPECT_TRUE(session->take_audio_commands().has_value());
    EXPECT_FALSE(session->take_audio_commands().has_value());

    GameSession_stop(*session);
    GameSession_stop(*session); // finds nothing left to wait for
    EXPECT_FALSE(GameSession_stats(*session).running);
    session->close();
}

TEST(AudioChannel, KeepsOrderAndEndsWithEitherSide)
{
    {
        // Commands 1 to 3 are queued before the consumer exists, so they test buffering and order.
        // Command 4 is sent after a pause, when the consumer has most likely drained the queue and
        // is waiting in receive.
        auto [sender, receiver] = make_audio_channel();
        for (std::int32_t player = 1; player <= 3; ++player)
            EXPECT_TRUE(sender.send(AudioCmd { AudioCmd::Start { player, 1 } }));
        // A named reference: C++20 lets a lambda capture a structured
        // binding, but clang before 16 refuses it.
        std::thread consumer([&from = receiver] {
            for (std::int32_t player = 1; player <= 4; ++player) {
                std::optional<AudioCmd> command = from.receive();
                ASSERT_TRUE(command);
                EXPECT_EQ(std::get<AudioCmd::Start>(command->value).player, player);
            }
            EXPECT_FALSE(from.receive()) << "the sender is gone and nothing is left";
        });
        std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(sender.send(AudioCmd { AudioCmd::Start { 4, 1 } }));
        { AudioSender gone = std::move(sender); }
        // Moving the sender into a scoped local destroyed it, which is what ends the consumer's
        // last receive. The join must come before the receiver leaves its scope, because the
        // thread uses it by reference.
        consumer.join();
    }
    {
        auto [sender, receiver] = make_audio_channel();
        { AudioReceiver gone = std::move(receiver); }
        // With the receiver gone, send reports failure by its result instead of queueing for
        // nobody.
        EXPECT_FALSE(sender.send(AudioCmd { AudioCmd::Stop { 1 } }));
    }
}

// The engine-wide functions through the process dispatcher, as the exported
// entries call them.
Bytes call(int32_t id, const Bytes& request)
{
    // Answers the raw reply bytes. A success with nothing to return is the single byte 0, which
    // the tests below compare against.
    return process_dispatcher().call_sync(id, request.data(), int32_t(request.size()), int32_t(request.size()));
}

TEST(EngineWideFunctions, DarkFlagAdvancesTheGenerationOnlyOnChange)
{
    // The flag belongs to the whole process, so it is put in a known state before the generation
    // is read. From there 0 to 1 adds one, 2 is still true and adds nothing, and back to 0 makes
    // it two.
    call(20, { 0 });
    std::uint64_t before = device::ui_generation();
    EXPECT_EQ(call(20, { 1 }), Bytes { 0 });
    EXPECT_EQ(call(20, { 2 }), Bytes { 0 }); // any non-zero byte is true
    EXPECT_TRUE(device::ui_dark());
    EXPECT_EQ(device::ui_generation(), before + 1);
    EXPECT_EQ(call(20, { 0 }), Bytes { 0 });
    EXPECT_EQ(device::ui_generation(), before + 2);
}

TEST(EngineWideFunctions, DeviceInfoAndHostDrawingBecomeProperties)
{
    // The three texts are written back to back in the order the function reads them. Surrounding
    // white space is dropped on the way in: " id-7 \n" becomes "id-7" and "  14.5" becomes "14.5".
    Writer w;
    for (const char* text : { " id-7 \n", "", "  14.5" })
        Wire<std::string>::write(w, text);
    EXPECT_EQ(call(19, w.take()), Bytes { 0 });
    EXPECT_EQ(call(24, { 1 }), Bytes { 0 });
    // The whole list is compared, so an extra property or a changed order fails too.
    EXPECT_EQ(device::properties(),
        (std::vector<device::Property> { { "zrv.device.id", "id-7" }, { "os.name", "Mac OS X" },
            { "os.version", "14.5" }, { "zrv.ui.native", "1" } }));
    // Switching it off again also keeps the process-wide flag from leaking into later tests.
    EXPECT_EQ(call(24, { 0 }), Bytes { 0 });
    EXPECT_FALSE(device::ui_native());
}

} // namespace
} // namespace zrv::api
