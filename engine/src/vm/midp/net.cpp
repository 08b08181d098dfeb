// vm/midp/net: connection attempts, the socket table and the zrv/vm/Net
// natives.
#include "vm/midp/net.h"

#include <cstdio>
#include <thread>

#include "vm/midp/midp.h"
#include "vm/mod.h"
#include "vm/native_lang.h"
#include "vm/text.h"

namespace zrv::midp {

namespace {

using namespace std::chrono_literals;
using native::arg;
using Clock = std::chrono::steady_clock;

// Gives Java code TCP and TLS sockets without blocking the thread that runs the machine. A connect
// native starts a Race, whose detached thread runs the connector and leaves its result in a shared
// channel; the calling Java thread sleeps and reruns the same native, which polls that channel
// until it can return a handle. Reads and writes follow the same pattern: when the socket has
// nothing to give or take, the call sleeps briefly and runs again from the top. State that must
// survive between such runs therefore lives in MidpState (connecting, sockets, sock_timers,
// last_data), not in locals. A handle is the table index plus one, and closing resets an entry
// without removing it, so other handles keep their meaning.
constexpr std::size_t READ_LIMIT = 65536;
constexpr std::size_t PEEK_LIMIT = 4096;
constexpr auto CONNECT_POLL = 5ms;
constexpr auto WRITE_RETRY = 4ms;
constexpr auto READ_POLL_FLOWING = 1ms;
constexpr auto READ_POLL_IDLE = 4ms;
constexpr auto FLOWING_WINDOW = 300ms;

// The attempt thread: one connector call, its result into the channel. A
// result nobody waits for any more is dropped here, closing a connection
// that was made too late.
void attempt_thread(std::shared_ptr<const ConnectFn> connector, std::shared_ptr<std::atomic<bool>> cancel,
    std::shared_ptr<AttemptChannel> channel)
{
    // The connector runs before the lock is taken, so a slow connect never makes poll() or the
    // Race destructor wait on the mutex.
    auto result = (*connector)(Race::FIRST_TIMEOUT, *cancel);
    std::lock_guard lock(channel->mutex);
    if (!channel->receiver_gone)
        channel->result.emplace(std::move(result));
    // Set under the same lock as the result, so poll() can't see an ended attempt while its result
    // is still on the way.
    channel->sender_done = true;
}

void write_trace(const std::string& line)
{
    std::string text = "[mạng] " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// Puts the calling thread to sleep for the pause; the same native call runs
// again when it wakes.
NResult wait_then_retry(Vm& vm, Ctx& ctx, Clock::duration pause)
{
    // The wake time only ends the sleep. Whatever the rerun needs to know must already be in
    // MidpState, because the native starts again from its first line.
    vm.threads[ctx.thread].state = ThreadState::sleeping(vm.now() + pause);
    return NResult::wait_host();
}

// Handles run from 1 to the table size, so 0 and negative values find nothing. A closed or still
// connecting socket is found too, and callers must check its kind. The pointer holds only until
// the table next grows.
Socket* socket_of(MidpState& state, std::int32_t handle)
{
    if (handle < 1 || std::size_t(handle) > state.sockets.size())
        return nullptr;
    return &state.sockets[std::size_t(handle) - 1];
}

NResult socket_closed(Vm& vm, Ctx& ctx)
{
    return native::throw_new(vm, ctx, "java/io/IOException", "socket closed");
}

// The failure of a finished attempt as the Java exception games expect: a
// name that does not resolve is an UnknownHostException.
NResult connect_failure(Vm& vm, Ctx& ctx, const std::string& text)
{
    // The choice rests on the wording of the error text, so changing those messages in the
    // connector changes which exception the game catches.
    bool unknown_host = text.find("invalid host name") != std::string::npos
        || text.find("no address") != std::string::npos || text.find("failed to lookup") != std::string::npos;
    return native::throw_new(vm, ctx, unknown_host ? "java/net/UnknownHostException" : "java/io/IOException", text);
}

// One poll of the socket the calling thread waits for.
NResult poll_connecting(Vm& vm, Ctx& ctx, std::uint32_t index)
{
    MidpState& state = vm.midp;
    Socket& socket = state.sockets[index];
    // This failure stands if the entry is no longer connecting, as when another thread closed the
    // handle during the wait; the waiting thread then gets an IOException instead of polling a
    // Race that is gone.
    std::variant<Connected, Race::Pending, tls::IoError> outcome = tls::IoError { tls::IoError::Kind::Other, "connect failed" };
    if ((socket.kind == Socket::Kind::ConnectingTcp || socket.kind == Socket::Kind::ConnectingTls) && socket.race)
        outcome = socket.race->poll();
    if (std::holds_alternative<Race::Pending>(outcome))
        return wait_then_retry(vm, ctx, CONNECT_POLL);
    // The attempt is over either way. If the entry stayed, this thread's next connect would poll
    // the old socket instead of starting a new one.
    state.connecting.erase(ctx.thread);
    if (auto* error = std::get_if<tls::IoError>(&outcome)) {
        socket = Socket {};
        return connect_failure(vm, ctx, error->text);
    }
    Connected& connected = std::get<Connected>(outcome);
    // The connection has already been moved into outcome, so dropping the Race here doesn't close
    // it.
    socket.race.reset();
    if (auto* tcp = std::get_if<tls::TcpStream>(&connected)) {
        // Reads and writes rely on WouldBlock to put only the Java thread to sleep; a blocking
        // stream would hold up the whole machine.
        tcp->make_non_blocking();
        socket.kind = Socket::Kind::Tcp;
        socket.tcp.emplace(std::move(*tcp));
    } else {
        socket.kind = Socket::Kind::Tls;
        socket.tls = std::move(std::get<std::unique_ptr<tls::TlsStream>>(connected));
    }
    return NResult::ret(Value::of_int(std::int32_t(index + 1)));
}

// The connect routine of an attempt: the TCP or the TLS connector of the
// TLS layer for one host and port.
template <auto CONNECT>
std::shared_ptr<const ConnectFn> connector(std::string host, std::uint16_t port)
{
    // The closure owns its copy of the host name because it runs on the attempt thread, possibly
    // after the native call and even the Race have ended.
    return std::make_shared<const ConnectFn>(
        [host = std::move(host), port](std::chrono::milliseconds timeout, const std::atomic<bool>& cancel)
            -> tls::IoResult<Connected> {
            auto stream = CONNECT(host, port, timeout, cancel);
            if (!stream)
                return unexpected(std::move(stream).error());
            return Connected(std::move(*stream));
        });
}

// Both connect natives: the first run starts the attempt, every later run
// of the same call (the thread woke) polls it.
NResult start_connect(Vm& vm, Ctx& ctx, std::span<const Value> args, bool use_tls)
{
    MidpState& state = vm.midp;
    // This comes before the arguments are looked at, so a rerun neither validates them again nor
    // opens a second socket.
    if (auto waiting = state.connecting.find(ctx.thread); waiting != state.connecting.end())
        return poll_connecting(vm, ctx, waiting->second);

    ObjId host_object = arg(args, 0).reference();
    if (is_null(host_object))
        return native::null_pointer(vm, ctx);
    // Checked while still an int: narrowed to 16 bits first, 65536 would pass as port 0.
    std::int32_t port = arg(args, 1).as_int();
    if (port < 1 || port > 65535)
        return native::throw_new(vm, ctx, "java/lang/IllegalArgumentException", "port");
    std::string host = vm.string_value(host_object);
    if (trace_net())
        write_trace(std::string(use_tls ? "nối TLS " : "nối ") + host + ":" + std::to_string(port));

    Socket socket;
    socket.kind = use_tls ? Socket::Kind::ConnectingTls : Socket::Kind::ConnectingTcp;
    socket.race = std::make_unique<Race>(use_tls ? connector<tls::connect>(host, std::uint16_t(port))
                                                 : connector<tls::connect_tcp>(host, std::uint16_t(port)));
    // Taken before the push, so it is the new entry's position: with 3 sockets in the table the
    // index is 3 and the handle will be 4.
    std::uint32_t index = std::uint32_t(state.sockets.size());
    state.sockets.push_back(std::move(socket));
    // The copy of the game whose thread connects owns the socket, so that
    // resetting that copy closes it; a thread of no copy leaves it unowned.
    state.socket_owners.resize(state.sockets.size());
    state.socket_owners[index] = vm.thread_owner(ctx.thread);
    // Marks this thread as waiting, which sends the next run of the call to poll_connecting.
    state.connecting[ctx.thread] = index;
    return wait_then_retry(vm, ctx, CONNECT_POLL);
}

NResult net_connect(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    return start_connect(vm, ctx, args, false);
}

NResult net_connect_tls(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    return start_connect(vm, ctx, args, true);
}

NResult net_set_timeout(Vm& vm, Ctx&, std::span<const Value> args)
{
    std::int32_t handle = arg(args, 0).as_int();
    std::int32_t ms = arg(args, 1).as_int();
    // Replaces the whole timer, so a wait already being measured starts over. Negative values
    // become 0, which read_would_block treats as no timeout.
    if (socket_of(vm.midp, handle))
        vm.midp.sock_timers[std::uint32_t(handle - 1)] = SockTimer { std::nullopt, std::uint32_t(std::max(ms, 0)) };
    return NResult::ret();
}

// A read with nothing to deliver yet: the read timeout, else a short sleep
// (shorter while data is flowing).
NResult read_would_block(Vm& vm, Ctx& ctx, std::uint32_t index)
{
    MidpState& state = vm.midp;
    Clock::time_point now = vm.now();
    if (auto timer = state.sock_timers.find(index); timer != state.sock_timers.end() && timer->second.timeout_ms) {
        SockTimer& t = timer->second;
        // The clock starts at the first empty read, not when the timeout is set. With 1000 ms, an
        // empty read at time 0 sets since, the retries leave it alone, and the first retry at 1000
        // ms or later throws.
        if (!t.since)
            t.since = now;
        if (now - *t.since >= std::chrono::milliseconds(t.timeout_ms)) {
            // Cleared so that a read after the exception gets the full timeout again.
            t.since.reset();
            return native::throw_new(vm, ctx, "java/net/SocketTimeoutException", "Read timed out");
        }
    }
    auto last = state.last_data.find(index);
    // Data seen less than 300 ms ago makes the next try come after 1 ms instead of 4 ms, trading
    // wake-ups for lower delay only while the peer is sending.
    bool flowing = last != state.last_data.end() && now - last->second < FLOWING_WINDOW;
    return wait_then_retry(vm, ctx, flowing ? READ_POLL_FLOWING : READ_POLL_IDLE);
}

NResult net_read(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    std::int32_t handle = arg(args, 0).as_int();
    ObjId array = arg(args, 1).reference();
    if (is_null(array))
        return native::null_pointer(vm, ctx);
    // The range check below adds these two in 64 bits; in 32 bits a large offset plus a length
    // could overflow and slip past it.
    std::int32_t offset = arg(args, 2).as_int();
    std::int32_t length = arg(args, 3).as_int();
    HeapArray* target = vm.heap.array_mut(array);
    // A range outside the array is refused before anything is read, so no
    // byte is taken from the stream that the caller could not receive.
    if (!target || target->kind() != ArrayKind::Byte || offset < 0 || length < 0
        || std::int64_t(offset) + length > std::int64_t(target->length()))
        return native::throw_new(vm, ctx, "java/lang/IndexOutOfBoundsException");
    Socket* socket = socket_of(vm.midp, handle);
    if (!socket)
        return socket_closed(vm, ctx);

    // A larger request is cut to READ_LIMIT: asking for 100000 bytes delivers at most 65536, and
    // the caller has to read again for the rest.
    std::vector<std::uint8_t> buffer(std::min<std::size_t>(std::size_t(length), READ_LIMIT));
    tls::IoResult<std::size_t> got = std::size_t(0);
    if (socket->kind == Socket::Kind::Tcp)
        got = socket->tcp->read(buffer);
    else if (socket->kind == Socket::Kind::Tls)
        got = socket->tls->read(buffer);
    else
        return socket_closed(vm, ctx);
    std::uint32_t index = std::uint32_t(handle - 1);
    if (!got) {
        switch (got.error().kind) {
        case tls::IoError::Kind::WouldBlock:
            return read_would_block(vm, ctx, index);
        case tls::IoError::Kind::Interrupted:
            // No data was missing here, so this skips the timeout check and the sleep of
            // read_would_block.
            return NResult::reenter();
        default:
            return native::throw_new(vm, ctx, "java/io/IOException", got.error().text);
        }
    }
    // Zero bytes into a non-empty buffer means the peer ended the stream, which Java expects as
    // -1. A zero-length request also gets zero bytes but must answer 0.
    if (*got == 0)
        return NResult::ret(Value::of_int(buffer.empty() ? 0 : -1));
    std::span<const std::uint8_t> data(buffer.data(), *got);
    if (trace_net())
        if (auto line = trace_http_line("←", data))
            write_trace(*line);
    // Arriving data ends the measured silence, so the timeout bounds each gap between data and not
    // the whole transfer.
    if (auto timer = vm.midp.sock_timers.find(index); timer != vm.midp.sock_timers.end())
        timer->second.since.reset();
    vm.midp.last_data[index] = vm.now();
    std::copy(data.begin(), data.end(), reinterpret_cast<std::uint8_t*>(target->raw()) + offset);
    return NResult::ret(Value::of_int(std::int32_t(*got)));
}

NResult net_write(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    std::int32_t handle = arg(args, 0).as_int();
    ObjId array = arg(args, 1).reference();
    if (is_null(array))
        return native::null_pointer(vm, ctx);
    // Negative offsets and lengths count as 0 here, unlike in net_read, where they throw. Offset 5
    // with length -3 is an empty write.
    std::int32_t offset = std::max(arg(args, 2).as_int(), 0);
    std::int32_t length = std::max(arg(args, 3).as_int(), 0);
    const HeapArray* source = vm.heap.array(array);
    if (!source || source->kind() != ArrayKind::Byte || std::int64_t(offset) + length > std::int64_t(source->length()))
        return native::throw_new(vm, ctx, "java/lang/IndexOutOfBoundsException");
    const auto* first = reinterpret_cast<const std::uint8_t*>(source->raw()) + offset;
    std::vector<std::uint8_t> bytes(first, first + length);
    Socket* socket = socket_of(vm.midp, handle);
    if (!socket)
        return socket_closed(vm, ctx);
    if (trace_net())
        if (auto line = trace_http_line("→", bytes))
            write_trace(*line);

    tls::IoResult<std::size_t> put = std::size_t(0);
    if (socket->kind == Socket::Kind::Tcp)
        put = socket->tcp->write(bytes);
    else if (socket->kind == Socket::Kind::Tls)
        put = socket->tls->write(bytes);
    else
        return socket_closed(vm, ctx);
    // A partial write is reported as it is: if 300 of 1000 bytes were taken, 300 is returned and
    // the caller must send the rest.
    if (put && *put > 0)
        return NResult::ret(Value::of_int(std::int32_t(*put)));
    // Without this case an empty write, which can never take more than 0 bytes, would fall into
    // the retry below and wait forever.
    if (put && bytes.empty())
        return NResult::ret(Value::of_int(0));
    // Nothing was taken in any of these cases, so running the whole call again sends no byte
    // twice.
    if (put || put.error().kind == tls::IoError::Kind::WouldBlock || put.error().kind == tls::IoError::Kind::Interrupted)
        return wait_then_retry(vm, ctx, WRITE_RETRY);
    return native::throw_new(vm, ctx, "java/io/IOException", put.error().text);
}

NResult net_available(Vm& vm, Ctx&, std::span<const Value> args)
{
    // An unknown, closed or still connecting handle answers 0 instead of throwing.
    Socket* socket = socket_of(vm.midp, arg(args, 0).as_int());
    std::size_t count = 0;
    if (socket && socket->kind == Socket::Kind::Tcp)
        count = socket->tcp->peek_count(PEEK_LIMIT);
    else if (socket && socket->kind == Socket::Kind::Tls)
        count = socket->tls->available();
    return NResult::ret(Value::of_int(std::int32_t(std::min<std::size_t>(count, 0x7fffffff))));
}

NResult net_close(Vm& vm, Ctx&, std::span<const Value> args)
{
    std::int32_t handle = arg(args, 0).as_int();
    // Out-of-range handles are ignored. Closing a socket that is still connecting destroys its
    // Race, which cancels the attempt.
    if (socket_of(vm.midp, handle))
        close_socket(vm.midp, std::size_t(handle - 1));
    return NResult::ret();
}

NResult net_peer_certificates(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    Socket* socket = socket_of(vm.midp, arg(args, 0).as_int());
    if (!socket || (socket->kind != Socket::Kind::Tcp && socket->kind != Socket::Kind::Tls))
        return socket_closed(vm, ctx);
    auto array_class = vm.load_class("[[B");
    if (!array_class)
        return native::throw_new(vm, ctx, "java/lang/NoClassDefFoundError", "[[B");
    const std::vector<tls::Der> none;
    // A plain TCP socket has no chain and answers an empty array, not null.
    const std::vector<tls::Der>& chain = socket->kind == Socket::Kind::Tls ? socket->tls->chain() : none;
    std::uint64_t total = 0;
    for (const tls::Der& der : chain)
        total += der.size();
    // The sum of all certificates is checked before the first allocation, so chains of 1200, 1500
    // and 900 bytes are refused or accepted as 3600 together.
    if (!vm.array_budget(ctx.frames, total))
        return native::throw_new(vm, ctx, "java/lang/OutOfMemoryError");
    ObjId result = vm.new_array(*array_class, std::uint32_t(chain.size()));
    // Neither allocation collects, so the outer array needs no pinning.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        ObjId der = vm.new_byte_array(chain[i]);
        // The outer array is looked up again after each allocation, so no pointer into it is held
        // across one.
        vm.heap.array_mut(result)->refs()[i] = der;
    }
    return NResult::ret(Value::of_ref(result));
}

// The match is case-sensitive, and the space after each method keeps longer words with the same
// beginning out.
bool starts_with_request_or_status(std::string_view text)
{
    for (std::string_view start : { "GET ", "PUT ", "POST ", "HEAD ", "HTTP/" })
        if (text.starts_with(start))
            return true;
    return false;
}

} // namespace

Race::Race(std::shared_ptr<const ConnectFn> connector)
    : m_connector(std::move(connector)), m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    open();
}

