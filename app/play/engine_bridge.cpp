// app/play engine bridge: symbol lookup, the content-hash check, request
// buffers, reply decoding and the reply ports of asynchronous calls.
#include "app/play/engine_bridge.h"

#include "api/vantorelle_api.h"

#include <QStringDecoder>

#include <cstring>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>

namespace zrv::app {

namespace {

std::function<void(int32_t, int)> g_callObserver;

void observe(EngineFunction function, int replyKind)
{
    if (g_callObserver)
        g_callObserver(static_cast<int32_t>(function), replyKind);
}

// Reply kind bytes of the engine API.
constexpr uint8_t REPLY_OK = 0;
constexpr uint8_t REPLY_ERROR = 1;
constexpr uint8_t REPLY_FAILURE = 3;

bool answersErrorText(EngineFunction function)
{
    return function == EngineFunction::inspectJarBytes || function == EngineFunction::inspectJarFile;
}

// The value of a whole reply (kind byte and payload), or the error it holds.
QByteArray decodeReply(EngineFunction function, const QByteArray& reply)
{
    if (reply.isEmpty())
        throw EngineError("empty engine reply");
    const uint8_t kind = static_cast<uint8_t>(reply[0]);
    const QByteArray payload = reply.mid(1);
    switch (kind) {
    case REPLY_OK:
        return payload;
    case REPLY_ERROR:
        if (answersErrorText(function))
            throw EngineError(EngineReply(payload).text().toStdString());
        throw EngineError("error reply without a decoder for it: " + payload.toHex(' ').toStdString());
    case REPLY_FAILURE:
        throw EngineError("engine function failed: " + EngineReply(payload).text().toStdString());
    default:
        throw EngineError("unsupported reply action " + std::to_string(kind));
    }
}

// One-shot reply ports. The engine may post from any thread at once; a port
// answers false once it has taken its one message or was never opened.
class ReplyPorts {
public:
    using Handler = std::function<void(QByteArray reply)>;

    static ReplyPorts& instance()
    {
        static ReplyPorts* ports = new ReplyPorts(); // the engine may post until the process ends
        return *ports;
    }

    int64_t open(Handler handler)
    {
        std::lock_guard lock(m_mutex);
        const int64_t port = ++m_lastPort;
        m_handlers.emplace(port, std::make_shared<Handler>(std::move(handler)));
        return port;
    }

    void close(int64_t port)
    {
        std::lock_guard lock(m_mutex);
        m_handlers.erase(port);
    }

    static bool post(int64_t port, const uint8_t* data, int32_t len)
    {
        ReplyPorts& ports = instance();
        std::shared_ptr<Handler> handler;
        {
            std::lock_guard lock(ports.m_mutex);
            auto it = ports.m_handlers.find(port);
            if (it == ports.m_handlers.end())
                return false;
            handler = it->second;
            ports.m_handlers.erase(it);
        }
        // The bytes stay the engine's: copy them before the call returns.
        QByteArray message(reinterpret_cast<const char*>(data), len > 0 ? len : 0);
        postToQtThread([handler, message] { (*handler)(message); });
        return true;
    }

private:
    std::mutex m_mutex;
    int64_t m_lastPort = 0;
    std::map<int64_t, std::shared_ptr<Handler>> m_handlers;
};

template<typename Fn>
Fn findEntry(const char* name)
{
    // The launcher links the engine at load time, so its entries are in the
    // process's global scope.
    void* address = ::dlsym(RTLD_DEFAULT, name);
    if (!address)
        throw EngineError(std::string("the engine library is not loaded in this process (") + name + " not found)");
    return reinterpret_cast<Fn>(address);
}

} // namespace

struct EngineBridge::Entries {
    ApiDispatchSyncFn dispatchSync = nullptr;
    ApiDispatchAsyncFn dispatchAsync = nullptr;
    ApiBufferAllocFn bufferAlloc = nullptr;
    ApiReplyReleaseFn replyRelease = nullptr;
    ApiSetPostFunctionFn setPostFunction = nullptr;
};

namespace {

EngineBridge::Entries* g_entries = nullptr;

} // namespace

EngineCapabilities& engineCapabilities()
{
    static EngineCapabilities capabilities;
    return capabilities;
}

EngineRequest& EngineRequest::boolean(bool value)
{
    m_data.append(static_cast<char>(value ? 1 : 0));
    return *this;
}

EngineRequest& EngineRequest::i32(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_data.append(static_cast<char>((bits >> (8 * i)) & 0xff));
    return *this;
}

EngineRequest& EngineRequest::bytes(const QByteArray& value)
{
    i32(static_cast<int32_t>(value.size()));
    m_data.append(value);
    return *this;
}

EngineRequest& EngineRequest::text(const QString& value)
{
    return bytes(value.toUtf8());
}

bool EngineReply::boolean()
{
    if (m_at >= m_payload.size())
        throw EngineError("engine reply ended before a flag");
    return m_payload[m_at++] != 0;
}

int32_t EngineReply::i32()
{
    if (m_payload.size() - m_at < 4)
        throw EngineError("engine reply ended before a number");
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<uint8_t>(m_payload[m_at + i])) << (8 * i);
    m_at += 4;
    return static_cast<int32_t>(bits);
}

