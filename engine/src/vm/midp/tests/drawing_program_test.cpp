// midp drawing program: a Java program compiled as games are (ecj, CLDC 1.1)
// draws through the Graphics natives from bytecode, as the class library's
// own classes will call them, and flushes its picture;
// its console and the machine's screen buffer are compared with what the
// drawing rules give, worked out by hand.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/files.h"
#include "vm/midp/tests/program_runner.h"
#include "vm/mod.h"

namespace zrv {
namespace {

TEST(DrawingProgram, DrawsFromBytecodeAndFlushesThePicture)
{
    // The probe lives in the library's package, which a game's class path
    // may not add to: it joins the system sources, as the library's own
    // classes do.
    ClassPath class_path;
    class_path.system.push_back(Source::files(test::read_dir(ZRV_BINARY_DIR "/engine/src/vm/midp/tests/draw-classes")));
    auto vm = Vm::create(std::move(class_path));
    ASSERT_TRUE(vm) << vm.error().text();
    auto started = (*vm)->start_main("javax.microedition.lcdui.DrawProbe", {});
    ASSERT_TRUE(started) << started.error().text();
    auto finished = (*vm)->run_to_completion(std::chrono::seconds(60));
    std::string console = (*vm)->take_console();
    ASSERT_TRUE(finished) << finished.error().text() << "\n" << console;
    EXPECT_EQ(console,
        "transform 8: transform\n"
        "region 1,1,2,2: region outside image\n"
        "null image: null\n"
        "flushed\n");

    constexpr std::uint32_t W = 0xFFFFFFFF, R = 0xFFFF0000;
    constexpr std::uint32_t A = 0xFF0000AA, B = 0xFF0000BB, C = 0xFF0000CC, D = 0xFF0000DD, E = 0xFF0000EE,
                            F = 0xFF0000FF;
    const std::vector<std::uint32_t> expected = {
        W, W, W, A, B, W, W, W,  // drawImage at columns 3-4
        W, R, R, C, D, W, W, W,
        W, R, R, E, F, W, W, W,
        W, R, R, W, W, W, W, W,
        W, W, W, W, W, E, C, A,  // drawRegion ROT90: rows "ECA/FDB" at the bottom-right
        W, W, W, W, W, F, D, B,
    };
    const MidpState& m = (*vm)->midp;
    EXPECT_EQ(m.screen_serial, 1u);
    EXPECT_EQ(m.picture_width, 8u);
    EXPECT_EQ(m.picture_height, 6u);
    EXPECT_EQ(m.screen, expected);
}

// The public drawing classes as a game sees them: every line of
// expected/<program>.txt was checked by hand against the classes' rules.
struct RulesCase {
    const char* program;
};

constexpr RulesCase RULES_CASES[] = {
    { "GraphicsRules" }, // colours, clips, outlines, anchors, image factories and their errors, metrics, keys
    { "GameRules" },     // tiles, layer order and view window, frames, transforms, the collision table, Nokia
};

TEST(DrawingProgram, PublicDrawingClassesFollowTheirRules)
{
    for (const RulesCase& c : RULES_CASES) {
        SCOPED_TRACE(c.program);
        std::string console = test::run_program(ZRV_BINARY_DIR "/engine/src/vm/midp/tests/lcdui-classes", std::nullopt,
            c.program);
        EXPECT_EQ(console,
            test::read_text(std::string(ZRV_SOURCE_DIR "/engine/src/vm/midp/tests/expected/") + c.program + ".txt"));
    }
}

} // namespace
} // namespace zrv
