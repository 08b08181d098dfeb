// app/cloud RFB client.
#include "app/cloud/rfb_client.h"

#include "app/core/log.h"

#include <QPointer>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zrv::app {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lengths the peer sends are bounded before anything waits for or holds
// that many bytes: no legal rectangle payload reaches 64 MiB (4096 x 4096 x
// 4), and no reason text needs 64 KiB.
constexpr std::size_t MAX_RECT_PAYLOAD = std::size_t(MAX_RFB_SCREEN_SIDE) * MAX_RFB_SCREEN_SIDE * 4;
constexpr std::size_t MAX_REASON_BYTES = 64 * 1024;

// Encodings travel as signed 32-bit values. The negative ones are pseudo-encodings that announce
// an ability, and put32 sends them as two's complement, so -223 goes out as FF FF FF 21.
constexpr std::int32_t ENCODING_RAW = 0;
constexpr std::int32_t ENCODING_COPY_RECT = 1;
constexpr std::int32_t ENCODING_ZRLE = 16;
constexpr std::int32_t ENCODING_DESKTOP_SIZE = -223;
constexpr std::int32_t ENCODING_FENCE = -312;
constexpr std::int32_t ENCODING_CONTINUOUS_UPDATES = -313;

constexpr std::uint32_t FENCE_REQUEST = 0x80000000u;
constexpr std::uint32_t FENCE_BLOCK_BITS = 3; // block-before and block-after

// A failure with the user text it closes the connection with.
struct RfbError : std::runtime_error {
    // The base class gets a UTF-8 copy for what(), while guarded() uses the untouched QString.
    explicit RfbError(const QString& text)
        : std::runtime_error(text.toStdString())
        , text(text)
    {
    }
    QString text;
};

void put8(Bytes& out, unsigned v)
{
    out.push_back(std::uint8_t(v));
}

