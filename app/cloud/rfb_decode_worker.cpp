// app/cloud decode worker (see the header).
#include "app/cloud/rfb_decode_worker.h"

#include "app/cloud/framebuffer_decoder.h"
#include "app/core/task.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace zrv::app {

namespace rfb_worker {

// The queue to the worker and the flags both sides read.
struct Channel {
    // Guards the queue and the three flags. The channel is shared by the host and the detached
    // thread, so it outlives whichever side goes first.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<ToWorker> queue;
    // Set by the host and checked before the queue, so messages still waiting at a stop are
    // dropped, not handled.
    bool stopping = false;
    // With ended, the condition that start() blocks on.
    bool ready = false;
    bool ended = false;
};

namespace {

// Merges several lambdas into one callable with an overload for each message type, so std::visit
// fails to compile when a type has no handler.
template<class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template<class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// The worker's own state; only its thread touches it.
class Loop {
public:
    // post runs on the worker's thread, so it must do no more than hand the message over to the
    // host's thread.
    explicit Loop(std::function<void(ToHost)> post) : m_post(std::move(post)) {}

    // False once the worker failed and must end.
    bool handle(ToWorker& message)
    {
        return std::visit(Overloaded {
                              [this](UpdateBody& u) { return decode(u.body); },
                              [this](NewBuffers& b) { return take(b); },
                              [this](ReleaseBuffer& r) {
                                  release(r);
                                  return true;
                              },
                          },
            message);
    }

private:
    // Applies one update to the decoder's own screen, then publishes it if a buffer is free. A
    // failed decode ends the worker, since later updates build on the same screen.
    bool decode(const std::vector<std::uint8_t>& body)
    {
        const auto started = std::chrono::steady_clock::now();
        try {
            m_decoder.decodeUpdate(body);
        } catch (const RfbDecodeError& e) {
            return fail(e.what());
        } catch (const std::exception&) {
            return fail(RFB_DECODE_FAILED_TEXT);
        }
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        // Counts decoded updates and is not reset by new buffers, so the numbers keep rising
        // across a change of size.
        ++m_sequence;
        if (!m_free.empty() && fits()) {
            publish(us.count());
        } else {
            // The update is reported as counted now, and its pixels wait in the decoder. If
            // updates 3 and 4 both find no buffer, the next release publishes one screen with
            // sequence 4.
            m_pending = true;
            m_post(NoFreeBuffer { m_sequence, us.count() });
        }
        return true;
    }

    // Switches to a new size and buffer pair. The old free list and the pending mark belong to the
    // old pair, so both are replaced before BuffersTaken tells the host that it may forget older
    // generations.
    bool take(NewBuffers& b)
    {
        try {
            m_decoder.resize(b.width, b.height);
        } catch (const std::exception&) {
            return fail(RFB_DECODE_FAILED_TEXT);
        }
        m_generation = b.generation;
        m_buffers = b.buffers;
        // publish() takes from the back, hence the reversed order.
        m_free = { 1, 0 }; // buffer 0 is used first
        m_pending = false;
        m_post(BuffersTaken { m_generation });
        return true;
    }

    void release(const ReleaseBuffer& r)
    {
        // An index means something only within its own generation. Accepting one from another pair
        // could mark a buffer as free while the host still shows it.
        if (r.generation != m_generation)
            return;
        m_free.push_back(r.index);
        // A screen that was held back goes out as soon as a buffer returns, without waiting for
        // another update. Its decode time was already reported, hence -1.
        if (m_pending && fits())
            publish(-1);
    }

    bool fits() const
    {
        // Buffers are null until the first NewBuffers. Checking one is enough because the host
        // allocates both with the same count.
        return m_buffers[0] && m_buffers[0]->size() == m_decoder.pixels().size();
    }

    // Needs a non-empty free list and fits(). The pixels are copied, not moved, because the
    // decoder needs its screen as the base for the next update.
    void publish(std::int64_t decode_us)
    {
        const int index = m_free.back();
        m_free.pop_back();
        *m_buffers[std::size_t(index)] = m_decoder.pixels();
        m_pending = false;
        m_post(FrameReady { m_generation, index, m_sequence, decode_us });
    }

