// app/play engine bridge: finding the engine library, the content-hash check,
// request encoding, reply decoding, session handles, and the ports the
// engine posts replies and stream items to.
#include "app/play/engine_bridge.h"

#include "api/vantorelle_api.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <cstring>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>

namespace zrv::app {

namespace {

// Replaced and read without a lock, so setting it belongs on the Qt thread, where calls are made
// and queued replies are handled.
std::function<void(int32_t, int)> g_callObserver;

// Runs before the reply is decoded, so failing calls are reported too. The cast through uint8_t
// keeps action bytes in 0 to 255, which leaves -1 free to mean an empty reply.
void observe(EngineFunction function, const QByteArray& reply)
{
    if (g_callObserver)
        g_callObserver(static_cast<int32_t>(function), reply.isEmpty() ? -1 : static_cast<uint8_t>(reply[0]));
}

// Reply action bytes of the engine API.
constexpr uint8_t REPLY_OK = 0;
constexpr uint8_t REPLY_ERROR = 1;
constexpr uint8_t REPLY_CLOSED = 2;
constexpr uint8_t REPLY_PANIC = 3;

// For these two functions the error payload is read as a length-prefixed text. For the others
// decodeEngineReply only shows the raw bytes in hex.
bool answersErrorText(EngineFunction function)
{
    return function == EngineFunction::inspectJarBytes || function == EngineFunction::inspectJarFile;
}

// The ports the engine posts to: one-shot reply ports of asynchronous calls
// and long-lived sinks of streams. The engine may post from several threads
// at once; each message is copied and queued to the Qt thread while the
// port table is locked, so a port's messages are handled in the order the
// engine posted them. A post to a closed or unknown port answers false.
class Ports {
public:
    using Handler = std::function<void(const QByteArray& message)>;

    static Ports& instance()
    {
        static Ports* ports = new Ports(); // the engine may post until the process ends
        return *ports;
    }

    int64_t open(Handler handler, bool oneShot)
    {
        std::lock_guard lock(m_mutex);
        // Counts up before use, so the first port is 1 and 0 stays free for EngineStream's "no
        // sink". Numbers are not reused, so a late post cannot reach a newer handler.
        const int64_t port = ++m_lastPort;
        m_ports.emplace(port, Port { std::make_shared<Handler>(std::move(handler)), oneShot });
        return port;
    }

    // Closing a port that is already gone does nothing, so the stream handler and cancel() may
    // both close the same one.
    void close(int64_t port)
    {
        std::lock_guard lock(m_mutex);
        m_ports.erase(port);
    }

    bool isOpen(int64_t port)
    {
        std::lock_guard lock(m_mutex);
        return m_ports.count(port) != 0;
    }

    // Whether the handler still stands when a queued message is handled: a
    // sink cancelled after the post delivers nothing more.
    bool stillOpen(int64_t port, const std::shared_ptr<Handler>& handler)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_ports.find(port);
        return it != m_ports.end() && it->second.handler == handler;
    }

    // Static, so that init can hand its address to the engine as a plain function pointer. Null
    // data or a length of zero or less becomes an empty message, which both decoders turn into an
    // error.
    static bool post(int64_t port, const uint8_t* data, int32_t len)
    {
        Ports& ports = instance();
        std::lock_guard lock(ports.m_mutex);
        auto it = ports.m_ports.find(port);
        if (it == ports.m_ports.end())
            return false;
        // The queued closure shares the handler, so the handler outlives its table entry and may
        // close its own port while it runs.
        std::shared_ptr<Handler> handler = it->second.handler;
        const bool oneShot = it->second.oneShot;
        // A one-shot port is gone before its message is handled, so a second post to it answers
        // false. That is also why the closure below skips stillOpen for it.
        if (oneShot)
            ports.m_ports.erase(it);
        // The bytes stay the engine's: copy them before the call returns.
        QByteArray message(reinterpret_cast<const char*>(data), data && len > 0 ? len : 0);
        // This must queue and not run the closure at once: stillOpen locks m_mutex, which is held
        // here and is not recursive.
        postToQtThread([port, handler, oneShot, message] {
            if (oneShot || instance().stillOpen(port, handler))
                (*handler)(message);
        });
        return true;
    }

private:
    struct Port {
        std::shared_ptr<Handler> handler;
        bool oneShot;
    };
    std::mutex m_mutex;
    int64_t m_lastPort = 0;
    std::map<int64_t, Port> m_ports;
};

} // namespace