// RFB integers are big-endian: 0x1234 is written as 12 34.
void put16(Bytes& out, unsigned v)
{
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

void put32(Bytes& out, std::uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

// at() checks the bounds, so a short array throws instead of reading past its end, and guarded()
// turns that into a close.
std::uint16_t read16(const Bytes& in, std::size_t at)
{
    return std::uint16_t(in.at(at) << 8 | in.at(at + 1));
}

// The upper half is widened to unsigned before the shift. Halves 0x0001 and 0x0002 give 65538.
std::uint32_t read32(const Bytes& in, std::size_t at)
{
    return std::uint32_t(read16(in, at)) << 16 | read16(in, at + 2);
}

// Latin-1 maps each byte to one character, so bytes from the peer cannot fail to decode.
QString latin1Text(const Bytes& bytes)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// SetPixelFormat: type 0, three padding bytes, then the 16-byte format, 20 bytes in all. With
// these shifts a pixel arrives as R, G, B and an unused byte, the order that pixels() publishes.
Bytes pixelFormatMessage()
{
    Bytes out { 0, 0, 0, 0 };
    put8(out, 32); // bits per pixel
    put8(out, 24); // depth
    put8(out, 0);  // little-endian: red lands in the lowest byte
    put8(out, 1);  // true colour
    put16(out, 255);
    put16(out, 255);
    put16(out, 255);
    put8(out, 0);  // red shift
    put8(out, 8);  // green shift
    put8(out, 16); // blue shift
    out.insert(out.end(), 3, 0);
    return out;
}

// The list is in order of preference, so ZRLE comes first. The count is taken from the list and
// must match what follows: 4 entries when polled, 6 in continuous mode.
Bytes encodingsMessage(bool continuous)
{
    std::vector<std::int32_t> encodings { ENCODING_ZRLE, ENCODING_COPY_RECT, ENCODING_RAW, ENCODING_DESKTOP_SIZE };
    if (continuous) {
        encodings.push_back(ENCODING_FENCE);
        encodings.push_back(ENCODING_CONTINUOUS_UPDATES);
    }
    Bytes out { 2, 0 };
    put16(out, unsigned(encodings.size()));
    for (std::int32_t encoding : encodings)
        put32(out, std::uint32_t(encoding));
    return out;
}

Bytes keyMessage(std::uint32_t keysym, bool down)
{
    Bytes out { 4, std::uint8_t(down ? 1 : 0), 0, 0 };
    put32(out, keysym);
    return out;
}

// Opaque black: on a little-endian machine each pixel lies in memory as 0, 0, 0, 255.
SharedPixels blackPixels(int width, int height)
{
    return std::make_shared<PixelBuffer>(std::size_t(width) * std::size_t(height), 0xFF000000u);
}

} // namespace

// A missing code becomes 0 and takes the default text. For 4401 an absent reason compares unequal,
// so it gives the expired-login text.
QString rfbCloseText(std::optional<int> code, const std::optional<QString>& reason)
{
    switch (code.value_or(0)) {
    case 4401:
        return reason == QLatin1String("session_replaced") ? QStringLiteral("Tài Khoản Đã Đăng Nhập App Ở Máy Khác")
                                                           : QStringLiteral("Phiên Đăng Nhập Hết Hạn — Đăng Nhập Lại");
    case 4403: return QStringLiteral("Không Có Quyền Xem Tab Này");
    case 4404: return QStringLiteral("Không Tìm Thấy Tab");
    case 4410: return QStringLiteral("Hết Quyền Xem Tab");
    case 4423: return QStringLiteral("Tab Đang Bị Khóa");
    case 4503: return QStringLiteral("Cloud Chạy Tab Đang Mất Kết Nối");
    case 4504: return QStringLiteral("Cloud Không Phản Hồi — Thử Lại");
    case 4505: return QStringLiteral("Tab Đang Tắt — Bật Tab Rồi Xem Lại");
    default: return RFB_DISCONNECTED_TEXT;
    }
}

// The table holds only US-layout symbols that need Shift, so the apostrophe is absent between '&'
// and '('. Digits, lowercase letters and special keysyms such as SHIFT_L return false.
bool rfbKeysymNeedsShift(std::uint32_t keysym)
{
    if (keysym >= 'A' && keysym <= 'Z')
        return true;
    static constexpr std::uint32_t SHIFTED[] = { '!', '"', '#', '$', '%', '&', '(', ')', '*', '+', ':', '<', '>', '?', '@',
        '^', '_', '{', '|', '}', '~' };
    return std::find(std::begin(SHIFTED), std::end(SHIFTED), keysym) != std::end(SHIFTED);
}

RfbClient::RfbClient(ScreenSocketPtr socket, RfbClientOptions options, QObject* parent)
    : QObject(parent)
    , m_socket(std::move(socket))
    , m_options(std::move(options))
{
    // Connecting here does not start the flow: run() asks the socket to begin reading once the
    // first read is pending.
    connect(m_socket.get(), &ScreenSocket::messageReceived, this, &RfbClient::onData);
    connect(m_socket.get(), &ScreenSocket::errorOccurred, this, [this] { close(RFB_LINK_LOST_TEXT); });
    connect(m_socket.get(), &ScreenSocket::ended, this, [this] {
        if (m_state != RfbState::closed)
            close(rfbCloseText(m_socket->closeCode(), m_socket->closeReason()));
    });
    // One wait must lead to one request and one continuation of the loop, so the timer may not
    // repeat.
    m_pollTimer.setSingleShot(true);
}

RfbClient::~RfbClient()
{
    dispose();
}

// Returns a borrowed view: the shared buffer if there is one, else the inline decoder's pixels,
// else nothing before ServerInit. The length is capped by the buffer, so the frame size cannot
// make the span run past it.
std::span<const std::uint8_t> RfbClient::pixels() const
{
    const std::size_t bytes = std::size_t(m_frameWidth) * std::size_t(m_frameHeight) * 4;
    if (m_shownPixels) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(m_shownPixels->data());
        return { data, std::min(bytes, m_shownPixels->size() * 4) };
    }
    if (m_decoder)
        return m_decoder->pixelBytes();
    return {};
}

