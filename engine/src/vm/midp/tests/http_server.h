// midp test support: an HTTP server on a loopback port that records the
// exact bytes of every request (head and body, in arrival order) and
// answers each with the whole response the test's table gives for the
// request's path, sent as is; then the connection closes.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "vm/midp/tests/loopback.h"

namespace zrv::test {

// The target of a request line, without its query.
inline std::string path_of(const std::string& head)
{
    std::size_t start = head.find(' ') + 1;
    std::string target = head.substr(start, head.find(' ', start) - start);
    return target.substr(0, target.find('?'));
}

inline std::size_t content_length(const std::string& head)
{
    std::size_t at = head.find("Content-Length: ");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
}

class HttpServer {
public:
    // The response for a request path; none: nothing is answered and the
    // connection stays open until the client gives up.
    using Answers = std::function<std::optional<std::string>(const std::string& path)>;

    explicit HttpServer(Answers answers)
        : m_answers(std::move(answers))
        , m_server([this](Peer& peer) { serve(peer); })
    {
    }
    std::uint16_t port() const { return m_server.port(); }
    // Every request so far, each followed by a line "----".
    std::string transcript()
    {
        std::lock_guard lock(m_mutex);
        return m_transcript;
    }

private:
    void serve(Peer& peer)
    {
        std::string head = peer.receive_head();
        std::string body = peer.receive(content_length(head));
        {
            std::lock_guard lock(m_mutex);
            m_transcript += head + body + "----\n";
        }
        if (std::optional<std::string> response = m_answers(path_of(head))) {
            peer.send_all(*response);
            return;
        }
        char c;
        ::recv(peer.fd, &c, 1, 0); // until the client closes
    }

    Answers m_answers;
    std::mutex m_mutex;
    std::string m_transcript;
    LoopbackServer m_server; // last: its threads use the members above
};

} // namespace zrv::test
