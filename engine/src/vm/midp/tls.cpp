// vm/midp/tls: TCP connects, the TLS client over OpenSSL and the
// certificate checks.
#include "vm/midp/tls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "vm/midp/tls_roots.h"

namespace zrv::tls {

namespace {

// Sorts an errno value into the kinds the callers act on. EAGAIN and EWOULDBLOCK may be one number
// or two depending on the platform, so both are tested. WouldBlock carries a fixed text because it
// is a state to wait out, while the other kinds carry the system's message.
IoError os_error(int code)
{
    if (code == EAGAIN || code == EWOULDBLOCK)
        return { IoError::Kind::WouldBlock, "operation would block" };
    if (code == EINTR)
        return { IoError::Kind::Interrupted, std::strerror(code) };
    return { IoError::Kind::Other, std::strerror(code) };
}

// The oldest queued OpenSSL error as text (the queue is emptied), or the
// fallback when the queue is empty.
std::string library_error(std::string_view fallback)
{
    // The code must be taken before the queue is cleared. Clearing drops any later entries, so
    // they cannot be mistaken for the cause of the next failure on this thread.
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return std::string(fallback);
    char text[256];
    // The _n form cuts the message to the buffer and always ends it with a zero byte, so the
    // conversion to a string stays in bounds.
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using StorePtr = std::unique_ptr<X509_STORE, StoreFree>;

// Turns DER bytes into an owned certificate, or an InvalidData error with the library's reason.
// The certificate checks below start here, so a parse failure reads the same in each of them.
IoResult<X509Ptr> parse_certificate(const Der& der)
{
    // d2i_X509 moves the pointer it is given past what it read, so it gets a local copy.
    const unsigned char* p = der.data();
    // Emptied first so that library_error reports this parse and not an older failure.
    ERR_clear_error();
    X509* x = d2i_X509(nullptr, &p, long(der.size()));
    if (!x)
        return unexpected(IoError { IoError::Kind::InvalidData, library_error("not a certificate") });
    return X509Ptr(x);
}

// Two passes of i2d_X509: with a null output it returns the length, then it writes into a buffer
// of that size. An encoding failure gives an empty Der, which parse_certificate later rejects.
Der encode_certificate(X509* x)
{
    int n = i2d_X509(x, nullptr);
    if (n <= 0)
        return {};
    Der der(std::size_t(n), 0);
    // The second pass advances this pointer, so it is a throwaway copy of the buffer's start.
    unsigned char* p = der.data();
    i2d_X509(x, &p);
    return der;
}

// The built-in roots, parsed once per process from the bundle compiled in.
X509_STORE* system_roots()
{
    // A function-local static is initialised once even when several threads arrive together. The
    // store is kept for the life of the process, so callers must not free it.
    static X509_STORE* roots = [] {
        X509_STORE* store = X509_STORE_new();
        BIO* bio = BIO_new_mem_buf(ROOTS_PEM.data(), int(ROOTS_PEM.size()));
        // Reads one PEM block per turn until none is left. Running out of blocks is itself queued
        // as an error, which is why the queue is cleared after the loop.
        while (X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            // The store takes its own reference, so the one from the reader is released right
            // after.
            X509_STORE_add_cert(store, x);
            X509_free(x);
        }
        BIO_free(bio);
        ERR_clear_error();
        return store;
    }();
    return roots;
}

// The client context: the library's default versions (TLS 1.2 and 1.3)
// and suites. The peer's chain is not judged in the handshake (the Java side
// decides trust with the checks below), but the handshake signature is
// still verified with the presented certificate's key by the library.
SSL_CTX* client_context()
{
    // Built once under the same static guarantee as the roots. If creation fails, the null is kept
    // too, and each later connect reports a configuration failure.
    static SSL_CTX* context = [] {
        SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
        if (!ctx)
            return ctx;
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
        // Partial writes let a write return once some of the data is accepted. A moving buffer
        // lets a retry after a would-block pass the same bytes from another address, as a caller
        // that copies its data again would do.
        SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        // A peer that drops the connection without a close notification
        // ends the stream like one that sends it.
        SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
        return ctx;
    }();
    return context;
}

// Writes with MSG_NOSIGNAL: a server that closes its end must fail the
// write, not raise SIGPIPE and end the whole program.
int write_without_signal(BIO* bio, const char* data, int length)
{
    // The BIO carries the descriptor set by connect. errno is zeroed before the send so that a
    // stale value is not read as a reason to retry.
    int fd = -1;
    BIO_get_fd(bio, &fd);
    errno = 0;
    // A negative length would become a huge size_t, so it is raised to 0 first.
    int n = int(::send(fd, data, std::size_t(std::max(length, 0)), MSG_NOSIGNAL));
    BIO_clear_retry_flags(bio);
    // The retry flag is how the TLS layer tells a full socket from a broken one: with it
    // SSL_get_error answers WANT_WRITE, without it SYSCALL.
    if (n <= 0 && BIO_sock_should_retry(n))
        BIO_set_retry_write(bio);
    return n;
}

// The library's socket BIO with the write above.
const BIO_METHOD* socket_method()
{
    // Copies the stock socket callbacks one by one and replaces the write alone. A method made by
    // BIO_meth_new starts with no callbacks, so one left out here would be missing from the BIO.
    static BIO_METHOD* method = [] {
        const BIO_METHOD* plain = BIO_s_socket();
        BIO_METHOD* m = BIO_meth_new(BIO_TYPE_SOCKET, "socket without SIGPIPE");
        BIO_meth_set_write(m, write_without_signal);
        BIO_meth_set_read(m, BIO_meth_get_read(plain));
        BIO_meth_set_puts(m, BIO_meth_get_puts(plain));
        BIO_meth_set_ctrl(m, BIO_meth_get_ctrl(plain));
        BIO_meth_set_create(m, BIO_meth_get_create(plain));
        BIO_meth_set_destroy(m, BIO_meth_get_destroy(plain));
        return m;
    }();
    return method;
}

// Sets the limit for each single receive and send, not for a whole exchange. A zero timeout
// removes the limit, which is how connect undoes it after the handshake.
void set_io_timeout(int fd, std::chrono::milliseconds timeout)
{
    timeval tv {};
    tv.tv_sec = long(timeout.count() / 1000);
    // The remainder under a second goes in as microseconds: 1500 ms gives tv_sec 1 and tv_usec
    // 500000.
    tv.tv_usec = long((timeout.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Turns off Nagle's algorithm so small writes leave at once. The result is ignored because the
// connection works without it, only slower.
void set_no_delay(int fd)
{
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// One blocking connect to one address, bounded by the timeout.
IoResult<TcpStream> connect_address(const addrinfo& address, std::chrono::milliseconds timeout)
{
    // The socket starts non-blocking so that connect returns at once with EINPROGRESS and poll can
    // apply the timeout.
    int fd = ::socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return unexpected(os_error(errno));
    // From here the stream owns the descriptor, so each early return below closes it.
    TcpStream stream(fd);
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS)
            return unexpected(os_error(errno));
        // The socket becomes writable when the attempt ends, whether it succeeded or failed, so
        // the real result has to be fetched from SO_ERROR afterwards.
        pollfd p { fd, POLLOUT, 0 };
        int ready;
        do
            ready = ::poll(&p, 1, int(timeout.count()));
        while (ready < 0 && errno == EINTR);
        if (ready == 0)
            return unexpected(IoError { IoError::Kind::Other, "connection timed out" });
        int code = 0;
        socklen_t length = sizeof code;
        // A failed poll or getsockopt leaves its reason in errno. Otherwise code holds the outcome
        // of the connect, with 0 meaning connected.
        if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &length) != 0)
            code = errno;
        if (code != 0)
            return unexpected(os_error(code));
    }
    // Back to blocking mode, because the TLS handshake runs as one blocking call under the socket
    // timeouts. The stream's own read and write pass MSG_DONTWAIT and do not depend on this mode.
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return stream;
}

// Turns the result of an SSL read or write into a byte count or an IoError. Callers must clear the
// error queue before the SSL call, since SSL_get_error looks at the queue as well as the result,
// and nothing may touch errno in between.
IoResult<std::size_t> ssl_outcome(SSL* ssl, int result, std::size_t count)
{
    if (result > 0)
        return count;
    int code = SSL_get_error(ssl, result);
    switch (code) {
    // Either direction can come back from a read or a write, since TLS may need to send in order
    // to read and the reverse. Both mean trying the same call again later.
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        ERR_clear_error();
        return unexpected(IoError { IoError::Kind::WouldBlock, "operation would block" });
    // The peer has ended the stream, reported as 0 bytes just as a plain socket does.
    case SSL_ERROR_ZERO_RETURN:
        ERR_clear_error();
        return std::size_t(0);
    case SSL_ERROR_SYSCALL:
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            ERR_clear_error();
            return unexpected(os_error(errno));
        }
        // With an empty queue the cause is in errno: 0 counts as the end of the stream, another
        // value is a system error. With a queued error it falls through to be reported as a TLS
        // failure.
        if (ERR_peek_error() == 0)
            return errno == 0 ? IoResult<std::size_t>(std::size_t(0)) : unexpected(os_error(errno));
        [[fallthrough]];
    default:
        return unexpected(IoError { IoError::Kind::InvalidData, library_error("TLS failure") });
    }
}

// A store of the given anchors; the first that does not parse is the error.
Expected<StorePtr, IoError> anchor_store(const std::vector<Der>& anchors)
{
    // The smart pointer frees the half-filled store if an anchor fails to parse. An empty list
    // gives an empty store, from which no path can be verified.
    StorePtr store(X509_STORE_new());
    for (const Der& der : anchors) {
        auto anchor = parse_certificate(der);
        if (!anchor)
            return unexpected(IoError { IoError::Kind::InvalidData, "bad trust anchor: " + anchor.error().text });
        // The store holds its own reference, so the parsed copy may be dropped at the end of each
        // turn.
        X509_STORE_add_cert(store.get(), anchor->get());
    }
    return store;
}

// The standard path check of a TLS server certificate through the chain's
// other certificates to an anchor of the store, at the current time.
std::optional<std::string> verify_path(X509* leaf, const std::vector<Der>& chain, X509_STORE* anchors)
{
    // Owns the certificates, while the stack holds bare pointers to them. It must live until the
    // check is over, and sk_X509_free below releases the stack without its elements.
    std::vector<X509Ptr> parsed;
    STACK_OF(X509)* intermediates = sk_X509_new_null();
    // Starts at 1 because entry 0 is the leaf, which is passed on its own.
    for (std::size_t i = 1; i < chain.size(); ++i) {
        // An intermediate that does not parse cannot help build a path.
        if (auto x = parse_certificate(chain[i])) {
            sk_X509_push(intermediates, x->get());
            parsed.push_back(std::move(*x));
        }
    }
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    std::optional<std::string> reason;
    if (!X509_STORE_CTX_init(ctx, anchors, leaf, intermediates)) {
        reason = library_error("cannot verify");
    } else {
        // Requires the certificates to be usable for a TLS server, so a leaf issued for another
        // use alone is refused.
        X509_STORE_CTX_set_purpose(ctx, X509_PURPOSE_SSL_SERVER);
        // Every anchor is trusted as it stands, as a subject and its key, so
        // a game may pin an intermediate as well as a root.
        X509_STORE_CTX_set_flags(ctx, X509_V_FLAG_PARTIAL_CHAIN);
        if (X509_verify_cert(ctx) != 1)
            reason = X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx));
    }
    X509_STORE_CTX_free(ctx);
    sk_X509_free(intermediates);
    ERR_clear_error();
    return reason;
}