// ---- Receive buffer.

void RfbClient::onData(const QByteArray& bytes)
{
    // An empty array must not enter the queue: takeBytes would find nothing available at the
    // front, drop nothing and loop forever.
    if (bytes.isEmpty() || m_disposed)
        return;
    m_queue.push_back(bytes);
    m_queued += std::size_t(bytes.size());
    m_bytesReceived += bytes.size();
    pump();
}

// The step may run before this returns, when the bytes are already queued. A length of 0 completes
// without waiting for data.
void RfbClient::readExactly(std::size_t n, ReadDone done)
{
    startRead(PendingRead { n, false, nullptr, std::move(done) });
}

// The bytes are appended to body, so the step gets no array of its own. Sharing the body keeps it
// alive across the steps that build one update.
void RfbClient::readInto(std::shared_ptr<Bytes> body, std::size_t n, std::function<void()> done)
{
    startRead(PendingRead { n, false, std::move(body), [done = std::move(done)](Bytes) { done(); } });
}

void RfbClient::skipBytes(std::size_t n, std::function<void()> done)
{
    startRead(PendingRead { n, true, nullptr, [done = std::move(done)](Bytes) { done(); } });
}

void RfbClient::startRead(PendingRead read)
{
    // A closed client's loop just ends: the earlier close text stays.
    if (m_state == RfbState::closed)
        return;
    // This replaces whatever was pending, so a step may start only one read at a time.
    m_pending = std::move(read);
    pump();
}

// Completes reads while enough bytes are queued. Steps run from here start
// the next read, which this loop then serves: no recursion per message.
void RfbClient::pump()
{
    if (m_pumping)
        return;
    m_pumping = true;
    while (m_pending && m_state != RfbState::closed) {
        PendingRead& read = *m_pending;
        Bytes out;
        // A skip uses up what is there and keeps waiting for the rest. With 100000 bytes to skip
        // and 40000 queued, 60000 remain pending, so a long text costs no memory.
        if (read.skip) {
            const std::size_t now = std::min(read.length, m_queued);
            dropBytes(now);
            read.length -= now;
            if (read.length > 0)
                break;
        } else if (m_queued >= read.length) {
            takeBytes(read.length, read.into ? *read.into : out);
        } else {
            break;
        }
        // The step usually stores the next read in m_pending, so its function is moved out and the
        // slot emptied first. The read reference is dead after the reset.
        ReadDone done = std::move(read.done);
        m_pending.reset();
        guarded([&] { done(std::move(out)); });
    }
    m_pumping = false;
}

// Needs at least n queued bytes. Appends to out, which may already hold the earlier parts of an
// update. The copy comes before dropBytes, because that may pop the array data points into;
// m_queued is lowered there too.
void RfbClient::takeBytes(std::size_t n, Bytes& out)
{
    out.reserve(out.size() + n);
    while (n > 0) {
        const QByteArray& front = m_queue.front();
        const std::size_t available = std::size_t(front.size()) - m_frontOffset;
        const std::size_t now = std::min(n, available);
        const auto* data = reinterpret_cast<const std::uint8_t*>(front.constData()) + m_frontOffset;
        out.insert(out.end(), data, data + now);
        dropBytes(now);
        n -= now;
    }
}

// Arrays are popped once used up, so the front one has at least one unread byte. With arrays of 5
// and 10 bytes, offset 3 and n = 6, the first gives 2 and is popped, and the offset in the second
// becomes 4.
void RfbClient::dropBytes(std::size_t n)
{
    m_queued -= n;
    while (n > 0) {
        const std::size_t available = std::size_t(m_queue.front().size()) - m_frontOffset;
        if (n < available) {
            m_frontOffset += n;
            return;
        }
        n -= available;
        m_queue.pop_front();
        m_frontOffset = 0;
    }
}

