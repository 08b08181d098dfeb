// vm/midp/tls: TCP and TLS streams of the socket natives, and the checks
// that decide trust in a server's certificates.
//
// A connection is made by a connection attempt on its own thread (see
// net.h): connect_tcp resolves and connects, connect adds the TLS
// handshake. The handshake does not judge the server's chain: it records it,
// and the Java side decides trust afterwards with verify_chain and
// verify_host, against the game's own anchors or the built-in roots. The
// handshake still checks the server's signature with the key of the
// certificate it presented, so a server showing someone else's valid chain
// fails here.
//
// Once returned, every stream operation is non-blocking: a would-block is
// an IoError of its own kind that the natives turn into a wait.
//
// Thread: a stream belongs to one thread at a time (made on an attempt
// thread, then used by the session thread only). The crypto library's
// context and the root store are built once per process and shared
// read-only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/expected.h"

typedef struct ssl_st SSL;

namespace zrv::tls {

struct IoError {
    enum class Kind : std::uint8_t {
        WouldBlock,   // no data, or no room, yet: try again later
        Interrupted,  // a signal, or an abandoned attempt
        InvalidInput, // a host that is no server name
        InvalidData,  // TLS protocol or configuration failure
        Other,        // the operating system's or resolver's failure
    };
    Kind kind = Kind::Other;
    std::string text;
};

template <class T>
using IoResult = Expected<T, IoError>;

using Der = std::vector<std::uint8_t>;

// A connected TCP socket; closes its descriptor when dropped.
class TcpStream {
public:
    TcpStream() = default;
    explicit TcpStream(int fd) : m_fd(fd) {}
    TcpStream(TcpStream&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    TcpStream& operator=(TcpStream&& other) noexcept;
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;
    ~TcpStream();

    int fd() const { return m_fd; }
    // Non-blocking mode and Nagle's algorithm off; failures are ignored.
    void make_non_blocking() const;
    // Bytes read (0 at the end of the stream); may not block.
    IoResult<std::size_t> read(std::span<std::uint8_t> into) const;
    IoResult<std::size_t> write(std::span<const std::uint8_t> bytes) const;
    // Bytes waiting to be read, looking at no more than `limit`.
    std::size_t peek_count(std::size_t limit) const;
    void shutdown_both() const;

private:
    int m_fd = -1;
};

// A client TLS connection over its TCP stream, with the chain the server
// presented (end-entity certificate first, then the others as sent).
class TlsStream {
public:
    TlsStream(SSL* ssl, TcpStream tcp, std::vector<Der> chain);
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;
    ~TlsStream();

    const std::vector<Der>& chain() const { return m_chain; }
    // Decrypted bytes (0 at the end of the stream, with or without the
    // peer's close notification).
    IoResult<std::size_t> read(std::span<std::uint8_t> into);
    // Bytes accepted (at least 1); what cannot be sent yet stays queued.
    IoResult<std::size_t> write(std::span<const std::uint8_t> bytes);
    // Decrypted bytes ready now; never an error.
    std::size_t available();
    // Sends a close notification and shuts the socket down.
    void close();

private:
    SSL* m_ssl;
    TcpStream m_tcp;
    std::vector<Der> m_chain;
};

// Resolves the host (IPv4 addresses before IPv6) and connects to the first
// address that answers within `timeout`; `cancel` is read before each
// address. A resolver failure's text holds "failed to lookup".
IoResult<TcpStream> connect_tcp(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout,
    const std::atomic<bool>& cancel);
// connect_tcp, then a TLS 1.2 or 1.3 handshake for the host as server name.
IoResult<std::unique_ptr<TlsStream>> connect(const std::string& host, std::uint16_t port,
    std::chrono::milliseconds timeout, const std::atomic<bool>& cancel);

// Whether the text is a DNS name or an IP address a certificate can name.
bool is_server_name(const std::string& host);

// None when the chain (end entity first, then intermediates) leads to one of
// the anchors as a TLS server certificate at the current time, else why not.
// Without anchors the built-in roots apply; an empty list trusts nothing.
std::optional<std::string> verify_chain(const std::vector<Der>& chain, const std::optional<std::vector<Der>>& anchors);
// Anchors trusted beside the built-in roots when a check is given none.
// Only a test program defines this (a weak, hidden symbol: the engine
// library never has a definition), so a shipped build trusts exactly the
// system bundle's roots while a test can reach its own HTTPS server.
[[gnu::weak, gnu::visibility("hidden")]] std::vector<Der> test_only_roots();

// Whether the certificate is valid for the host (DNS name or IP address).
bool verify_host(const Der& certificate, const std::string& host);
// None when the bytes are a certificate that can serve as a trust anchor,
// else the reason.
std::optional<std::string> check_certificate(const Der& certificate);

} // namespace zrv::tls
