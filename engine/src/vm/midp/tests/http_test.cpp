// midp generic-connection tests: a program compiled like a game (ecj,
// CLDC 1.1) opens http, https, socket and sms URLs through the Connector
// against loopback servers of the test. Its transcript and the exact
// request heads the server received are compared with texts written by hand
// from the HTTP rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>

#include "vm/midp/tests/http_server.h"
#include "vm/midp/tests/program_runner.h"
#include "vm/midp/tests/test_pki.h"
#include "vm/midp/tls.h"

namespace zrv {

namespace {
// The root the test's HTTPS server chains to, while a case wants it trusted.
std::mutex g_roots_mutex;
std::vector<tls::Der> g_test_roots;
} // namespace

// The test program's own anchors beside the built-in roots (see tls.h).
std::vector<tls::Der> tls::test_only_roots()
{
    std::lock_guard lock(g_roots_mutex);
    return g_test_roots;
}

namespace {

const std::string CLASSES = ZRV_BINARY_DIR "/engine/src/vm/midp/tests/http-classes";
const std::string EXPECTED = ZRV_SOURCE_DIR "/engine/src/vm/midp/tests/expected/";

std::string run_scene(const std::string& scene, std::uint16_t port, std::vector<std::string> more = {})
{
    more.insert(more.begin(), { scene, std::to_string(port) });
    return test::run_program(CLASSES, std::nullopt, "HttpDemo", more);
}

// An expected text with PORT standing for the server's port.
std::string expected_text(const std::string& name, std::uint16_t port)
{
    std::string text = test::read_text(EXPECTED + name);
    for (std::size_t at; (at = text.find("PORT")) != std::string::npos;)
        text.replace(at, 4, std::to_string(port));
    return text;
}

// The answer for a request path: the whole response, sent as is, and then
// the connection closes.
std::string response_for(const std::string& path)
{
    if (path == "/chunked")
        return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: text/plain\r\n\r\n"
               "5;ext=1\r\nhello\r\n7\r\n, world\r\n0\r\nTrailer: x\r\n\r\n";
    if (path == "/length")
        return "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsix ch and more";
    if (path == "/close")
        return "HTTP/1.0 200 OK\r\n\r\nuntil the end";
    if (path == "/noreason")
        return "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok";
    if (path == "/cut-chunked")
        return "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n4\r\npart\r\n8\r\ncut";
    if (path == "/short")
        return "HTTP/1.1 206 Partial\r\nContent-Length: 10\r\n\r\nfour";
    if (path == "/dup")
        return "HTTP/1.1 200 OK\r\nX-Tag: first\r\nx-tag: second\r\nbroken line\r\n X-Count : 42 \r\n"
               "Content-Length: 0\r\n\r\n";
    if (path == "/post")
        return "HTTP/1.1 201 Created\r\nContent-Length: 4\r\n\r\ndone";
    if (path == "/bigchunk")
        return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000000\r\nx";
    if (path == "/secure")
        return "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecret";
    return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
}

TEST(HttpConnections, EveryFramingAndTheExactRequests)
{
    test::HttpServer server { response_for };
    EXPECT_EQ(run_scene("http", server.port()), expected_text("HttpDemo.http.txt", server.port()));
    std::string expected = expected_text("HttpDemo.requests.txt", server.port());
    std::string sent;
    for (char c : server.transcript())
        if (c != '\r')
            sent += c;
    EXPECT_EQ(sent, expected);
}

TEST(HttpConnections, FailuresStayFailuresAndControlsAreRefused)
{
    // Before, a failed request answered -1 and null to every later call, and
    // the game met a NullPointerException far from the cause; a chunk size
    // past an int was a NumberFormatException.
    test::HttpServer server { response_for };
    std::uint16_t closed = test::unused_port();
    EXPECT_EQ(run_scene("failures", server.port(), { std::to_string(closed) }),
        expected_text("HttpDemo.failures.txt", server.port()));
    std::string sent = server.transcript();
    EXPECT_TRUE(sent.starts_with("GET /bigchunk HTTP/1.1\r\n")) << sent;
    EXPECT_EQ(sent.find("Evil"), std::string::npos) << "a refused URL or header reached the server";
    EXPECT_EQ(sent.find("----\n"), sent.size() - 5) << "one request only";
}

TEST(HttpConnections, NetworkTraceShowsRequestAndStatusLinesWithoutQueries)
{
    // The switch is read once per process, so a vm-run of its own runs the
    // scene with it set; the program's own output is dropped.
    test::HttpServer server { response_for };
    std::string command = "ZRV_TRACE_NET=1 " ZRV_BINARY_DIR "/bin/vm-run -cp " + CLASSES + " HttpDemo http "
        + std::to_string(server.port()) + " 2>&1 >/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string trace;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        trace.append(chunk, n);
    EXPECT_EQ(::pclose(pipe), 0) << trace;
    std::string port = std::to_string(server.port());
    EXPECT_TRUE(trace.starts_with("[mạng] nối 127.0.0.1:" + port + "\n[mạng] → GET /a HTTP/1.1\n"
                                  "[mạng] ← HTTP/1.1 404 Not Found\n[mạng] nối 127.0.0.1:" + port + "\n"
                                  "[mạng] → GET /chunked HTTP/1.1\n[mạng] ← HTTP/1.1 200 OK\n"))
        << trace;
    EXPECT_EQ(trace.find("b=1"), std::string::npos) << "the query never reaches the trace";
    EXPECT_EQ(trace.find("User-Agent"), std::string::npos) << "header lines are not traced";
}

TEST(SocketConnections, StreamsOptionsAndBadUrls)
{
    test::LoopbackServer echo([](test::Peer& peer) {
        std::string line = peer.receive(6);
        peer.send_all(line);
    });
    EXPECT_EQ(run_scene("socket", echo.port()),
        "same stream: true\n"
        "echo: hello, then -1\n"
        "write after close: java.io.IOException socket closed\n"
        "socket://:5000: java.io.IOException server socket not supported\n"
        "socket://127.0.0.1:abc: java.lang.IllegalArgumentException socket://127.0.0.1:abc\n"
        "socket://127.0.0.1: java.lang.IllegalArgumentException socket://127.0.0.1\n");
}

class HttpsConnections : public ::testing::Test {
protected:
    void SetUp() override { s_requests = 0; }
    void TearDown() override
    {
        std::lock_guard lock(g_roots_mutex);
        g_test_roots.clear();
    }
    static void serve_http(SSL* ssl)
    {
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && SSL_read(ssl, &c, 1) == 1)
            head += c;
        if (!head.empty())
            s_requests++;
        std::string answer = response_for(test::path_of(head));
        SSL_write(ssl, answer.data(), int(answer.size()));
        SSL_shutdown(ssl);
    }
    static void trust(X509* root)
    {
        std::lock_guard lock(g_roots_mutex);
        g_test_roots = { test::der_of(root) };
    }
    test::TestPki pki;
    static inline std::atomic<int> s_requests { 0 };
};

TEST_F(HttpsConnections, SelfSignedServerIsTrustedOnlyWithTheTestRoot)
{
    test::TlsServer server({ pki.self_signed.get() }, pki.leaf_key.get(), serve_http);
    ASSERT_TRUE(server.configured());
    std::string untrusted = run_scene("https", server.port());
    EXPECT_TRUE(untrusted.starts_with("https: java.io.IOException certificate not trusted: ")) << untrusted;
    EXPECT_EQ(s_requests, 0) << "no request byte before trust is settled";

    trust(pki.self_signed.get());
    EXPECT_EQ(run_scene("https", server.port()),
        "https: 200 [secret]\n"
        "  TLS 3.3 X.509 3 subject \"\" serial set true\n"
        "plain http is no https connection\n");
    EXPECT_EQ(s_requests, 1);
}

TEST_F(HttpsConnections, CertificateForAnotherHostIsRefusedBeforeTheRequest)
{
    test::TlsServer server({ pki.other.get(), pki.intermediate.get() }, pki.other_key.get(), serve_http);
    ASSERT_TRUE(server.configured());
    trust(pki.root.get());
    std::string transcript = run_scene("https", server.port());
    EXPECT_TRUE(transcript.starts_with("https: java.io.IOException hostname localhost not verified\n")) << transcript;
    EXPECT_EQ(s_requests, 0) << "no request byte before the host name is checked";
}

} // namespace
} // namespace zrv