    bool fail(const std::string& text)
    {
        m_post(Error { text });
        return false;
    }

    std::function<void(ToHost)> m_post;
    FramebufferDecoder m_decoder { 0, 0 };
    std::uint64_t m_generation = 0;
    std::array<SharedPixels, 2> m_buffers;
    std::vector<int> m_free;
    std::uint64_t m_sequence = 0;
    bool m_pending = false;
};

// The thread's body: signals ready, handles messages in order until a stop or a failure, then
// marks the channel as ended and posts Ended as its last report.
void run_worker(const std::shared_ptr<Channel>& channel, const std::function<void(ToHost)>& post)
{
    pthread_setname_np(pthread_self(), "rfb-decode");
    {
        std::lock_guard lock(channel->mutex);
        channel->ready = true;
    }
    channel->wake.notify_all();
    Loop loop(post);
    for (;;) {
        ToWorker message;
        {
            std::unique_lock lock(channel->mutex);
            // The condition covers spurious wake-ups and messages queued before the wait began.
            channel->wake.wait(lock, [&] { return channel->stopping || !channel->queue.empty(); });
            if (channel->stopping)
                break;
            // Moved out under the lock but handled after it is released, so the host can queue
            // more while a decode runs.
            message = std::move(channel->queue.front());
            channel->queue.pop_front();
        }
        if (!loop.handle(message))
            break;
    }
    {
        std::lock_guard lock(channel->mutex);
        // Set under the same lock that send() takes, so nothing can be queued after the clear.
        channel->ended = true;
        channel->queue.clear();
    }
    channel->wake.notify_all();
    post(Ended {});
}

bool launch_thread(std::function<void()> run)
{
    try {
        // Detached because the host never joins it; the captured channel keeps the shared state
        // alive until the thread is done.
        std::thread(std::move(run)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace
} // namespace rfb_worker

using namespace rfb_worker;

RfbDecodeWorker::RfbDecodeWorker(RfbWorkerReports reports)
    : m_reports(std::move(reports)), m_channel(std::make_shared<Channel>())
{
}

RfbDecodeWorker::~RfbDecodeWorker()
{
    stop();
}

std::shared_ptr<RfbDecodeWorker> RfbDecodeWorker::start(RfbWorkerReports reports, Launcher launcher)
{
    std::shared_ptr<RfbDecodeWorker> host(new RfbDecodeWorker(std::move(reports)));
    std::shared_ptr<Channel> channel = host->m_channel;
    // Reports reach the host on the Qt thread, in the order they were sent;
    // a host that is gone by then drops them.
    std::weak_ptr<RfbDecodeWorker> weak = host;
    // Holds the host weakly, otherwise the running thread would keep it alive and its destructor
    // could never stop the worker.
    auto post = [weak](ToHost message) {
        postToQtThread([weak, message = std::move(message)] {
            if (auto h = weak.lock())
                h->onMessage(message);
        });
    };
    if (!launcher)
        launcher = launch_thread;
    if (!launcher([channel, post] { run_worker(channel, post); })) {
        host->m_stopped = true;
        return nullptr;
    }
    std::unique_lock lock(channel->mutex);
    // Blocks the calling thread until the worker has reported in, which happens before it handles
    // any message.
    channel->wake.wait(lock, [&] { return channel->ready || channel->ended; });
    if (!channel->ready) {
        host->m_stopped = true;
        return nullptr;
    }
    return host;
}

bool RfbDecodeWorker::ended() const
{
    std::lock_guard lock(m_channel->mutex);
    return m_channel->ended;
}

const std::array<SharedPixels, 2>* RfbDecodeWorker::buffersOf(std::uint64_t generation) const
{
    auto found = m_buffers.find(generation);
    return found == m_buffers.end() ? nullptr : &found->second;
}

void RfbDecodeWorker::send(ToWorker message)
{
    // The observer runs outside the lock and also sees messages that are then dropped because the
    // worker is stopping or has ended.
    if (onSend)
        onSend(message);
    {
        std::lock_guard lock(m_channel->mutex);
        if (m_channel->stopping || m_channel->ended)
            return;
        m_channel->queue.push_back(std::move(message));
    }
    m_channel->wake.notify_all();
}

void RfbDecodeWorker::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->stopping = true;
    }
    m_channel->wake.notify_all();
}

// Starts a new generation when the size changes. NewBuffers enters the queue ahead of the update
// posted next, so the decoder is resized before it decodes that update.
void RfbDecodeWorker::ensureBuffers(int width, int height)
{
    if (m_stopped || (width == m_width && height == m_height))
        return;
    ++m_generation;
    m_width = width;
    m_height = height;
    // Nothing of the new pair is on screen yet, so its first frame must not release an index that
    // the worker already counts as free.
    m_shown = -1;
    // Negative sides count as 0, and an empty screen gets no buffers. A size of 240 by 320 gives
    // 76800 pixels each.
    const std::size_t count = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
    if (count == 0)
        return;
    std::array<SharedPixels, 2> buffers { std::make_shared<PixelBuffer>(count), std::make_shared<PixelBuffer>(count) };
    m_buffers[m_generation] = buffers;
    send(NewBuffers { m_generation, width, height, buffers });
}

void RfbDecodeWorker::postUpdate(std::vector<std::uint8_t> body)
{
    if (!m_stopped)
        send(UpdateBody { std::move(body) });
}

void RfbDecodeWorker::onMessage(const ToHost& message)
{
    if (onReport)
        onReport(message);
    // Handled before the stopped check, because the buffers must be dropped even after a stop.
    if (std::holds_alternative<Ended>(message)) {
        onExit();
        return;
    }
    if (m_stopped)
        return;
    std::visit(Overloaded {
                   [this](const FrameReady& f) { onFrame(f); },
                   [this](const NoFreeBuffer& n) {
                       if (m_reports.applyFrame)
                           m_reports.applyFrame(n.sequence, n.decode_us, nullptr, m_width, m_height);
                   },
                   [this](const Error& e) {
                       // Stopping first marks the host as stopped, so the Ended that follows does
                       // not report a second close.
                       stop();
                       if (m_reports.close)
                           m_reports.close(e.text);
                   },
                   [this](const BuffersTaken& t) {
                       // The map is ordered by generation, so the old ones come first: with 1, 2
                       // and 3 held, taking 2 erases only 1.
                       for (auto it = m_buffers.begin(); it != m_buffers.end() && it->first < t.generation;)
                           it = m_buffers.erase(it);
                   },
                   [](const Ended&) {},
               },
        message);
}

void RfbDecodeWorker::onFrame(const FrameReady& frame)
{
    auto found = m_buffers.find(frame.generation);
    // A frame of an older size is still counted, but without pixels, since they would not match
    // the current width and height.
    if (frame.generation != m_generation || found == m_buffers.end() || frame.index < 0 || frame.index > 1) {
        if (m_reports.applyFrame)
            m_reports.applyFrame(frame.sequence, frame.decode_us, nullptr, m_width, m_height);
        return;
    }
    const int previous = m_shown;
    m_shown = frame.index;
    // The buffer shown until now goes back to the worker. The first frame of a generation finds -1
    // here and releases nothing.
    if ((previous == 0 || previous == 1) && previous != frame.index)
        send(ReleaseBuffer { frame.generation, previous });
    if (m_reports.applyFrame)
        m_reports.applyFrame(frame.sequence, frame.decode_us, found->second[std::size_t(frame.index)], m_width, m_height);
}

void RfbDecodeWorker::onExit()
{
    m_buffers.clear();
    if (m_stopped)
        return;
    m_stopped = true;
    if (m_reports.close)
        m_reports.close(RFB_DECODE_FAILED_TEXT);
}

} // namespace zrv::app