Race::~Race()
{
    // The flag asks the connector to stop early; the destructor doesn't wait for it. Under the
    // channel's lock, either the result is already there and is dropped below, or the thread later
    // sees receiver_gone and drops it itself.
    m_cancel->store(true);
    if (m_attempt) {
        std::lock_guard lock(m_attempt->mutex);
        m_attempt->receiver_gone = true;
        // A result already delivered is dropped with the channel's last
        // owner, closing its connection.
        m_attempt->result.reset();
    }
}

void Race::open()
{
    // The detached thread gets shared ownership of the channel, the flag and the connector, so it
    // may outlive this Race.
    m_attempt = std::make_shared<AttemptChannel>();
    try {
        std::thread(attempt_thread, m_connector, m_cancel, m_attempt).detach();
    } catch (const std::system_error&) {
        // No thread: the attempt counts as ended without a result.
        m_attempt->sender_done = true;
    }
}

// A connection is handed out once, moved to the caller. A failure is kept in m_first_error, so
// later polls repeat it; an attempt that ended without a result gives the generic error at the
// end.
std::variant<Connected, Race::Pending, tls::IoError> Race::poll()
{
    if (m_attempt) {
        std::unique_lock lock(m_attempt->mutex);
        if (m_attempt->result) {
            auto result = std::move(*m_attempt->result);
            m_attempt->result.reset();
            // Unlocked before m_attempt can be reset: the mutex lives in the channel, and dropping
            // the last owner while holding it would destroy a locked mutex.
            lock.unlock();
            if (result)
                return std::move(*result);
            m_first_error = std::move(result).error();
            m_attempt.reset();
        } else if (m_attempt->sender_done) {
            lock.unlock();
            m_attempt.reset();
        } else {
            return Pending {};
        }
    }
    if (m_first_error)
        return *m_first_error;
    return tls::IoError { tls::IoError::Kind::Other, "connect failed" };
}