void RfbClient::guarded(const std::function<void()>& step)
{
    // The specific errors are caught before std::exception, which would otherwise swallow their
    // user texts. Anything else is logged and closes with the general decode text.
    try {
        step();
    } catch (const RfbError& error) {
        close(error.text);
    } catch (const RfbDecodeError& error) {
        close(QString::fromStdString(error.what()));
    } catch (const std::exception& error) {
        logLine(QStringLiteral("RFB lỗi: ") + QString::fromStdString(error.what()));
        close(QString::fromUtf8(RFB_DECODE_FAILED_TEXT));
    }
}

// ---- Handshake.

void RfbClient::run()
{
    if (m_running || m_state == RfbState::closed)
        return;
    m_running = true;
    // requestUpdate restarts this timer and afterUpdate reads it, and both need one that is
    // already running.
    m_sincePollRequest.start();
    if (continuousMode()) {
        // Worker reports may arrive after the client is gone; the QPointer is then null and they
        // are ignored.
        QPointer<RfbClient> self(this);
        RfbWorkerReports reports {
            [self](std::uint64_t sequence, std::int64_t decodeUs, SharedPixels pixels, int width, int height) {
                if (self)
                    self->applyWorkerFrame(sequence, decodeUs, std::move(pixels), width, height);
            },
            [self](const std::string& text) {
                if (self)
                    self->close(QString::fromStdString(text));
            },
        };
        m_worker = RfbDecodeWorker::start(std::move(reports), m_options.workerLauncher);
    }
    readServerVersion();
    // What arrived before the loop began, the socket's end included, comes
    // now, in order.
    m_socket->startReading();
}

void RfbClient::readServerVersion()
{
    // The check covers only the major version, so any 003.x greeting passes. The client's own
    // version goes out as 003.008 regardless.
    readExactly(12, [this](Bytes version) {
        if (!latin1Text(version).startsWith(QLatin1String("RFB 003.")))
            throw RfbError(RFB_WRONG_SERVER_TEXT);
        sendHandshakeBurst();
        readSecurityTypes();
    });
}

// Everything the client says before ServerInit goes out at once, without
// waiting for each answer: one round trip instead of four.
void RfbClient::sendHandshakeBurst()
{
    const char* version = "RFB 003.008\n";
    send(Bytes(version, version + 12));
    send({ 1 }); // security type None
    send({ 1 }); // ClientInit: shared
    send(pixelFormatMessage());
    // Pixel format and encodings go out ahead of the first update request, so that even the first
    // screen comes in a form the decoder reads.
    send(encodingsMessage(continuousMode()));
    if (m_options.initialWidth > 0 && m_options.initialHeight > 0)
        requestUpdate(m_options.initialWidth, m_options.initialHeight, false);
}

void RfbClient::readSecurityTypes()
{
    // A count of zero is a refusal, followed by a reason text instead of a type list.
    readExactly(1, [this](Bytes count) {
        if (count[0] == 0) {
            readReasonAndFail();
            return;
        }
        readExactly(count[0], [this](Bytes types) {
            // The choice of None is already sent, but the server's list is still checked. Without
            // type 1 the connection closes here.
            if (std::find(types.begin(), types.end(), std::uint8_t(1)) == types.end())
                throw RfbError(RFB_PASSWORD_TEXT);
            readSecurityResult();
        });
    });
}

void RfbClient::readSecurityResult()
{
    readExactly(4, [this](Bytes result) {
        if (read32(result, 0) != 0) {
            readReasonAndFail();
            return;
        }
        readServerInit();
    });
}

