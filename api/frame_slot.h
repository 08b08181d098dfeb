// frame_slot: how a session's frames leave the engine.
//
// Pull mode: the session thread converts each frame to RGBA bytes into a
// scratch buffer, swaps that buffer into the latest-frame slot and posts a
// 9-byte notice; the host then copies the newest frame into its own memory
// with copy_to. Once two buffers exist no frame allocates, and because a frame
// only ever enters the slot whole, by a swap under the slot's mutex, a reader
// never sees parts of two frames.
//
// Push mode: each frame is posted whole, with its number, as FrameData.
//
// Lock order in pull mode: the session's frame-callback lock (held by the
// session around every callback), the publisher's own lock, the slot's mutex.
// copy_to takes only the slot's mutex, and each lock is held for one swap or
// one copy.
#pragma once

#include "api/records.h"
#include "api/stream.h"
#include "session/session.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zrv::api {

// The newest published frame as R, G, B, A bytes, rows top to bottom; empty
// and 0 × 0 before the first.
class LatestFrame {
public:
    // Takes the bytes of a width × height frame; `rgba` comes back holding the
    // previous frame's storage, for the next conversion to reuse.
    void publish(std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height);

    // Copies the whole frame to `address` when the address is not 0 and the
    // frame (at least one byte) fits in `length` bytes; otherwise copies
    // nothing. Answers the newest frame's size either way. The caller
    // guarantees that `length` bytes at `address` are writable.
    FrameMeta copy_to(std::uint64_t address, std::uint64_t length) const;

private:
    mutable std::mutex m_lock;
    std::vector<std::uint8_t> m_rgba;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
};

// publish_latest_frame: converts each frame into the slot and posts its
// FrameMeta notice to the sink. Refused notices are dropped.
FrameCallback make_frame_publisher(std::shared_ptr<LatestFrame> slot, Sink<FrameMeta> sink);

// post_frame_data: numbers each frame with the shared counter (1 for the
// session's first frame sent whole) and posts it as FrameData.
FrameCallback make_frame_poster(std::shared_ptr<std::atomic<std::uint64_t>> counter, Sink<FrameData> sink);

} // namespace zrv::api