void close_socket(MidpState& state, std::size_t index)
{
    if (index >= state.sockets.size())
        return;
    Socket& socket = state.sockets[index];
    if (socket.kind == Socket::Kind::Tcp && socket.tcp)
        socket.tcp->shutdown_both();
    else if (socket.kind == Socket::Kind::Tls && socket.tls)
        socket.tls->close();
    // Assigning an empty Socket releases the streams and any Race but keeps the slot, so later
    // calls with this handle report a closed socket.
    socket = Socket {};
    // Timers are keyed by index and not held in the Socket, so they have to be removed separately.
    state.sock_timers.erase(std::uint32_t(index));
    state.last_data.erase(std::uint32_t(index));
}

bool trace_net()
{
    return env_switches().trace_net;
}

std::optional<std::string> trace_http_line(std::string_view marker, std::span<const std::uint8_t> bytes)
{
    // Only the bytes before the first CR or LF are looked at, so headers and bodies never reach
    // the trace.
    std::size_t end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    std::string text = text::sanitize_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), end));
    if (!starts_with_request_or_status(text))
        return std::nullopt;
    if (!text.starts_with("HTTP/")) {
        std::size_t query = text.find('?');
        // The second space ends the request target. In "GET /a?id=7 HTTP/1.1" the query starts at
        // 6 and the target ends at 11, so 5 characters go and "GET /a HTTP/1.1" remains. Without a
        // second space everything from the question mark is cut.
        std::size_t target_end = text.find(' ', text.find(' ') + 1);
        if (query != std::string::npos && (target_end == std::string::npos || query < target_end))
            text.erase(query, target_end == std::string::npos ? std::string::npos : target_end - query);
    }
    return std::string(marker) + " " + text;
}

std::vector<NativeEntry> net_natives()
{
    // The overloads with an extra int share a function with the shorter ones; start_connect reads
    // only the host and the port, so that last argument has no effect.
    return {
        { "zrv/vm/Net.connect(Ljava/lang/String;I)I", net_connect },
        { "zrv/vm/Net.connect(Ljava/lang/String;II)I", net_connect },
        { "zrv/vm/Net.connectTls(Ljava/lang/String;I)I", net_connect_tls },
        { "zrv/vm/Net.connectTls(Ljava/lang/String;II)I", net_connect_tls },
        { "zrv/vm/Net.setTimeout(II)V", net_set_timeout },
        { "zrv/vm/Net.read(I[BII)I", net_read },
        { "zrv/vm/Net.write(I[BII)I", net_write },
        { "zrv/vm/Net.available(I)I", net_available },
        { "zrv/vm/Net.close(I)V", net_close },
        { "zrv/vm/Net.peerCertificates(I)[[B", net_peer_certificates },
    };
}

} // namespace zrv::midp
