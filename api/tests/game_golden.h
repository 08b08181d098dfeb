// game_golden: the frames and logs of games played through the API,
// compared with golden PNGs in tests/golden/<area>/ and transcripts in
// api/tests/midlets/expected/. ZRV_UPDATE_GOLDEN=1 rewrites both instead.
#pragma once

#include "game_host.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "session/tests/png_io.h"

namespace zrv::api::test {

inline std::string test_jar(const std::string& name)
{
    return std::string(ZRV_BINARY_DIR) + "/api/tests/midlets/" + name + ".jar";
}

inline bool updating_goldens() { return std::getenv("ZRV_UPDATE_GOLDEN") != nullptr; }

// RGBA bytes as the engine hands them over, back to ARGB pixels.
inline FrameBuffer argb_frame(const HostFrame& f)
{
    FrameBuffer out(f.width, f.height);
    for (size_t i = 0; i < out.pixels().size(); ++i) {
        const uint8_t* p = &f.rgba[i * 4];
        out.pixels()[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return out;
}

inline std::string golden_path(const std::string& name, const std::string& area = "canvas")
{
    return std::string(ZRV_SOURCE_DIR) + "/tests/golden/" + area + "/" + name + ".png";
}

// Waits for the newest frame to become the golden one (the game may still
// be on its way there), then compares; a game that settles elsewhere fails
// with the actual frame and a diff written into the build tree.
inline void expect_frame(GameHost& game, const std::string& name, const std::string& area = "canvas")
{
    using namespace std::chrono_literals;
    if (updating_goldens()) {
        std::this_thread::sleep_for(500ms);
    } else if (std::optional<FrameBuffer> golden = testing::read_png(golden_path(name, area))) {
        game.frame_when([&](const HostFrame& f) {
            return f.width == golden->width() && f.height == golden->height()
                && std::equal(golden->pixels().begin(), golden->pixels().end(), argb_frame(f).pixels().begin());
        });
    }
    EXPECT_EQ(testing::compare_with_golden(argb_frame(game.frame()), golden_path(name, area), area, name), "");
}

inline void expect_transcript(const std::string& log, const std::string& name)
{
    std::string path = std::string(ZRV_SOURCE_DIR) + "/api/tests/midlets/expected/" + name + ".txt";
    if (updating_goldens()) {
        std::ofstream(path, std::ios::binary) << log;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(log, expected.str()) << "transcript of " << name;
}

} // namespace zrv::api::test