struct EngineBridge::Entries {
    ApiDispatchSyncFn dispatchSync = nullptr;
    ApiDispatchAsyncFn dispatchAsync = nullptr;
    ApiHandleFn retain = nullptr;
    ApiHandleFn release = nullptr;
    ApiBufferAllocFn bufferAlloc = nullptr;
    ApiReplyReleaseFn replyRelease = nullptr;
    ApiSetPostFunctionFn setPostFunction = nullptr;
};

namespace {

// Stays null until init has found every entry, and is not freed afterwards. GameSession tests it
// directly because entries() throws, which a destructor must not do.
EngineBridge::Entries* g_entries = nullptr;

constexpr const char* ENGINE_FILE = "libvantorelle_engine.so";

// The handle is not closed anywhere here, so the addresses findEntry takes from it stay valid.
struct OpenedLibrary {
    void* handle;
    QString description;
};

// The engine library: a development copy in ZRV_ENGINE_DIR when that names a
// folder holding one, else the copy the launcher already loaded (RTLD_NOLOAD:
// nothing is loaded from the search path here).
OpenedLibrary openEngineLibrary()
{
    QString notes;
    const QByteArray developmentDir = qgetenv("ZRV_ENGINE_DIR");
    if (!developmentDir.isEmpty()) {
        const QString path = QString::fromLocal8Bit(developmentDir) + QLatin1Char('/') + QLatin1String(ENGINE_FILE);
        if (QFileInfo::exists(path)) {
            // RTLD_NOW makes unresolved symbols fail here and not at a later call. A development
            // copy that exists but does not open is an error; it does not fall through to the
            // loaded copy.
            void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                throw EngineError(std::string("the engine library ") + path.toStdString() + " does not open: " + ::dlerror());
            return { handle, QStringLiteral("by open(") + path + QLatin1Char(')') };
        }
        // Kept for the error text and the description, so a wrong ZRV_ENGINE_DIR shows up in both.
        notes = QStringLiteral(" (after trying ") + path + QStringLiteral(" but it does not exist)");
    }
    void* handle = ::dlopen(ENGINE_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        throw EngineError(std::string("the engine library ") + ENGINE_FILE + " is not loaded in this process" + notes.toStdString());
    return { handle, QStringLiteral("by open(") + QLatin1String(ENGINE_FILE) + QLatin1Char(')') + notes };
}

// The cast cannot check the signature, so Fn must match the entry that name stands for.
template<typename Fn>
Fn findEntry(const OpenedLibrary& library, const char* name)
{
    void* address = ::dlsym(library.handle, name);
    if (!address)
        throw EngineError(std::string("the engine library opened ") + library.description.toStdString() + " has no entry "
            + name);
    return reinterpret_cast<Fn>(address);
}

} // namespace

EngineCapabilities& engineCapabilities()
{
    static EngineCapabilities capabilities;
    return capabilities;
}

bool engineReady()
{
    // One flag can answer for the whole set because the capabilities go on together.
    return engineCapabilities().frameSlot;
}

// Does not call retain: the address arrives with its reference already counted, and release()
// gives that one back.
GameSession::GameSession(uint64_t address, int32_t sizeHint)
    : m_address(address)
    , m_sizeHint(sizeHint)
{
}

GameSession::~GameSession()
{
    release();
}

// With one owned reference, the count goes to two here and back to one when the engine takes over
// its share. Encode a session only into a request that will be sent, as this class does not take
// the extra reference back.
uint64_t GameSession::retainForCall()
{
    if (!m_address)
        throw EngineError("a released GameSession handle cannot be passed to the engine");
    if (!g_entries)
        throw EngineError("the engine bridge is not initialised: await its initialisation first");
    g_entries->retain(*m_address);
    return *m_address;
}

void GameSession::release()
{
    if (!m_address)
        return;
    const uint64_t address = *m_address;
    // Cleared before the engine is called, so a repeated release() or the destructor finds nothing
    // to give back.
    m_address.reset();
    if (g_entries)
        g_entries->release(address);
}

EngineRequest& EngineRequest::boolean(bool value)
{
    m_data.append(static_cast<char>(value ? 1 : 0));
    return *this;
}

EngineRequest& EngineRequest::i32(int32_t value)
{
    // The cast keeps the two's complement bits: -1 is written as ff ff ff ff.
    return u32(static_cast<uint32_t>(value));
}

EngineRequest& EngineRequest::u32(uint32_t value)
{
    // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        m_data.append(static_cast<char>((value >> (8 * i)) & 0xff));
    return *this;
}

EngineRequest& EngineRequest::u64(uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        m_data.append(static_cast<char>((value >> (8 * i)) & 0xff));
    return *this;
}

EngineRequest& EngineRequest::session(GameSession& session)
{
    return u64(session.retainForCall());
}

EngineRequest& EngineRequest::bytes(const QByteArray& value)
{
    // A signed 32-bit byte count goes first, so the size must fit in int32_t. The text "ab"
    // becomes 02 00 00 00 61 62.
    i32(static_cast<int32_t>(value.size()));
    m_data.append(value);
    return *this;
}

EngineRequest& EngineRequest::text(const QString& value)
{
    return bytes(value.toUtf8());
}

EngineRequest& EngineRequest::optionalText(const std::optional<QString>& value)
{
    // None is the single byte 00; an empty but present text is 01 followed by a zero length.
    boolean(value.has_value());
    return value ? text(*value) : *this;
}

// m_at never passes the payload's size, so the difference is not negative. Each reader calls this
// before it indexes or moves m_at.
void EngineReply::need(qsizetype count, const char* what) const
{
    if (m_payload.size() - m_at < count)
        throw EngineError(std::string("engine reply ended before ") + what);
}

bool EngineReply::boolean()
{
    return u8() != 0;
}

uint8_t EngineReply::u8()
{
    need(1, "a byte");
    return static_cast<uint8_t>(m_payload[m_at++]);
}

uint32_t EngineReply::u32()
{
    need(4, "a number");
    uint32_t bits = 0;
    // The inner cast to uint8_t matters where char is signed: a byte of 0x80 would otherwise widen
    // to 0xffffff80 and spoil the higher bits.
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<uint8_t>(m_payload[m_at + i])) << (8 * i);
    m_at += 4;
    return bits;
}

