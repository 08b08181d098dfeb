// session: one running game on its own paced thread.
//
// A Session owns one thread, "j2me-session" (8 MiB stack), that builds the game
// through a factory and then runs a frame-paced loop: queued input goes to the
// game, the game advances, its console text, audio commands and published
// high-level screen are collected, a frame is rendered when one is due and
// handed to the frame callback, and the thread sleeps until the game's next
// wake time or the next frame tick. Everything the game does (a whole virtual
// machine included) runs on that thread; the Game object never sees another.
//
// Every Session member function may be called from any thread. The handle and
// the thread meet only in a shared block guarded by six locks (frame callback,
// audio callback, done, status, input, ui) and four atomic flags; the session
// code never holds two of those locks at once. A failure inside the game ends
// that game only: it becomes the status error text, never an exception out of
// the thread.
#pragma once

#include "common/instant.h"
#include "device/audio_cmd.h"
#include "frame/frame.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zrv {


// A game screen side is kept within these bounds before any buffer is made, so
// a stored or requested size cannot exhaust memory.
inline constexpr std::uint32_t SCREEN_SIDE_MIN = 16;
inline constexpr std::uint32_t SCREEN_SIDE_MAX = 8192;
std::uint32_t clamp_screen_side(std::uint32_t side);

// One input event queued by Session::send, handed to Game::handle in order.
struct InputEvent {
    struct KeyDown {
        std::int32_t code; // J2ME key code: -1 up ... -8 clear, digits 48-57, '*' 42, '#' 35
    };
    struct KeyUp {
        std::int32_t code;
    };
    struct Pointer {
        static constexpr std::uint8_t DOWN = 0;
        static constexpr std::uint8_t MOVE = 1;
        static constexpr std::uint8_t UP = 2;
        std::uint8_t kind;
        std::int32_t x; // game-screen pixels
        std::int32_t y;
    };
    struct Char {
        char32_t ch; // one Unicode scalar value
    };
    struct UiAction {
        std::optional<std::string> text;
        std::int32_t a; // the host-screen action kind
        std::int32_t b;
        std::int32_t c;
    };
    struct AudioEnded {
        std::int32_t player;
    };
    struct Resize {
        std::uint32_t width; // the session clamps both sides before the game sees them
        std::uint32_t height;
    };

    using Variant = std::variant<KeyDown, KeyUp, Pointer, Char, UiAction, AudioEnded, Resize>;
    Variant value;

    template<typename T>
        requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, InputEvent>)
    InputEvent(T&& alternative) : value(std::forward<T>(alternative))
    {
    }
};

// An image published with a high-level screen: id above 0, PNG bytes.
struct UiImage {
    std::int32_t id;
    std::vector<std::uint8_t> png;
};

// What Game::take_ui reports when the published high-level screen changed.
struct UiChange {
    std::optional<std::string> screen_text; // the HostScreenJson text, none when no screen is published
    std::vector<UiImage> images;            // published since the previous report
};

// A runnable game. Owned and called by the session thread alone, in any order
// the loop needs; a call may throw, which ends the game (see Session).
class Game {
public:
    virtual ~Game() = default;
    virtual void handle(const InputEvent& event) = 0;
    // Time since the previous cycle's update, time spent paused excluded.
    virtual void update(Duration elapsed) = 0;
    // Draws the current picture; the game may resize the buffer.
    virtual void render(FrameBuffer& frame) = 0;
    // A picture newer than the last rendered one exists.
    virtual bool frame_changed() = 0;
    // When the game wants its next cycle; none means at the next frame tick.
    virtual std::optional<Instant> next_wake() = 0;
    virtual bool finished() = 0;
    // Console text produced since the previous call, "" when none.
    virtual std::string take_log() = 0;
    // Present only when the published high-level screen changed since the previous call.
    virtual std::optional<UiChange> take_ui() = 0;
    virtual std::vector<AudioCmd> take_audio() = 0;
    virtual std::uint32_t running_slots() = 0;
    // The session became hidden (true) or visible again (false).
    virtual void set_sleeping(bool sleeping) = 0;
    // Ends the game in an orderly way within the limit.
    virtual void shutdown(Duration limit) = 0;
    // The failure text once the game failed to start or run.
    virtual std::optional<std::string> failure() = 0;
};

