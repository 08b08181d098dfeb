// vm/midp: what every Vm holds for the MIDP device services.
//
// MidpState is the MIDP part of a Vm, created empty and owned by it. The VM
// itself touches only the fields below: it clears a retired thread from the
// event waiter and the connecting threads, and the collector treats the
// MIDlet object of every slot_objects entry as a root. The device services
// own the meaning of everything else.
//
// Thread: the owning Vm's host thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vm/midp/storage.h"
#include "vm/native.h"
#include "vm/thread.h"
#include "vm/value.h"

namespace zrv {

namespace midp {

// Instance field slots of the class library's Graphics that fillRect reads,
// resolved by name on the first call of a machine.
struct FillRectSlots {
    bool resolved = false;
    std::size_t pixels = 0, width = 0, tx = 0, ty = 0, cx = 0, cy = 0, cw = 0, ch = 0, color = 0;
    std::uint32_t graphics_class = 0;
};

// The Graphics and Image slots of drawImage and drawRegion, resolved once.
struct GfxSlots {
    bool resolved = false;
    std::size_t pixels = 0, width = 0, tx = 0, ty = 0, cx = 0, cy = 0, cw = 0, ch = 0;
    std::size_t image_pixels = 0, image_width = 0, image_height = 0;
    std::uint32_t graphics_class = 0;
    std::uint32_t image_class = 0;
};

struct Socket;         // one open socket of zrv/vm/Net
struct ConnectAttempt; // a connection attempt a thread waits for
} // namespace midp

struct MidpState {
    // The Java thread waiting in WaitingHost for the next host event.
    std::optional<ThreadIndex> event_waiter;
    // Thread index to the connection attempt it waits for.
    std::unordered_map<ThreadIndex, std::shared_ptr<midp::ConnectAttempt>> connecting;
    // Socket index (handle - 1) to its socket; null once closed.
    std::vector<std::shared_ptr<midp::Socket>> sockets;
    // Per socket index: the class index of the running copy that opened it.
    std::vector<std::optional<std::uint32_t>> socket_owners;
    // Attributes of the MIDlet suite, filled when the MIDlet is started.
    std::map<std::string, std::string> app_properties;

    // Copies of the MIDlet running in their own class namespaces.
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
    // (screen_w x screen_h ARGB pixels, row-major), and how many flushes
    // succeeded so far. The MIDlet game copies it into the session's frame.
    std::vector<std::uint32_t> screen;
    std::uint32_t screen_w = 0;
    std::uint32_t screen_h = 0;
    std::uint64_t screen_serial = 0;
    // Field slots of the drawing natives, looked up once per machine.
    midp::FillRectSlots fill_rect_slots;
    midp::GfxSlots gfx_slots;
};

namespace midp {

// The MIDP natives as (binding key, function) pairs, in table order.
std::vector<NativeEntry> natives();

} // namespace midp
} // namespace zrv
