// frame_slot: the latest-frame slot and the two frame callbacks.
#include "api/frame_slot.h"

#include <cstring>
#include <utility>

namespace zrv::api {

void LatestFrame::publish(std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height)
{
    std::lock_guard lock(m_lock);
    // The swap takes constant time whatever the frame size, so readers wait only briefly; pixels
    // and size change under the same lock and stay a pair.
    m_rgba.swap(rgba);
    m_width = width;
    m_height = height;
}

FrameMeta LatestFrame::copy_to(std::uint64_t address, std::uint64_t length) const
{
    std::lock_guard lock(m_lock);
    std::size_t n = m_rgba.size();
    // A 240 × 320 frame needs 307200 bytes; with a length of 300000 nothing is copied, but the
    // answer is still 240 × 320, from which the host can size a larger buffer and call again.
    if (address != 0 && n >= 1 && n <= length)
        std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), m_rgba.data(), n);
    return FrameMeta { m_width, m_height };
}

namespace {

// The conversion buffer; its own lock keeps two deliveries from sharing it,
// should a copy of the callback ever run beside the session's.
struct Scratch {
    std::mutex lock;
    std::vector<std::uint8_t> rgba;
};

struct FramePublisher {
    std::shared_ptr<LatestFrame> slot;
    // Held by pointer so that copies of the callback share one buffer and its lock, and so that
    // the const call operator can still write to it.
    std::shared_ptr<Scratch> scratch;
    Sink<FrameMeta> sink;

    void operator()(const FrameBuffer& frame) const
    {
        std::lock_guard lock(scratch->lock);
        frame.write_rgba(scratch->rgba);
        // Published before the notice goes out, so a host that reacts to the notice finds this
        // frame or a newer one in the slot.
        slot->publish(scratch->rgba, frame.width(), frame.height());
        sink.post(FrameMeta { frame.width(), frame.height() });
    }
};

struct FramePoster {
    std::shared_ptr<std::atomic<std::uint64_t>> counter;
    Sink<FrameData> sink;

    void operator()(const FrameBuffer& frame) const
    {
        // fetch_add answers the value before the addition, so a counter at 0 gives frame number 1.
        // Posters that share a counter continue one numbering.
        std::uint64_t number = counter->fetch_add(1) + 1;
        sink.post(FrameData { frame.width(), frame.height(), frame.to_rgba_bytes(), number });
    }
};

} // namespace

FrameCallback make_frame_publisher(std::shared_ptr<LatestFrame> slot, Sink<FrameMeta> sink)
{
    return FramePublisher { std::move(slot), std::make_shared<Scratch>(), std::move(sink) };
}

FrameCallback make_frame_poster(std::shared_ptr<std::atomic<std::uint64_t>> counter, Sink<FrameData> sink)
{
    return FramePoster { std::move(counter), std::move(sink) };
}

} // namespace zrv::api
