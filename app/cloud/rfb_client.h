// app/cloud RFB client: the client side of RFB 3.8 over one ScreenSocket,
// publishing a cloud tab's remote screen as RGBA pixels with counters.
//
// Two modes, chosen by the poll interval:
// - continuous (zero; the tab viewer): offers the continuous-updates and
//   fence extensions and decodes on the "rfb-decode" worker (inline when it
//   cannot start);
// - polled (above zero; preview tiles): one incremental request per
//   interval, decoded on the Qt thread.
// Security type None only: the WebSocket itself is authorised. Every failure
// ends in one Vietnamese close text; the first one wins.
//
// Qt thread only. The client owns its socket; dispose() closes it. Listeners
// connect to `changed` (state became connected, the client closed, a new
// screen) before run().
#pragma once

#include "app/cloud/framebuffer_decoder.h"
#include "app/cloud/rfb_decode_worker.h"
#include "app/cloud/screen_socket.h"
#include "app/core/enum_texts.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zrv::app {

// RfbState (connecting, connected, closed) is in app/core/enum_texts.h.

struct RfbClientOptions {
    int initialWidth = 0; // the size the caller expects; with both above 0 a
    int initialHeight = 0; // full request for it goes out with the handshake
    std::chrono::milliseconds pollInterval { 0 }; // zero: continuous mode
    // Starts the decode worker's thread (tests inject a failing one).
    RfbDecodeWorker::Launcher workerLauncher;
};

// Close texts of the socket's end and of the handshake.
inline const QString RFB_DISCONNECTED_TEXT = QStringLiteral("Đã Ngắt Kết Nối Màn Hình");
inline const QString RFB_LINK_LOST_TEXT = QStringLiteral("Mất Kết Nối");
inline const QString RFB_WRONG_SERVER_TEXT = QStringLiteral("Máy Chủ Màn Hình Không Đúng");
inline const QString RFB_PASSWORD_TEXT = QStringLiteral("Máy Chủ Màn Hình Đòi Mật Khẩu");

// The close text for a socket's close code and reason.
QString rfbCloseText(std::optional<int> code, const std::optional<QString>& reason);
// Whether a keysym is typed with Shift on a US keyboard.
bool rfbKeysymNeedsShift(std::uint32_t keysym);

class RfbClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint32_t SHIFT_L = 0xFFE1;

    RfbClient(ScreenSocketPtr socket, RfbClientOptions options = {}, QObject* parent = nullptr);
    ~RfbClient() override;

    // The handshake, then the message loop until closed or disposed. Call
    // once; never fails.
    void run();
    void setPaused(bool paused);
    void sendKeyWithShift(std::uint32_t keysym, bool down);
    void sendKeyRepeat(std::uint32_t keysym);
    void sendPointer(int x, int y, bool pressed);
    // Ends the connection with a user text; nothing once closed.
    void close(const QString& text);
    // Ends everything and closes the socket; no notice afterwards.
    void dispose();

    RfbState state() const { return m_state; }
    const std::optional<QString>& closeReason() const { return m_closeReason; }
    // frameWidth x frameHeight pixels, bytes R, G, B, 255, rows top down.
    // Overwritten or replaced by later updates: use or copy it at the notice.
    std::span<const std::uint8_t> pixels() const;
    int frameWidth() const { return m_frameWidth; }
    int frameHeight() const { return m_frameHeight; }
    int framebufferWidth() const { return m_fbWidth; }
    int framebufferHeight() const { return m_fbHeight; }
    std::uint64_t updateCount() const { return m_updateCount; }
    std::int64_t bytesReceived() const { return m_bytesReceived; }
    std::int64_t decodeMicros() const { return m_decodeMicros; }
    bool continuousMode() const { return m_options.pollInterval.count() == 0; }
    bool decodesOnWorker() const { return m_worker != nullptr; }
    bool disposed() const { return m_disposed; }

    // Sees every message the client sends, and every update body before it
    // is decoded (tests; the fuzz corpus records real servers' updates).
    std::function<void(const QByteArray&)> onSend;
    std::function<void(const std::vector<std::uint8_t>&)> onUpdateBody;

signals:
    void changed();

private:
    using Bytes = std::vector<std::uint8_t>;
    using ReadDone = std::function<void(Bytes)>;

    // Receive buffer: arrays queued as they came, at most one read pending.
    // A read either hands its bytes to its step, appends them to an update
    // body, or only drops them (skipped peer data is never buffered).
    struct PendingRead {
        std::size_t length = 0;
        bool skip = false;
        std::shared_ptr<Bytes> into;
        ReadDone done;
    };
    void onData(const QByteArray& bytes);
    void readExactly(std::size_t n, ReadDone done);
    void readInto(std::shared_ptr<Bytes> body, std::size_t n, std::function<void()> done);
    void skipBytes(std::size_t n, std::function<void()> done);
    void startRead(PendingRead read);
    void pump();
    void takeBytes(std::size_t n, Bytes& out);
    void dropBytes(std::size_t n);
    // Runs a step of the loop, turning its failures into the close text.
    void guarded(const std::function<void()>& step);

    void readServerVersion();
    void sendHandshakeBurst();
    void readSecurityTypes();
    void readSecurityResult();
    void readServerInit();
    void readReasonAndFail();
    void setFramebufferSize(int width, int height);
    void nextMessage();
    void onMessageType(std::uint8_t type);
    void readFramebufferUpdate();
    void readRectangles(std::shared_ptr<Bytes> body, int left);
    void finishUpdate(Bytes body);
    void afterUpdate();
    void onEndOfContinuousUpdates();
    void onServerFence();
    void applyWorkerFrame(std::uint64_t sequence, std::int64_t decodeUs, SharedPixels pixels, int width, int height);

    void send(const Bytes& message);
    void requestUpdate(int width, int height, bool incremental);
    void setContinuousUpdates(bool enable);
    void stopDecoder();
    void notify();

    ScreenSocketPtr m_socket;
    RfbClientOptions m_options;
    RfbState m_state = RfbState::connecting;
    std::optional<QString> m_closeReason;
    bool m_disposed = false;
    bool m_running = false;

    std::deque<QByteArray> m_queue;
    std::size_t m_frontOffset = 0;
    std::size_t m_queued = 0;
    std::optional<PendingRead> m_pending;
    bool m_pumping = false;

    bool m_continuousActive = false;
    bool m_continuousSupported = false;
    bool m_resumeContinuous = false;
    bool m_paused = false;

    std::unique_ptr<FramebufferDecoder> m_decoder; // inline decoding
    std::shared_ptr<RfbDecodeWorker> m_worker;
    std::uint64_t m_posted = 0;
    std::uint64_t m_finished = 0;
    std::deque<std::pair<std::uint64_t, Bytes>> m_deferredFences;

    QElapsedTimer m_sincePollRequest;
    QTimer m_pollTimer;

    SharedPixels m_shownPixels; // continuous mode: black start or a worker buffer
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_fbWidth = 0;
    int m_fbHeight = 0;
    std::uint64_t m_updateCount = 0;
    std::int64_t m_bytesReceived = 0;
    std::int64_t m_decodeMicros = 0;
};

} // namespace zrv::app