int32_t EngineReply::i32()
{
    return static_cast<int32_t>(u32());
}

uint64_t EngineReply::u64()
{
    need(8, "a 64-bit number");
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<uint8_t>(m_payload[m_at + i])) << (8 * i);
    m_at += 8;
    return bits;
}

float EngineReply::f32()
{
    const uint32_t bits = u32();
    float value;
    // Copies the bit pattern without converting the number: 00 00 80 3f is read as 0x3f800000,
    // which is 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray EngineReply::bytes()
{
    const int32_t length = i32();
    // The length comes from the reply, so it is checked against what is left before use. With 6
    // bytes left after the count, 6 passes, while 7 and -1 throw.
    if (length < 0 || length > m_payload.size() - m_at)
        throw EngineError("engine reply holds no " + std::to_string(length) + " bytes");
    QByteArray out = m_payload.mid(m_at, length);
    m_at += length;
    return out;
}

QString EngineReply::text()
{
    const QByteArray raw = bytes();
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
    // back for a next chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Must be a QString and not auto: decode() returns a lazy object, and hasError() means
    // something only after the conversion has run.
    QString decoded = decoder.decode(raw);
    if (decoder.hasError())
        throw EngineError("engine reply text is not UTF-8");
    return decoded;
}

// The first byte picks the case and the rest is the payload: 00 01 gives the one byte 01.
// REPLY_CLOSED has a meaning only in streams, so here it ends in the default case.
QByteArray decodeEngineReply(EngineFunction function, const QByteArray& reply)
{
    if (reply.isEmpty())
        throw EngineError("empty engine reply");
    const uint8_t action = static_cast<uint8_t>(reply[0]);
    const QByteArray payload = reply.mid(1);
    switch (action) {
    case REPLY_OK:
        return payload;
    case REPLY_ERROR:
        if (answersErrorText(function))
            throw EngineError(EngineReply(payload).text().toStdString());
        throw EngineError("error reply without a decoder for it: " + payload.toHex(' ').toStdString());
    case REPLY_PANIC:
        throw EngineError("engine function panicked: " + EngineReply(payload).text().toStdString());
    default:
        throw EngineError("unsupported reply action " + std::to_string(action));
    }
}

// Takes no function id, so an error payload is read as text for every stream. An item with an
// empty payload is an empty array, which differs from the nullopt of a close.
std::optional<QByteArray> decodeStreamMessage(const QByteArray& message)
{
    if (message.isEmpty())
        throw EngineError("empty engine stream message");
    const uint8_t action = static_cast<uint8_t>(message[0]);
    const QByteArray payload = message.mid(1);
    switch (action) {
    case REPLY_OK:
        return payload;
    case REPLY_ERROR:
        throw EngineError(EngineReply(payload).text().toStdString());
    case REPLY_CLOSED:
        return std::nullopt;
    case REPLY_PANIC:
        throw EngineError("engine function panicked: " + EngineReply(payload).text().toStdString());
    default:
        throw EngineError("unsupported reply action " + std::to_string(action));
    }
}

// Does not call the End callback. Items already queued are dropped by stillOpen, and a later
// failure of the call finds the sink closed and stays silent.
void EngineStream::cancel()
{
    if (m_sinkPort)
        Ports::instance().close(m_sinkPort);
    m_sinkPort = 0;
}

// Asks the port table as well, because the sink may have ended by itself or been cancelled through
// a copy of this object.
bool EngineStream::isOpen() const
{
    return m_sinkPort && Ports::instance().isOpen(m_sinkPort);
}

EngineBridge& EngineBridge::instance()
{
    static EngineBridge bridge;
    return bridge;
}

QFuture<void> EngineBridge::init()
{
    if (m_initialised || m_initStarted)
        return failedTask(std::make_exception_ptr(EngineError("the engine bridge must not be initialised twice")));
    // Cleared again when a step below throws, so init may be tried once more after a failed lookup
    // or hash check.
    m_initStarted = true;
    try {
        const OpenedLibrary library = openEngineLibrary();
        auto contentHash = findEntry<ApiContentHashFn>(library, "api_content_hash");
        // Compared before any other entry is looked up or called, because the function types used
        // below hold only for a matching API definition.
        const int32_t engineHash = contentHash();
        if (engineHash != ZRV_API_CONTENT_HASH)
            throw EngineError("the engine's API content hash " + std::to_string(engineHash) + " differs from the UI's "
                + std::to_string(ZRV_API_CONTENT_HASH) + ": the two sides were built from different API definitions");
        // Owned locally until all lookups succeed: if one throws, the table is freed and g_entries
        // stays null.
        auto entries = std::make_unique<Entries>();
        entries->dispatchSync = findEntry<ApiDispatchSyncFn>(library, "api_dispatch_sync");
        entries->dispatchAsync = findEntry<ApiDispatchAsyncFn>(library, "api_dispatch_async");
        entries->retain = findEntry<ApiHandleFn>(library, "session_handle_retain");
        entries->release = findEntry<ApiHandleFn>(library, "session_handle_release");
        entries->bufferAlloc = findEntry<ApiBufferAllocFn>(library, "api_buffer_alloc");
        entries->replyRelease = findEntry<ApiReplyReleaseFn>(library, "api_reply_release");
        entries->setPostFunction = findEntry<ApiSetPostFunctionFn>(library, "api_set_post_function");
        // Must come before the first asynchronous call, whose reply can arrive only through this
        // function.
        entries->setPostFunction(&Ports::post);
        g_entries = entries.release();
        m_libraryDescription = library.description;
    } catch (...) {
        m_initStarted = false;
        return failedTask(std::current_exception());
    }
    // Set before the call below, since callAsync goes through entries(), which throws while this
    // is false.
    m_initialised = true;
    return callAsync(EngineFunction::initApp).then([](QByteArray) {});
}

const EngineBridge::Entries& EngineBridge::entries() const
{
    if (!m_initialised || !g_entries)
        throw EngineError("the engine bridge is not initialised: await its initialisation first");
    return *g_entries;
}

namespace {

// The buffer comes from the engine's allocator and goes to a dispatch function; nothing on this
// side frees it. The request's bytes are copied, so the request need not outlive the call.
uint8_t* requestBuffer(const EngineBridge::Entries& entries, const QByteArray& data)
{
    uint8_t* buffer = entries.bufferAlloc(static_cast<int32_t>(data.size()));
    if (!buffer)
        throw EngineError("the engine could not allocate a request buffer");
    if (!data.isEmpty())
        std::memcpy(buffer, data.constData(), static_cast<size_t>(data.size()));
    return buffer;
}

} // namespace

// Blocks the caller until the engine has answered. The engine owns the reply memory, so it must go
// back through replyRelease and not be freed here.
QByteArray EngineBridge::callSync(EngineFunction function, const EngineRequest& request)
{
    const Entries& wire = entries();
    const QByteArray& data = request.data();
    const auto length = static_cast<int32_t>(data.size());
    ApiSyncReply answer = wire.dispatchSync(static_cast<int32_t>(function), requestBuffer(wire, data), length, length);
    // Copied, then released at once: decoding may fail.
    const QByteArray reply(reinterpret_cast<const char*>(answer.ptr), answer.ptr && answer.len > 0 ? answer.len : 0);
    wire.replyRelease(answer.ptr, answer.len);
    observe(function, reply);
    return decodeEngineReply(function, reply);
}

// Failures before the dispatch also come back as a failed future, so callers handle errors in one
// place.
QFuture<QByteArray> EngineBridge::callAsync(EngineFunction function, const EngineRequest& request)
{
    try {
        const Entries& wire = entries();
        auto promise = std::make_shared<QPromise<QByteArray>>();
        promise->start();
        QFuture<QByteArray> future = promise->future();
        // Opened before the dispatch, because the engine may post the reply from another thread
        // before dispatchAsync returns. The handler keeps the promise alive until then.
        const int64_t port = Ports::instance().open(
            [function, promise](const QByteArray& reply) {
                observe(function, reply);
                // A decoding error must become the future's exception; finish() follows in both
                // cases, or the future would never complete.
                try {
                    promise->addResult(decodeEngineReply(function, reply));
                } catch (...) {
                    promise->setException(std::current_exception());
                }
                promise->finish();
            },
            true);
        const QByteArray& data = request.data();
        const auto length = static_cast<int32_t>(data.size());
        uint8_t* buffer = nullptr;
        try {
            buffer = requestBuffer(wire, data);
        } catch (...) {
            // No reply will come for this port, so its handler and promise would otherwise stay in
            // the table.
            Ports::instance().close(port);
            throw;
        }
        wire.dispatchAsync(static_cast<int32_t>(function), port, buffer, length, length);
        return future;
    } catch (...) {
        return failedTask<QByteArray>(std::current_exception());
    }
}

EngineStream EngineBridge::openStream(EngineFunction function, EngineRequest request, EngineStream::Item onItem,
    EngineStream::End onEnd)
{
    // The end is delivered once, whether by the sink or by the call's reply.
    auto end = std::make_shared<EngineStream::End>(std::move(onEnd));
    // The callback is moved out and cleared before it is called, so a second finish, even from
    // inside the callback, finds nothing to run.
    auto finish = [end](std::exception_ptr error) {
        if (*end) {
            EngineStream::End once = std::move(*end);
            *end = nullptr;
            once(error);
        }
    };
    // The handler needs its own port number, which is known only once open() returns, so both
    // share this cell. It is filled before the engine learns the number.
    auto sinkPort = std::make_shared<int64_t>(0);
    *sinkPort = Ports::instance().open(
        [onItem = std::move(onItem), finish, sinkPort](const QByteArray& message) {
            std::optional<QByteArray> item;
            try {
                item = decodeStreamMessage(message);
            } catch (...) {
                // Closing first makes stillOpen drop messages queued behind this one, so no item
                // follows the end.
                Ports::instance().close(*sinkPort);
                finish(std::current_exception());
                return;
            }
            if (!item) {
                Ports::instance().close(*sinkPort);
                finish(nullptr);
                return;
            }
            onItem(*item);
        },
        false);
    EngineStream stream(*sinkPort);
    // The port number travels as decimal text: port 7 is encoded as 01 00 00 00 37. It must be
    // added last, after the caller's arguments.
    request.text(QString::number(*sinkPort));
    // Takes the future and not its value, so it also runs when the call failed. A successful reply
    // does nothing here: the stream goes on until the sink ends it.
    callAsync(function, request).then([finish, sinkPort](QFuture<QByteArray> done) {
        try {
            QFuture<QByteArray> copy = done;
            // The future is already finished, so this does not wait; it rethrows the call's stored
            // exception.
            copy.waitForFinished();
        } catch (...) {
            // A closed sink means the stream has ended or was cancelled, and then the call's error
            // is not reported.
            if (Ports::instance().isOpen(*sinkPort)) {
                Ports::instance().close(*sinkPort);
                finish(std::current_exception());
            }
        }
    });
    return stream;
}

void setEngineCallObserver(std::function<void(int32_t functionId, int replyKind)> observer)
{
    g_callObserver = std::move(observer);
}

} // namespace zrv::app