// An owned object or an error text.
template<typename T>
using OwnedOrError = std::variant<std::unique_ptr<T>, std::string>;

// Called once, on the session thread, with the session's (clamped) screen size.
using GameFactory = std::function<OwnedOrError<Game>(std::uint32_t width, std::uint32_t height)>;

// The seam through which frames leave the session: called on the session thread
// with each rendered frame, inside the session's frame-callback lock, borrowing
// the buffer read-only for the call. It may take locks of its own (the engine
// API's latest-frame slot), always after the frame-callback lock; it must not
// call set_on_frame of the same session.
using FrameCallback = std::function<void(const FrameBuffer& frame)>;
// Called on the session thread with each non-empty batch, inside the audio-callback lock.
using AudioCallback = std::function<void(std::vector<AudioCmd> batch)>;

struct SessionStatus {
    std::string typed;                // the last 40 characters received as Char events
    std::string log;                  // the game's console text, its last 8192 bytes once past 16384
    std::optional<std::string> error; // the failure text
    std::optional<std::int32_t> last_key;
    std::uint64_t frames = 0;         // frames rendered, delivered or not
    float fps = 0.0f;                 // measured over windows of at least one second
    bool visible = true;
    bool running = true;
    bool finished = false;
};

// The published high-level screen, as the engine API reads it.
struct UiShared {
    // Images kept for the host at most: past it, those that the screens
    // have not named for the longest time are dropped, never one the current
    // screen names. A game that makes a fresh image for every change of a
    // screen would otherwise fill the process's memory.
    static constexpr std::size_t IMAGE_BYTES_MAX = 16u << 20;

    std::optional<std::string> screen_text;
    std::map<std::int32_t, std::vector<std::uint8_t>> images; // a later image replaces one of its id
    std::uint32_t running_slots = 0;
    std::uint32_t version = 0; // +1 per change, 4294967295 wraps to 1, never 0 again

    // Takes over one change of the game's published screen as a new version.
    void publish(UiChange change);

private:
    std::map<std::int32_t, std::uint64_t> m_last_named; // image id to the publication that last named it
    std::uint64_t m_publications = 0;
    std::size_t m_image_bytes = 0;
};

class Session {
public:
    struct Shared;

    // Clamps fps to 1..120 and both screen sides to SCREEN_SIDE_MIN..MAX,
    // starts the session thread and returns at once; the factory runs on the
    // new thread. The only error is the text "spawn session thread".
    [[nodiscard]] static OwnedOrError<Session> start_with(GameFactory factory, std::uint32_t width, std::uint32_t height,
                                                          std::uint32_t fps);

    // Performs stop().
    ~Session() noexcept;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Queues the event (unbounded, first in first out) and wakes the thread.
    void send(InputEvent event);
    void set_paused(bool paused);
    // Also sets the status field visible.
    void set_visible(bool visible);
    // Replaces the frame callback (an empty function clears it), destroying the
    // previous one under the lock, and asks for a redraw so that a new consumer
    // gets a frame in the next visible cycle even from a still game.
    void set_on_frame(FrameCallback callback);
    void on_audio(AudioCallback callback);

    SessionStatus status() const;
    // Moves the status log out, leaving it empty.
    std::string take_log();
    // None when known_version is the current version; otherwise the version and
    // the screen text ("" when no screen is published).
    std::optional<std::pair<std::uint32_t, std::string>> ui_screen(std::uint32_t known_version) const;
    std::optional<std::vector<std::uint8_t>> ui_image(std::int32_t id) const;
    std::uint32_t running_slots() const;

    // Tells the thread to end and waits at most 3 s for it: joined when it
    // finished, left to finish on its own otherwise. The status then reports
    // running false. Harmless to call again. Does not clear the callbacks.
    void stop();

private:
    explicit Session(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    std::mutex m_thread_lock;
    std::optional<pthread_t> m_thread; // taken out once by stop()
};

} // namespace zrv
