// app/play session back end: how the UI drives one running game, whatever
// runs it (the engine, or the engine-less demo). Screens, the running-games
// registry and the overlay hold a session only as a SessionBackend.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/task.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace zrv::app {

// One frame: width × height RGBA pixels, rows top to bottom, no padding.
// The pixels may be a view into a back end's reused buffer: use them before
// the next frame of that back end arrives. The block behind the view lives
// as long as a frame refers to it.
struct RgbaFrame {
    int width = 0;
    int height = 0;
    std::shared_ptr<const uint8_t> pixels; // width × height × 4 bytes
    qsizetype byteCount() const { return qsizetype(width) * height * 4; }
};

struct BackendStats {
    double framesPerSecond = 0;
    std::optional<int32_t> lastKey;
    std::optional<QString> error;
    bool finished = false;
};

// Listeners of a stream of frames. Each gets every frame added after it
// listened, then one end when the stream closes. Qt thread only.
class FrameBroadcast {
public:
    using Listener = std::function<void(const RgbaFrame&)>;
    using End = std::function<void()>;

    int listen(Listener onFrame, End onEnd = {});
    void cancel(int listenerId);
    void add(const RgbaFrame& frame);
    // Ends every stream; later frames go nowhere. A second close does nothing.
    void close();
    bool isClosed() const { return m_closed; }
    // The frame added last, for streams that start with it.
    const std::optional<RgbaFrame>& latest() const { return m_latest; }

private:
    struct Entry {
        Listener onFrame;
        End onEnd;
    };
    std::map<int, Entry> m_listeners;
    int m_lastId = 0;
    bool m_closed = false;
    std::optional<RgbaFrame> m_latest;
};

class SessionBackend {
public:
    virtual ~SessionBackend() = default;

    // A new stream of frames; its id cancels it. A closed back end ends it
    // at once.
    virtual int frames(FrameBroadcast::Listener onFrame, FrameBroadcast::End onEnd = {}) = 0;
    virtual void cancelFrames(int listenerId) = 0;
    virtual void keyDown(int32_t code) = 0;
    virtual void keyUp(int32_t code) = 0;
    virtual void pointer(PointerPhase phase, int x, int y) = 0;
    virtual void resize(int width, int height) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual BackendStats stats() = 0;
    virtual std::optional<std::pair<uint32_t, QString>> uiScreen(uint32_t knownVersion) = 0;
    virtual std::optional<QByteArray> uiImage(int32_t imageId) = 0;
    virtual void uiAction(int32_t kind, int32_t index = 0, int32_t value = 0, const std::optional<QString>& text = {}) = 0;
    // Finishes once the session is stopped and its resources are released.
    // A stop asked for again (the screen and the running list may both stop
    // one game) finishes with the first.
    virtual QFuture<void> stop() = 0;
};

} // namespace zrv::app
