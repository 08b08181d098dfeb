// midlet/midlet_game: the game of a .jar, a MIDlet running in its own virtual machine.
//
// MidletGame builds the machine over the built-in class library and the
// game's archive, starts the MIDlet through the class library's launcher,
// and then, cycle by cycle, turns session input into host events, runs the
// machine in slices of at most 14 ms, and hands on the flushed screen, the
// console text, the published high-level screens and the audio commands. It
// also makes the repaint ticks of a hidden game, key repeats, and the event
// that tells the game's screens the host's look changed.
//
// Thread: the session thread only, like every Game.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/session.h"

namespace zrv {

class Vm;

class MidletGame final : public Game {
public:
    // The game, or one of the texts "Không Đọc Được File Jar: ...",
    // "File Jar Không Ghi Lớp MIDlet", "Không Tạo Được Máy Ảo: ..." and
    // "Không Mở Được Game: ...".
    static OwnedOrError<Game> create(std::vector<std::uint8_t> jar, std::uint32_t width, std::uint32_t height,
        std::optional<std::string> data_folder);

    ~MidletGame() override;

    void handle(const InputEvent& event) override;
    void update(Duration elapsed) override;
    void render(FrameBuffer& frame) override;
    bool frame_changed() override;
    std::optional<Instant> next_wake() override;
    bool finished() override;
    std::string take_log() override;
    std::optional<UiChange> take_ui() override;
    std::vector<AudioCmd> take_audio() override;
    std::uint32_t running_slots() override;
    void set_sleeping(bool sleeping) override;
    void shutdown(Duration limit) override;
    std::optional<std::string> failure() override;

private:
    struct HeldKey {
        std::int32_t code;
        Instant next_repeat;
    };

    explicit MidletGame(std::unique_ptr<Vm> vm);
    void post_repaint();
    // Runs slices until the machine has nothing to do or the slice time is
    // used up; answers when the machine wants to run next.
    std::optional<Instant> run_machine(Instant now);

    std::unique_ptr<Vm> m_vm;
    bool m_rendered_once = false;
    std::uint64_t m_last_serial = 0;
    std::vector<HeldKey> m_held_keys; // in press order
    Instant m_next_wake;
    std::optional<Instant> m_paint_tick;
    std::uint64_t m_ui_generation_seen = 0;
};

} // namespace zrv