// Shared end of both refusals: length, then text, which becomes the close text. The limit is
// checked before the text is waited for.
void RfbClient::readReasonAndFail()
{
    readExactly(4, [this](Bytes length) {
        const std::uint32_t n = read32(length, 0);
        if (n > MAX_REASON_BYTES)
            throw RfbError(QString::fromUtf8(RFB_STRANGE_DATA_TEXT));
        readExactly(n, [](Bytes reason) { throw RfbError(latin1Text(reason)); });
    });
}

void RfbClient::readServerInit()
{
    // Width and height come first, the name's length at offset 20. The server's own pixel format
    // between them is ignored, since the handshake already set one.
    readExactly(24, [this](Bytes init) {
        const int width = read16(init, 0);
        const int height = read16(init, 2);
        if (width > MAX_RFB_SCREEN_SIDE || height > MAX_RFB_SCREEN_SIDE)
            throw RfbError(QString::fromUtf8(RFB_STRANGE_DATA_TEXT));
        setFramebufferSize(width, height);
        // The desktop's name is not shown: dropped as it arrives.
        skipBytes(read32(init, 20), [this] {
            // The handshake's request covers the expected size. If 1280 x 720 was expected and is
            // the real size, nothing more is asked; any difference needs a full request for the
            // real size.
            if (m_fbWidth != m_options.initialWidth || m_fbHeight != m_options.initialHeight)
                requestUpdate(m_fbWidth, m_fbHeight, false);
            m_state = RfbState::connected;
            notify();
            nextMessage();
        });
    });
}

// The frame size describes the pixels being shown, the framebuffer size what the server has. They
// start equal and may differ after a resize until a decoded screen arrives.
void RfbClient::setFramebufferSize(int width, int height)
{
    m_frameWidth = m_fbWidth = width;
    m_frameHeight = m_fbHeight = height;
    if (continuousMode()) {
        // Black pixels of the right size give listeners something to show until the first decoded
        // screen.
        m_shownPixels = blackPixels(width, height);
    } else if (m_decoder) {
        m_decoder->resize(width, height);
    } else {
        m_decoder = std::make_unique<FramebufferDecoder>(width, height);
    }
}

// ---- Message loop.

void RfbClient::nextMessage()
{
    // A listener may have disposed the client during the notice just before.
    if (m_disposed)
        return;
    readExactly(1, [this](Bytes type) { onMessageType(type[0]); });
}

// Each branch that stays connected must lead to exactly one nextMessage(). Without it the loop
// stalls; a second one would replace the pending read.
void RfbClient::onMessageType(std::uint8_t type)
{
    switch (type) {
    case 0:
        readFramebufferUpdate();
        return;
    case 1: // SetColourMapEntries: a true-colour client has no use for it
        // The count follows a padding byte and the first index, and each entry takes 6 bytes: 256
        // entries mean 1536 bytes skipped.
        readExactly(5, [this](Bytes head) { skipBytes(std::size_t(read16(head, 3)) * 6, [this] { nextMessage(); }); });
        return;
    case 2: // Bell
        nextMessage();
        return;
    case 3: // ServerCutText: skipped in pieces, never held
        readExactly(7, [this](Bytes head) { skipBytes(read32(head, 3), [this] { nextMessage(); }); });
        return;
    case 150:
        onEndOfContinuousUpdates();
        nextMessage();
        return;
    case 248:
        onServerFence();
        return;
    default:
        throw RfbError(QString::fromUtf8(RFB_STRANGE_DATA_TEXT));
    }
}

void RfbClient::readFramebufferUpdate()
{
    // The body holds the whole message after its type byte: padding, the rectangle count at offset
    // 1, then the rectangles as received. Decoding starts only when it is complete.
    auto body = std::make_shared<Bytes>();
    readInto(body, 3, [this, body] { readRectangles(body, read16(*body, 1)); });
}

