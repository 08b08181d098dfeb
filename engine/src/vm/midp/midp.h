// vm/midp/midp: what every Vm holds for the MIDP device services.
//
// MidpState is the MIDP part of a Vm, created empty and owned by it. The VM
// itself touches only a few fields: it clears a retired thread from the
// event waiter and the connecting threads, and the collector treats the
// MIDlet object of every slot_objects entry as a root. The device services
// (vm/midp/) own the meaning of everything else; the session side reaches
// it through the Vm operations declared in vm/mod.h.
//
// Thread: the owning Vm's host thread only; no locks.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vm/midp/net.h"
#include "vm/midp/storage.h"
#include "vm/native.h"
#include "vm/thread.h"
#include "vm/value.h"

namespace zrv {

namespace midp {

// Instance field slots of the class library's Graphics that the drawing
// fast paths read: the surface, the translation and the clip.
struct GraphicsSlots {
    std::size_t pixels = 0, width = 0, tx = 0, ty = 0, cx = 0, cy = 0, cw = 0, ch = 0;
    std::uint32_t graphics_class = 0;
};

// What fillRect reads, resolved by name on the first call of a machine.
struct FillRectSlots {
    bool resolved = false;
    GraphicsSlots graphics;
    std::size_t color = 0;
};

// What drawImage and drawRegion read, resolved once: the Graphics slots and
// the Image's pixels, width and height.
struct GfxSlots {
    bool resolved = false;
    GraphicsSlots graphics;
    std::size_t image_pixels = 0, image_width = 0, image_height = 0;
    std::uint32_t image_class = 0;
};

struct AudioQueue; // the game's audio commands (vm/midp/audio_natives.h)
} // namespace midp

// One entry of the host event queue; the kinds are the constants of
// zrv/vm/Events. Fields a kind does not use are 0.
struct HostEvent {
    enum Kind : std::int32_t {
        KEY_PRESSED = 1,
        KEY_RELEASED = 2,
        KEY_REPEATED = 3,
        POINTER_PRESSED = 4,
        POINTER_DRAGGED = 5,
        POINTER_RELEASED = 6,
        SHOW = 7,
        HIDE = 8,
        REPAINT = 9,
        SERIAL = 10,
        COMMAND = 11,
        SIZE_CHANGED = 12,
        THEME = 13,
        UI_ACTION = 14,
        AUDIO_END = 16,
    };
    std::int32_t kind = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;

    bool operator==(const HostEvent&) const = default;
};

// The kind of the Displayable that became current, as screenChanged reports it.
enum class ScreenKind : std::uint8_t { Canvas = 0, Form = 1, TextBox = 2, Alert = 3, Other = 4 };

// A host-screen action still in the event queue, in queue order with the
// kind-14 events. Its text belongs to it alone: a text must never reach an
// action other than the one the host sent it with.
struct QueuedUiAction {
    std::optional<std::string> text;
    bool stale = false; // the screen it was aimed at is no longer current
};

struct MidpState {
    // --- Host events (midp/events.cpp) ---
    std::deque<HostEvent> events;
    // A kind-9 event is in `events` and has not been taken.
    bool repaint_pending = false;
    // The Java thread waiting in WaitingHost for the next host event.
    std::optional<ThreadIndex> event_waiter;
    // The current game-screen size, 16..8192 once the MIDlet has started.
    std::uint32_t screen_width = 0;
    std::uint32_t screen_height = 0;
    // The session is hidden.
    bool sleeping = false;
    // The MIDlet called notifyDestroyed.
    bool destroyed = false;
    // The first text the class library reported with startFailed.
    std::optional<std::string> start_failure;
    // Attributes of the MIDlet suite, filled when the MIDlet is started.
    std::map<std::string, std::string> app_properties;

    // --- Host-drawn high-level screens (midp/host_screen.cpp) ---
    std::optional<std::string> screen_json; // the HostScreenJson kept; none when withdrawn
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> pending_images; // since the last take
    bool ui_changed = false;
    std::deque<QueuedUiAction> ui_actions; // one per kind-14 event still queued
    std::optional<std::string> ui_action_text; // the text of the action being dispatched
    ScreenKind screen_kind = ScreenKind::Canvas; // meaningful once screen_title is set
    std::optional<std::string> screen_title;

    // --- Sockets (midp/net.cpp) ---
    // Thread index to the socket index whose connect that thread waits for.
    std::unordered_map<ThreadIndex, std::uint32_t> connecting;
    // Socket index (handle - 1) to its socket; the table only grows.
    std::vector<midp::Socket> sockets;
    // Per socket index: the class index of the running copy that opened it.
    std::vector<std::optional<std::uint32_t>> socket_owners;
    // Socket index to its read timeout, and to when a read last gave data.
    std::unordered_map<std::uint32_t, midp::SockTimer> sock_timers;
    std::unordered_map<std::uint32_t, std::chrono::steady_clock::time_point> last_data;

    // --- Copies of the MIDlet running in their own class namespaces ---
    std::optional<std::uint32_t> slot_pending;
    std::set<std::uint32_t> slots_started;
    std::set<std::uint32_t> slots_stopped;
    std::set<std::uint32_t> slots_running;
    // Class index of a copy's MIDlet class to (MIDlet object, start number).
    std::map<std::uint32_t, std::pair<ObjId, std::uint64_t>> slot_objects;
    std::uint64_t slot_seq = 0;

    // The game's record stores and file-connection files: its save-data
    // folder, or the in-memory map when the session gives none.
    midp::Stores stores;

    // The screen buffer: the last complete picture flushed by the Display
    // (picture_width x picture_height ARGB pixels, row-major), and how many
    // flushes succeeded so far. The MIDlet game copies it into the session's
    // frame. The picture has the screen size (screen_width x screen_height)
    // once the Display has taken a change of it; until then, the size it was
    // painted at.
    std::vector<std::uint32_t> screen;
    std::uint32_t picture_width = 0;
    std::uint32_t picture_height = 0;
    std::uint64_t screen_serial = 0;
    // Field slots of the drawing natives, looked up once per machine.
    midp::FillRectSlots fill_rect_slots;
    midp::GfxSlots gfx_slots;

    // The game's audio commands in the order its players issued them, made
    // by the first one and taken by the session after each step (opaque here:
    // the commands' type is the device services', not the VM's); and the
    // last player id handed out.
    std::shared_ptr<midp::AudioQueue> audio_queue;
    std::int32_t last_player_id = 0;
};

namespace midp {

// The MIDP natives as (binding key, function) pairs, in table order.
std::vector<NativeEntry> natives();

} // namespace midp
} // namespace zrv
