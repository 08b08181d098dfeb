// midp audio players: a Java program compiled as games are (ecj, CLDC 1.1)
// drives javax.microedition.media on the VM; the events its listeners hear
// are compared with expected/Players.txt, written by hand from the player
// rules, and the commands it queued with the list below.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <variant>

#include "tests/support/files.h"
#include "vm/midp/audio_natives.h"
#include "vm/mod.h"
#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

const std::string CLASSES = ZRV_BINARY_DIR "/engine/src/vm/midp/tests/audio-classes";
const std::string EXPECTED = ZRV_SOURCE_DIR "/engine/src/vm/midp/tests/expected/";

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The console without the frames of printed stack traces, which name lines
// of the library's sources.
std::string without_trace_frames(const std::string& console)
{
    std::istringstream in(console);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("\tat "))
            out += line + "\n";
    return out;
}

// One line per command, the way the expectations below are written.
std::string describe(const AudioCmd& command)
{
    std::ostringstream out;
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, AudioCmd::Open>)
                out << "open " << c.player << " kind " << int(c.kind) << " bytes " << c.data.size();
            else if constexpr (std::is_same_v<C, AudioCmd::Start>)
                out << "start " << c.player << " loops " << c.loops;
            else if constexpr (std::is_same_v<C, AudioCmd::Stop>)
                out << "stop " << c.player;
            else if constexpr (std::is_same_v<C, AudioCmd::Close>)
                out << "close " << c.player;
            else if constexpr (std::is_same_v<C, AudioCmd::Volume>)
                out << "volume " << c.player << " " << int(c.level);
            else if constexpr (std::is_same_v<C, AudioCmd::Seek>)
                out << "seek " << c.player << " " << c.position_ms;
            else
                out << "tone " << c.note << " " << c.duration_ms << " ms volume " << c.volume;
        },
        command.value);
    return out.str();
}

TEST(AudioPlayers, StatesEventsAndQueuedCommandsFollowThePlayerRules)
{
    ClassPath class_path;
    class_path.add_files(test::read_dir(CLASSES));
    auto vm = Vm::create(std::move(class_path));
    ASSERT_TRUE(vm) << vm.error().text();
    auto started = (*vm)->start_main("Players", {});
    ASSERT_TRUE(started) << started.error().text();
    auto finished = (*vm)->run_to_completion(std::chrono::seconds(60));
    std::string console = (*vm)->take_console();
    ASSERT_TRUE(finished) << finished.error().text() << "\nconsole:\n" << console;
    EXPECT_EQ(without_trace_frames(console), read_text(EXPECTED + "Players.txt"));

    std::vector<std::string> commands;
    for (const AudioCmd& command : midp::take_audio((*vm)->midp))
        commands.push_back(describe(command));
    const std::vector<std::string> expected = {
        // The MIDI player: its level, set before it had an id, follows the Open.
        "open 1 kind 0 bytes 14",
        "volume 1 30",
        "start 1 loops -1",
        "seek 1 3000",
        "stop 1",
        "start 1 loops -1",
        "seek 1 0",
        "volume 1 0",
        "close 1",
        // The AMR player took no id until its start gave it the silence.
        "open 2 kind 1 bytes 12",
        "start 2 loops 1",
        "stop 2",
        "start 2 loops 1",
        // The tone device sounds from its sequence.
        "open 3 kind 2 bytes 4",
        "start 3 loops 1",
        "stop 3",
        // The bare MIDI device has only the silence to play.
        "open 4 kind 1 bytes 12",
        "start 4 loops 1",
        "close 4",
        "open 5 kind 0 bytes 14",
        "start 5 loops 1",
        "tone 60 100 ms volume 100",
    };
    EXPECT_EQ(commands, expected);
    EXPECT_TRUE(midp::take_audio((*vm)->midp).empty());
}

struct NativeCall {
    std::unique_ptr<Vm> vm = test::make_vm();
    std::vector<Frame> frames;

    NResult call(const std::string& key, std::vector<Value> args)
    {
        Ctx ctx { frames, 0 };
        return vm->natives.at(key)(*vm, ctx, args);
    }
    std::int32_t open(std::vector<std::uint8_t> bytes, std::optional<std::string> type)
    {
        ObjId data = vm->new_byte_array(bytes);
        ObjId text = type ? vm->new_string(*type) : NULL_OBJ;
        return call("zrv/vm/Midp.audioOpen([BLjava/lang/String;)I", { Value::of_ref(data), Value::of_ref(text) })
            .value.as_int();
    }
    void cmd(std::int32_t id, std::int32_t op, std::int32_t value)
    {
        NResult done = call("zrv/vm/Midp.audioCmd(III)V", { Value::of_int(id), Value::of_int(op), Value::of_int(value) });
        EXPECT_EQ(done.kind, NResult::Kind::Return);
    }
    std::vector<std::string> taken()
    {
        std::vector<std::string> out;
        for (const AudioCmd& command : midp::take_audio(vm->midp))
            out.push_back(describe(command));
        return out;
    }
};

TEST(AudioNatives, IdsAreNeverZeroAndCommandValuesAreKeptInRange)
{
    NativeCall m;
    EXPECT_EQ(m.open({ 1, 2 }, "audio/midi"), 0); // no kind: no id, nothing queued
    EXPECT_EQ(m.call("zrv/vm/Midp.audioOpen([BLjava/lang/String;)I", { Value::of_ref(NULL_OBJ), Value::of_ref(NULL_OBJ) })
                  .value.as_int(),
        0);
    EXPECT_EQ(m.open({ 0xFF, 0xFB, 0x90, 0x64 }, std::nullopt), 1);
    EXPECT_EQ(m.open({ 7 }, "AUDIO/X-TONE-SEQ"), 2);
    m.cmd(0, 1, 5);   // id 0: nothing
    m.cmd(-3, 2, 0);  // negative id: nothing
    m.cmd(1, 6, 0);   // unknown op: nothing
    m.cmd(1, 1, 0);   // a loop count of 0 plays once
    m.cmd(1, 4, 250); // volume clamped
    m.cmd(1, 4, -9);
    m.cmd(1, 5, -40); // seek clamped
    EXPECT_EQ(m.call("zrv/vm/Midp.audioTone(III)V", { Value::of_int(-5), Value::of_int(0), Value::of_int(900) }).kind,
        NResult::Kind::Return);
    EXPECT_EQ(m.taken(), (std::vector<std::string> { "open 1 kind 3 bytes 4", "open 2 kind 2 bytes 1",
                             "start 1 loops 1", "volume 1 100", "volume 1 0", "seek 1 0", "tone -5 0 ms volume 900" }));

    // After the largest id the count wraps through the negative ids and skips 0.
    m.vm->midp.last_player_id = 2147483647;
    EXPECT_EQ(m.open({ 'I', 'D', '3' }, ""), -2147483647 - 1);
    m.vm->midp.last_player_id = -1;
    EXPECT_EQ(m.open({ 'I', 'D', '3' }, ""), 1);
}

} // namespace
} // namespace zrv