// Each rectangle's last read calls this again with one less to go, and zero hands over the body.
void RfbClient::readRectangles(std::shared_ptr<Bytes> body, int left)
{
    if (left == 0) {
        finishUpdate(std::move(*body));
        return;
    }
    // Kept as an index because the body may move in memory as it grows. For the first rectangle it
    // is 3, so its width is read at offset 7.
    const std::size_t header = body->size();
    readInto(body, 12, [this, body, header, left] {
        const int width = read16(*body, header + 4);
        const int height = read16(*body, header + 6);
        const auto encoding = std::int32_t(read32(*body, header + 8));
        auto next = [this, body, left] { readRectangles(body, left - 1); };
        switch (encoding) {
        case ENCODING_RAW: {
            // Raw pixels take 4 bytes each: 1280 x 720 gives 3686400 bytes.
            const std::size_t payload = std::size_t(width) * std::size_t(height) * 4;
            if (payload > MAX_RECT_PAYLOAD)
                throw RfbError(QString::fromUtf8(RFB_STRANGE_DATA_TEXT));
            readInto(body, payload, next);
            return;
        }
        case ENCODING_COPY_RECT:
            readInto(body, 4, next);
            return;
        case ENCODING_ZRLE:
            // The length is the four bytes just appended, so it is read from the end of the body.
            // It stays in the body for the decoder.
            readInto(body, 4, [this, body, next] {
                const std::uint32_t length = read32(*body, body->size() - 4);
                if (length > MAX_RECT_PAYLOAD)
                    throw RfbError(QString::fromUtf8(RFB_STRANGE_DATA_TEXT));
                readInto(body, length, next);
            });
            return;
        case ENCODING_DESKTOP_SIZE:
            if (width > MAX_RFB_SCREEN_SIDE || height > MAX_RFB_SCREEN_SIDE)
                throw RfbError(QString::fromUtf8(RFB_STRANGE_DATA_TEXT));
            // This rectangle has no payload. The new size is stored before setContinuousUpdates,
            // which sends it, so that the updates cover the new screen.
            m_fbWidth = width;
            m_fbHeight = height;
            if (m_continuousActive)
                setContinuousUpdates(true);
            next();
            return;
        // The payload length of an unknown encoding is unknown too, so the next rectangle could
        // not be found.
        default:
            throw RfbError(QString::fromUtf8(RFB_STRANGE_ENCODING_TEXT) + QString::number(encoding) + QLatin1Char(')'));
        }
    });
}

void RfbClient::finishUpdate(Bytes body)
{
    if (onUpdateBody)
        onUpdateBody(body);
    // The loop goes on without waiting for the decoder. m_posted counts the updates handed over,
    // and onServerFence compares it with m_finished to see the lag.
    if (m_worker) {
        m_worker->ensureBuffers(m_fbWidth, m_fbHeight);
        m_worker->postUpdate(std::move(body));
        ++m_posted;
        afterUpdate();
        return;
    }
    // In continuous mode without a worker, setFramebufferSize made only the black buffer, so the
    // decoder is created at the first update.
    if (!m_decoder)
        m_decoder = std::make_unique<FramebufferDecoder>(m_fbWidth, m_fbHeight);
    QElapsedTimer timer;
    timer.start();
    m_decoder->decodeUpdate(body);
    m_decodeMicros += timer.nsecsElapsed() / 1000;
    // Dropping the black buffer makes pixels() turn to the decoder.
    m_shownPixels.reset();
    m_frameWidth = m_decoder->width();
    m_frameHeight = m_decoder->height();
    ++m_updateCount;
    notify();
    afterUpdate();
}