QByteArray EngineReply::bytes()
{
    const int32_t length = i32();
    if (length < 0 || length > m_payload.size() - m_at)
        throw EngineError("engine reply holds no " + std::to_string(length) + " bytes");
    QByteArray out = m_payload.mid(m_at, length);
    m_at += length;
    return out;
}

QString EngineReply::text()
{
    const QByteArray raw = bytes();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(raw);
    if (decoder.hasError())
        throw EngineError("engine reply text is not UTF-8");
    return decoded;
}

EngineBridge& EngineBridge::instance()
{
    static EngineBridge bridge;
    return bridge;
}

QFuture<void> EngineBridge::init()
{
    if (m_initStarted)
        return failedTask(std::make_exception_ptr(EngineError("the engine bridge must not be initialised twice")));
    m_initStarted = true;
    try {
        auto contentHash = findEntry<ApiContentHashFn>("api_content_hash");
        auto entries = std::make_unique<Entries>();
        entries->dispatchSync = findEntry<ApiDispatchSyncFn>("api_dispatch_sync");
        entries->dispatchAsync = findEntry<ApiDispatchAsyncFn>("api_dispatch_async");
        entries->bufferAlloc = findEntry<ApiBufferAllocFn>("api_buffer_alloc");
        entries->replyRelease = findEntry<ApiReplyReleaseFn>("api_reply_release");
        entries->setPostFunction = findEntry<ApiSetPostFunctionFn>("api_set_post_function");
        const int32_t engineHash = contentHash();
        if (engineHash != ZRV_API_CONTENT_HASH)
            throw EngineError("the engine's API content hash " + std::to_string(engineHash) + " differs from the UI's "
                + std::to_string(ZRV_API_CONTENT_HASH) + ": the two sides were built from different API definitions");
        entries->setPostFunction(&ReplyPorts::post);
        g_entries = entries.release();
    } catch (...) {
        m_initStarted = false;
        return failedTask(std::current_exception());
    }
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

QByteArray EngineBridge::callSync(EngineFunction function, const EngineRequest& request)
{
    const Entries& wire = entries();
    const QByteArray& data = request.data();
    const auto length = static_cast<int32_t>(data.size());
    ApiSyncReply answer = wire.dispatchSync(static_cast<int32_t>(function), requestBuffer(wire, data), length, length);
    const QByteArray reply(reinterpret_cast<const char*>(answer.ptr), answer.ptr ? answer.len : 0);
    wire.replyRelease(answer.ptr, answer.len);
    observe(function, reply.isEmpty() ? -1 : static_cast<uint8_t>(reply[0]));
    return decodeReply(function, reply);
}

QFuture<QByteArray> EngineBridge::callAsync(EngineFunction function, const EngineRequest& request)
{
    try {
        const Entries& wire = entries();
        auto promise = std::make_shared<QPromise<QByteArray>>();
        promise->start();
        QFuture<QByteArray> future = promise->future();
        const int64_t port = ReplyPorts::instance().open([function, promise](QByteArray reply) {
            observe(function, reply.isEmpty() ? -1 : static_cast<uint8_t>(reply[0]));
            try {
                promise->addResult(decodeReply(function, reply));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        const QByteArray& data = request.data();
        const auto length = static_cast<int32_t>(data.size());
        uint8_t* buffer = nullptr;
        try {
            buffer = requestBuffer(wire, data);
        } catch (...) {
            ReplyPorts::instance().close(port);
            throw;
        }
        wire.dispatchAsync(static_cast<int32_t>(function), port, buffer, length, length);
        return future;
    } catch (...) {
        return failedTask<QByteArray>(std::current_exception());
    }
}

void setEngineCallObserver(std::function<void(int32_t functionId, int replyKind)> observer)
{
    g_callObserver = std::move(observer);
}

} // namespace zrv::app
