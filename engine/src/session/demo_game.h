// session/demo_game: the built-in demo game.
//
// DemoGame needs no virtual machine and no .jar; the engine API runs it when a
// session is started without a .jar path. It exercises the whole session road
// (input, pacing, rendering, frame delivery, resizing): a square steered by keys
// or the pointer, a bouncing box, a scrolling road, one mark per typed
// character (at most 20) and two soft-key indicators. Session thread only.
#pragma once

#include "session/session.h"

#include <cstdint>
#include <set>

namespace zrv {

class DemoGame final : public Game {
public:
    DemoGame(std::uint32_t width, std::uint32_t height);

    void handle(const InputEvent& event) override;
    void update(Duration elapsed) override;
    void render(FrameBuffer& frame) override;
    bool frame_changed() override { return true; }
    std::optional<Instant> next_wake() override { return std::nullopt; }
    bool finished() override { return false; }
    std::string take_log() override { return {}; }
    std::optional<UiChange> take_ui() override { return std::nullopt; }
    std::vector<AudioCmd> take_audio() override { return {}; }
    std::uint32_t running_slots() override { return 0; }
    void set_sleeping(bool) override {}
    void shutdown(Duration) override {}
    std::optional<std::string> failure() override { return std::nullopt; }

private:
    void set_size(std::uint32_t width, std::uint32_t height);
    bool held(std::int32_t code) const { return m_held_keys.contains(code); }

    std::set<std::int32_t> m_held_keys;
    std::uint32_t m_width;        // the requested frame size
    std::uint32_t m_height;
    std::uint64_t m_typed_count = 0;
    std::uint32_t m_scene_width;  // max(width, 32): the size the scene is laid out for
    std::uint32_t m_scene_height; // max(height, 48)
    float m_square_x;             // top-left corner of the 14 x 14 square
    float m_square_y;
    float m_box_x = 0.0f;
    float m_box_direction = 1.0f;
    float m_flash = 0.0f;         // 0 to 1, the square's highlight after select
    float m_time = 0.0f;          // game seconds
    bool m_target_active = false; // where the pointer sent the square
    float m_target_x = 0.0f;
    float m_target_y = 0.0f;
};

} // namespace zrv