// The update-request step: nothing while continuous updates flow; else the
// next incremental request once the poll interval has passed since the last.
void RfbClient::afterUpdate()
{
    if (m_continuousActive) {
        nextMessage();
        return;
    }
    // With a 1000 ms interval and 300 ms gone, the timer runs for 700 ms. The next message is not
    // read meanwhile, so its bytes stay queued. An interval of 0 asks at once.
    const auto waited = std::chrono::milliseconds(m_sincePollRequest.elapsed());
    const auto left = m_options.pollInterval - waited;
    auto ask = [this] {
        if (m_disposed)
            return;
        // While paused nothing is requested, but reading goes on; setPaused(false) asks again.
        if (!m_paused)
            requestUpdate(m_fbWidth, m_fbHeight, true);
        nextMessage();
    };
    if (left.count() <= 0) {
        ask();
        return;
    }
    // Without this each wait would add another connection, and one timeout would run several old
    // steps.
    m_pollTimer.disconnect();
    connect(&m_pollTimer, &QTimer::timeout, this, [this, ask] { guarded(ask); });
    m_pollTimer.start(left);
}

// One message, three cases. While updates flow it says the server stopped them, so requests take
// over. The first one otherwise announces support, and updates are switched on. Later ones, such
// as the answer to switching off for a pause, change nothing.
void RfbClient::onEndOfContinuousUpdates()
{
    if (m_continuousActive) {
        m_continuousActive = false;
        if (!m_paused)
            requestUpdate(m_fbWidth, m_fbHeight, true);
        return;
    }
    if (m_continuousSupported || !continuousMode())
        return;
    m_continuousSupported = true;
    if (m_paused) {
        // Support is learned now but used later: setPaused(false) switches the updates on.
        m_resumeContinuous = true;
        return;
    }
    m_continuousActive = true;
    setContinuousUpdates(true);
}

void RfbClient::onServerFence()
{
    readExactly(8, [this](Bytes head) {
        // Three padding bytes precede the flags, and the payload's length is the last byte of the
        // head.
        const std::uint32_t flags = read32(head, 3);
        readExactly(head[7], [this, flags](Bytes payload) {
            // Only a request is answered, with the same payload and without the request bit: flags
            // 0x80000003 come back as 3. One unfinished update is tolerated. With 5 posted and 3
            // finished the reply waits under number 5, and later replies queue behind it to keep
            // their order.
            if (flags & FENCE_REQUEST) {
                Bytes reply { 248, 0, 0, 0 };
                put32(reply, flags & FENCE_BLOCK_BITS);
                put8(reply, unsigned(payload.size()));
                reply.insert(reply.end(), payload.begin(), payload.end());
                // The answer tells the server that every screen before the
                // fence was decoded, so it waits while the worker lags.
                if (!m_deferredFences.empty() || m_posted - m_finished > 1)
                    m_deferredFences.emplace_back(m_posted, std::move(reply));
                else
                    send(reply);
            }
            nextMessage();
        });
    });
}

void RfbClient::applyWorkerFrame(std::uint64_t sequence, std::int64_t decodeUs, SharedPixels pixels, int width, int height)
{
    if (m_disposed || m_state == RfbState::closed)
        return;
    if (decodeUs > 0)
        m_decodeMicros += decodeUs;
    // The count and the fences advance even when no pixels come with the report; only a new buffer
    // replaces the shown one and raises the notice.
    m_updateCount = sequence;
    m_finished = sequence;
    while (!m_deferredFences.empty() && m_deferredFences.front().first <= sequence && m_state != RfbState::closed) {
        // The reply leaves the queue before it is sent, because a close during send() clears that
        // queue.
        Bytes reply = std::move(m_deferredFences.front().second);
        m_deferredFences.pop_front();
        send(reply);
    }
    if (pixels) {
        m_shownPixels = std::move(pixels);
        m_frameWidth = width;
        m_frameHeight = height;
        notify();
    }
}

// ---- Pausing and input.