// Recognises a numeric IPv4 or IPv6 address without any lookup. The IPv6 structure is large enough
// to receive either form.
bool is_ip_address(const std::string& host)
{
    in6_addr address {};
    return ::inet_pton(AF_INET, host.c_str(), &address) == 1 || ::inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

// One part of a name between dots: 1 to 63 letters, digits, hyphens or underscores, with no hyphen
// at either end. The ranges are spelled out so the result does not depend on the locale.
bool is_dns_label(std::string_view label)
{
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    return std::all_of(label.begin(), label.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool is_dns_name(std::string_view name)
{
    // One trailing dot marks a fully qualified name and is dropped before the length check. A lone
    // dot becomes empty and is refused.
    if (!name.empty() && name.back() == '.')
        name.remove_suffix(1);
    if (name.empty() || name.size() > 253)
        return false;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = name.find('.', start);
        // Checks the text from start to the next dot, or to the end when there is none. For "a.bc"
        // the labels are "a" and "bc"; for "a..b" the second label is empty and the name is
        // refused.
        if (!is_dns_label(name.substr(start, dot == std::string_view::npos ? dot : dot - start)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

} // namespace

TcpStream& TcpStream::operator=(TcpStream&& other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

TcpStream::~TcpStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TcpStream::make_non_blocking() const
{
    // If the flags cannot be read they are left alone, since setting O_NONBLOCK on top of -1 would
    // switch on unrelated bits.
    int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    set_no_delay(m_fd);
}

IoResult<std::size_t> TcpStream::read(std::span<std::uint8_t> into) const
{
    // MSG_DONTWAIT makes this one call non-blocking whatever mode the socket is in.
    ssize_t n = ::recv(m_fd, into.data(), into.size(), MSG_DONTWAIT);
    if (n < 0)
        return unexpected(os_error(errno));
    return std::size_t(n);
}

IoResult<std::size_t> TcpStream::write(std::span<const std::uint8_t> bytes) const
{
    // May accept fewer bytes than given, so the caller must send the rest. MSG_NOSIGNAL turns a
    // closed peer into an error instead of SIGPIPE.
    ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0)
        return unexpected(os_error(errno));
    return std::size_t(n);
}

std::size_t TcpStream::peek_count(std::size_t limit) const
{
    // Peeking copies the waiting bytes without removing them, so a buffer of the full limit is
    // needed just to count them. With 10 bytes waiting and a limit of 4 the answer is 4. End of
    // stream and errors both count as 0.
    std::vector<std::uint8_t> scratch(limit);
    ssize_t n = ::recv(m_fd, scratch.data(), scratch.size(), MSG_PEEK | MSG_DONTWAIT);
    return n > 0 ? std::size_t(n) : 0;
}

void TcpStream::shutdown_both() const
{
    ::shutdown(m_fd, SHUT_RDWR);
}

// Takes ownership of the SSL object, whose BIO must already use the descriptor held by tcp.
TlsStream::TlsStream(SSL* ssl, TcpStream tcp, std::vector<Der> chain)
    : m_ssl(ssl), m_tcp(std::move(tcp)), m_chain(std::move(chain))
{
}

TlsStream::~TlsStream()
{
    // Runs before the members are destroyed, so the SSL object goes while its descriptor is still
    // open. The BIO was attached with BIO_NOCLOSE, which leaves the closing to m_tcp.
    SSL_free(m_ssl);
}

IoResult<std::size_t> TlsStream::read(std::span<std::uint8_t> into)
{
    std::size_t count = 0;
    ERR_clear_error();
    int result = SSL_read_ex(m_ssl, into.data(), into.size(), &count);
    return ssl_outcome(m_ssl, result, count);
}

IoResult<std::size_t> TlsStream::write(std::span<const std::uint8_t> bytes)
{
    std::size_t count = 0;
    ERR_clear_error();
    // After a would-block the next write must offer the same bytes again, because the library may
    // already have encrypted a record from them.
    int result = SSL_write_ex(m_ssl, bytes.data(), bytes.size(), &count);
    return ssl_outcome(m_ssl, result, count);
}

std::size_t TlsStream::available()
{
    // A one-byte peek processes the records that have arrived without
    // consuming any plaintext.
    std::uint8_t byte = 0;
    std::size_t count = 0;
    ERR_clear_error();
    // Covers an empty socket, the end of the stream and a failure alike. The next read meets the
    // same condition and reports it properly.
    if (SSL_peek_ex(m_ssl, &byte, 1, &count) != 1) {
        ERR_clear_error();
        return 0;
    }
    // Counts plaintext already decrypted, so without the peek it could be 0 while a whole record
    // waits in the socket.
    return std::size_t(SSL_pending(m_ssl));
}

void TlsStream::close()
{
    ERR_clear_error();
    // Must come before the socket is shut down, or the notification could not be sent. It is sent
    // without waiting for the peer's answer, and its result is ignored. The descriptor itself
    // stays open until the stream is destroyed.
    SSL_shutdown(m_ssl);
    ERR_clear_error();
    m_tcp.shutdown_both();
}

IoResult<TcpStream> connect_tcp(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout,
    const std::atomic<bool>& cancel)
{
    IoError last { IoError::Kind::Other, host + ": no address" };
    addrinfo hints {};
    // Asking for stream sockets keeps the resolver from listing the same address once per socket
    // type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    int code = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (code != 0) {
        // For EAI_SYSTEM the resolver's code says nothing itself and the reason is in errno.
        std::string reason = code == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(code);
        return unexpected(IoError { IoError::Kind::Other, "failed to lookup address information: " + reason });
    }
    // These point into the resolver's list, so that list is freed only after the last attempt.
    std::vector<const addrinfo*> addresses;
    for (const addrinfo* a = found; a; a = a->ai_next)
        if (a->ai_family == AF_INET || a->ai_family == AF_INET6)
            addresses.push_back(a);
    // Moves IPv4 to the front and keeps the resolver's order within each family: v6a, v4a, v6b,
    // v4b becomes v4a, v4b, v6a, v6b.
    std::stable_partition(addresses.begin(), addresses.end(), [](const addrinfo* a) { return a->ai_family == AF_INET; });
    // Stands as the result when no address is tried. After that each attempt replaces it, so when
    // all fail the caller sees the last failure.
    IoResult<TcpStream> outcome = unexpected(last);
    for (const addrinfo* address : addresses) {
        if (cancel.load())
            break;
        outcome = connect_address(*address, timeout);
        if (outcome)
            break;
    }
    ::freeaddrinfo(found);
    return outcome;
}

IoResult<std::unique_ptr<TlsStream>> connect(const std::string& host, std::uint16_t port,
    std::chrono::milliseconds timeout, const std::atomic<bool>& cancel)
{
    // Refused before any lookup, so a malformed host costs no network traffic.
    if (!is_server_name(host))
        return unexpected(IoError { IoError::Kind::InvalidInput, "invalid host name: " + host });
    auto tcp = connect_tcp(host, port, timeout, cancel);
    if (!tcp)
        return unexpected(std::move(tcp).error());
    // The flag may have been raised while the TCP connect was under way. The handshake does not
    // look at it, so this is the last point at which it is honoured.
    if (cancel.load())
        return unexpected(IoError { IoError::Kind::Interrupted, "connection abandoned" });
    // Bounds each wait of the blocking handshake, so a silent server cannot hold the attempt
    // thread on one receive forever.
    set_io_timeout(tcp->fd(), timeout);
    set_no_delay(tcp->fd());

    SSL_CTX* ctx = client_context();
    SSL* ssl = ctx ? SSL_new(ctx) : nullptr;
    if (!ssl)
        return unexpected(IoError { IoError::Kind::InvalidData, library_error("TLS configuration failed") });
    // Name indication only for DNS names; an IP address is no SNI value.
    if (!is_ip_address(host))
        SSL_set_tlsext_host_name(ssl, host.c_str());
    BIO* bio = BIO_new(socket_method());
    if (!bio) {
        SSL_free(ssl);
        return unexpected(IoError { IoError::Kind::InvalidData, library_error("TLS configuration failed") });
    }
    // BIO_NOCLOSE leaves the descriptor with the TcpStream, which prevents it from being closed
    // twice.
    BIO_set_fd(bio, tcp->fd(), BIO_NOCLOSE);
    // The SSL object takes over the BIO. Passing the same one for reading and writing consumes a
    // single reference, so SSL_free releases it too.
    SSL_set_bio(ssl, bio, bio);
    ERR_clear_error();
    int result = SSL_connect(ssl);
    if (result != 1) {
        int code = SSL_get_error(ssl, result);
        // A system failure with an empty queue is described by errno, where 0 means the server
        // hung up. Otherwise the library's message is used, or the fallback text, as when a socket
        // timeout ends the wait with nothing queued.
        std::string text = code == SSL_ERROR_SYSCALL && ERR_peek_error() == 0
            ? (errno == 0 ? std::string("unexpected end of file during the handshake") : std::strerror(errno))
            : library_error("TLS handshake failed");
        SSL_free(ssl);
        return unexpected(IoError { IoError::Kind::InvalidData, text });
    }

    std::vector<Der> chain;
    // The stack belongs to the SSL object, so each certificate is copied out as DER and the chain
    // can be handed on without it.
    if (STACK_OF(X509)* sent = SSL_get_peer_cert_chain(ssl)) {
        // The client's view of the chain starts with the server's own
        // certificate, then the others in the order the server sent them.
        for (int i = 0; i < sk_X509_num(sent); ++i)
            chain.push_back(encode_certificate(sk_X509_value(sent, i)));
    }
    // Clears the handshake limits, then switches to non-blocking for the session. This must follow
    // SSL_connect, which is called once and relies on blocking.
    set_io_timeout(tcp->fd(), std::chrono::milliseconds(0));
    tcp->make_non_blocking();
    return std::make_unique<TlsStream>(ssl, std::move(*tcp), std::move(chain));
}

// The gate shared by connect and verify_host, so a name that is refused for connecting cannot
// match a certificate either.
bool is_server_name(const std::string& host)
{
    return is_ip_address(host) || is_dns_name(host);
}

std::optional<std::string> verify_chain(const std::vector<Der>& chain, const std::optional<std::vector<Der>>& anchors)
{
    if (chain.empty())
        return "empty certificate chain";
    auto leaf = parse_certificate(chain[0]);
    if (!leaf)
        return "bad certificate: " + leaf.error().text;
    // A given list replaces the built-in roots completely, even when it is empty. One anchor that
    // does not parse fails the whole check instead of being skipped.
    if (anchors) {
        auto given = anchor_store(*anchors);
        if (!given)
            return given.error().text;
        return verify_path(leaf->get(), chain, given->get());
    }
    std::optional<std::string> reason = verify_path(leaf->get(), chain, system_roots());
    // An undefined weak function has a null address, so this tests whether a definition was linked
    // in. The extra roots are tried only after the built-in ones fail, and if they fail too the
    // first reason is returned.
    if (reason && test_only_roots) {
        // Only a test program links these in (see tls.h).
        auto extra = anchor_store(test_only_roots());
        if (extra && !verify_path(leaf->get(), chain, extra->get()))
            return std::nullopt;
    }
    return reason;
}

bool verify_host(const Der& certificate, const std::string& host)
{
    auto x = parse_certificate(certificate);
    if (!x || !is_server_name(host))
        return false;
    // Addresses are compared with the certificate's IP entries and names with its DNS names, as
    // the two are different kinds of entry. Both calls return 1 for a match, 0 for none and a
    // negative number for an error, hence the exact comparison with 1.
    int matched = is_ip_address(host) ? X509_check_ip_asc(x->get(), host.c_str(), 0)
                                      : X509_check_host(x->get(), host.data(), host.size(), 0, nullptr);
    ERR_clear_error();
    return matched == 1;
}

std::optional<std::string> check_certificate(const Der& certificate)
{
    auto x = parse_certificate(certificate);
    if (!x)
        return x.error().text;
    // The get0 call lends the key without adding a reference, so it must not be freed here.
    EVP_PKEY* key = X509_get0_pubkey(x->get());
    if (!key || !X509_get_subject_name(x->get()))
        return library_error("certificate without a usable public key");
    return std::nullopt;
}

} // namespace zrv::tls
