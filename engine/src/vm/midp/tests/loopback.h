// midp test support: a server on a loopback port of its own, whose handler
// plays the other side of one scene per accepted connection, each on its
// own thread, and a free port that nobody listens on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zrv::test {

// Everything of a connection the handlers need: blocking reads and writes.
struct Peer {
    int fd = -1;

    bool send_all(std::string_view bytes) const
    {
        while (!bytes.empty()) {
            ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            bytes.remove_prefix(std::size_t(n));
        }
        return true;
    }
    // Exactly n bytes, or fewer when the peer ends the stream.
    std::string receive(std::size_t n) const
    {
        std::string got;
        char chunk[65536];
        while (got.size() < n) {
            ssize_t k = ::recv(fd, chunk, std::min(sizeof chunk, n - got.size()), 0);
            if (k <= 0)
                break;
            got.append(chunk, std::size_t(k));
        }
        return got;
    }
    // Up to and including the first blank line (a request's head).
    std::string receive_head() const
    {
        std::string got;
        char c;
        while (got.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1)
            got += c;
        return got;
    }
};

class LoopbackServer {
public:
    using Handler = std::function<void(Peer&)>;

    explicit LoopbackServer(Handler handler) : m_handler(std::move(handler))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { accept_loop(); });
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer()
    {
        m_stopping = true;
        m_acceptor.join();
        for (std::thread& t : m_connections)
            t.join();
        ::close(m_listener);
    }

    std::uint16_t port() const { return m_port; }

private:
    void accept_loop()
    {
        while (!m_stopping) {
            pollfd p { m_listener, POLLIN, 0 };
            if (::poll(&p, 1, 20) <= 0)
                continue;
            int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            m_connections.emplace_back([this, fd] {
                Peer peer { fd };
                m_handler(peer);
                ::close(fd);
            });
        }
    }

    Handler m_handler;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping { false };
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
};

// A loopback port that was free a moment ago and has no listener.
inline std::uint16_t unused_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace zrv::test