void RfbClient::setPaused(bool paused)
{
    const bool changed = paused != m_paused;
    m_paused = paused;
    // Before the connection is up only the flag is kept, and the later steps read it.
    if (!changed || m_state != RfbState::connected)
        return;
    if (paused) {
        if (m_continuousActive) {
            m_continuousActive = false;
            m_resumeContinuous = true;
            setContinuousUpdates(false);
        }
        return;
    }
    if (m_resumeContinuous) {
        m_resumeContinuous = false;
        m_continuousActive = true;
        setContinuousUpdates(true);
    }
    // A full request, not an incremental one, so that the whole screen is fresh after the pause.
    requestUpdate(m_fbWidth, m_fbHeight, false);
}

// Shift encloses the key: for 'A', Shift goes down before it and comes up after it. The caller
// must send both halves, or Shift stays held on the server.
void RfbClient::sendKeyWithShift(std::uint32_t keysym, bool down)
{
    if (m_state != RfbState::connected)
        return;
    const bool shift = rfbKeysymNeedsShift(keysym);
    if (down && shift)
        send(keyMessage(SHIFT_L, true));
    send(keyMessage(keysym, down));
    if (!down && shift)
        send(keyMessage(SHIFT_L, false));
}

// Sends only another press, since Shift is still held from sendKeyWithShift.
void RfbClient::sendKeyRepeat(std::uint32_t keysym)
{
    if (m_state == RfbState::connected)
        send(keyMessage(keysym, true));
}

void RfbClient::sendPointer(int x, int y, bool pressed)
{
    if (m_state != RfbState::connected)
        return;
    // On a 1280-wide screen 1500 becomes 1279 and -5 becomes 0. The inner max keeps the upper
    // bound from falling below the lower one when a side is 0.
    x = std::clamp(x, 0, std::max(m_fbWidth - 1, 0));
    y = std::clamp(y, 0, std::max(m_fbHeight - 1, 0));
    Bytes out { 5, std::uint8_t(pressed ? 1 : 0) };
    put16(out, unsigned(x));
    put16(out, unsigned(y));
    send(out);
}

void RfbClient::send(const Bytes& message)
{
    // Only a closed client is silent; the handshake sends while still connecting.
    if (m_state == RfbState::closed)
        return;
    const QByteArray bytes(reinterpret_cast<const char*>(message.data()), qsizetype(message.size()));
    if (onSend)
        onSend(bytes);
    m_socket->send(bytes);
}

void RfbClient::requestUpdate(int width, int height, bool incremental)
{
    // Every request restarts the interval, full ones included, so the next poll is timed from the
    // latest.
    m_sincePollRequest.restart();
    Bytes out { 3, std::uint8_t(incremental ? 1 : 0), 0, 0, 0, 0 };
    put16(out, unsigned(width));
    put16(out, unsigned(height));
    send(out);
}

// Covers the whole framebuffer from 0, 0, so callers must have stored a new size first.
void RfbClient::setContinuousUpdates(bool enable)
{
    Bytes out { 150, std::uint8_t(enable ? 1 : 0), 0, 0, 0, 0 };
    put16(out, unsigned(m_fbWidth));
    put16(out, unsigned(m_fbHeight));
    send(out);
}

// ---- Ending.

void RfbClient::close(const QString& text)
{
    if (m_state == RfbState::closed)
        return;
    // The state changes before the notice, so a close() from a listener does nothing and the first
    // text stays. The socket is left to dispose(), and a poll timer still running finds sending
    // and reading disabled.
    m_state = RfbState::closed;
    m_closeReason = text;
    m_pending.reset();
    stopDecoder();
    notify();
}

void RfbClient::stopDecoder()
{
    if (m_worker)
        m_worker->stop();
    m_deferredFences.clear();
}

void RfbClient::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_state = RfbState::closed;
    m_pollTimer.stop();
    m_pending.reset();
    stopDecoder();
    if (m_socket) {
        // Disconnected before closing, so the socket's own end is not reported back to this
        // client.
        disconnect(m_socket.get(), nullptr, this, nullptr);
        m_socket->close();
    }
}

void RfbClient::notify()
{
    if (!m_disposed)
        emit changed();
}

} // namespace zrv::app
