// app/cloud decode worker: framebuffer updates decoded on a thread of their
// own ("rfb-decode"), with its own decoder and inflater, so the viewer's UI
// thread never waits for zlib or ZRLE tiles.
//
// The two sides speak through two queues of typed messages. Finished screens
// come back in one of two pixel buffers per framebuffer size (a generation);
// a buffer is written only while the host has released it, so the buffer on
// screen is never written. A slow host loses frames, never queues them.
// Buffers are shared pointers held by the host's map, the screen being shown
// and the worker alike, so none is freed while any side can reach it.
//
// The host side lives on the Qt thread: start, ensureBuffers, postUpdate,
// stop and every report run there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace zrv::app {

using PixelBuffer = std::vector<std::uint32_t>;
using SharedPixels = std::shared_ptr<PixelBuffer>;

namespace rfb_worker {

// Host to worker.
struct UpdateBody {
    std::vector<std::uint8_t> body; // moved, never copied
};
struct NewBuffers {
    std::uint64_t generation;
    int width, height;
    std::array<SharedPixels, 2> buffers;
};
struct ReleaseBuffer {
    std::uint64_t generation;
    int index;
};
using ToWorker = std::variant<UpdateBody, NewBuffers, ReleaseBuffer>;

// Worker to host.
struct FrameReady {
    std::uint64_t generation;
    int index;
    std::uint64_t sequence;
    std::int64_t decode_us; // -1: a screen published late for an update already counted
};
struct NoFreeBuffer {
    std::uint64_t sequence;
    std::int64_t decode_us;
};
struct Error {
    std::string text;
};
struct BuffersTaken {
    std::uint64_t generation;
};
struct Ended {}; // the worker's thread is about to end
using ToHost = std::variant<FrameReady, NoFreeBuffer, Error, BuffersTaken, Ended>;

struct Channel;

} // namespace rfb_worker

// What the worker tells its RFB client.
struct RfbWorkerReports {
    // A decoded update: the screen's buffer, or none when it is only counted.
    std::function<void(std::uint64_t sequence, std::int64_t decode_us, SharedPixels pixels, int width, int height)>
        applyFrame;
    // The worker failed; the client closes with the text.
    std::function<void(const std::string& text)> close;
};

class RfbDecodeWorker : public std::enable_shared_from_this<RfbDecodeWorker> {
public:
    // Runs the worker's loop on a new thread; false when no thread could be
    // made. Tests inject a failing one.
    using Launcher = std::function<bool(std::function<void()> run)>;

    // The handle once the worker is ready; none when it could not start or
    // ended first (the client then decodes on its own thread).
    static std::shared_ptr<RfbDecodeWorker> start(RfbWorkerReports reports, Launcher launcher = {});
    ~RfbDecodeWorker();
    RfbDecodeWorker(const RfbDecodeWorker&) = delete;
    RfbDecodeWorker& operator=(const RfbDecodeWorker&) = delete;

    // Before every posted update, with the client's framebuffer size.
    void ensureBuffers(int width, int height);
    void postUpdate(std::vector<std::uint8_t> body);
    // Sets the stop flag and wakes the worker, which ends after the update
    // in hand; never waits for it. Idempotent.
    void stop();

    bool stopped() const { return m_stopped; }
    // Whether the worker's thread has ended (any thread may ask).
    bool ended() const;
    std::uint64_t generation() const { return m_generation; }
    int shownIndex() const { return m_shown; }
    // The buffers of a generation still in the map, or none.
    const std::array<SharedPixels, 2>* buffersOf(std::uint64_t generation) const;
    // Sees every message sent to the worker and every report received.
    std::function<void(const rfb_worker::ToWorker&)> onSend;
    std::function<void(const rfb_worker::ToHost&)> onReport;

private:
    explicit RfbDecodeWorker(RfbWorkerReports reports);
    void send(rfb_worker::ToWorker message);
    void onMessage(const rfb_worker::ToHost& message);
    void onFrame(const rfb_worker::FrameReady& frame);
    void onExit();

    RfbWorkerReports m_reports;
    std::shared_ptr<rfb_worker::Channel> m_channel;
    bool m_stopped = false;
    std::uint64_t m_generation = 0;
    int m_width = 0;
    int m_height = 0;
    std::map<std::uint64_t, std::array<SharedPixels, 2>> m_buffers;
    int m_shown = -1;
};

} // namespace zrv::app
