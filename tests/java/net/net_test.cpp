// java.net and the TLS classes against real peers: programs compiled by
// javac against our library run on the VM and talk to loopback servers of
// this test (an HTTP server that records the exact bytes of every request,
// an echo server, OpenSSL servers over a certificate authority made when
// the test runs). Transcripts are compared with texts checked by hand in
// expected/ (PORT, LOCAL and OTHER stand for the servers' ports).
// ZRV_REWRITE_EXPECTED=1 writes the transcripts there instead; read every
// changed line before keeping it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <utility>

#include <openssl/pem.h>
#include <openssl/sha.h>

#include "vm/midp/tests/http_server.h"
#include "vm/midp/tests/program_runner.h"
#include "vm/midp/tests/test_pki.h"

namespace zrv::test {
namespace {

const std::string CLASSES = ZRV_BINARY_DIR "/tests/java/net/loopback-classes";
const std::string EXPECTED = ZRV_SOURCE_DIR "/tests/java/net/expected/";

using Ports = std::vector<std::pair<std::string, std::uint16_t>>;

// Compares a transcript with expected/<name>, the ports written as their
// marks; or, with ZRV_REWRITE_EXPECTED set, rewrites the file.
void expect_text(const std::string& name, std::string actual, const Ports& ports)
{
    for (const auto& [mark, port] : ports) {
        const std::string number = std::to_string(port);
        for (std::size_t at = 0; (at = actual.find(number, at)) != std::string::npos; at += mark.size())
            actual.replace(at, number.size(), mark);
    }
    if (std::getenv("ZRV_REWRITE_EXPECTED")) {
        std::ofstream(EXPECTED + name, std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(actual, read_text(EXPECTED + name)) << name;
}

std::string without_cr(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// The whole response for a request, sent as is; then the connection closes.
// "/silent" is answered by nothing until the client gives up.
std::optional<std::string> response_for(const std::string& path)
{
    if (path == "/silent")
        return std::nullopt;
    struct Answer {
        const char* path;
        const char* response;
    };
    static const Answer answers[] = {
        { "/chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: text/plain\r\n\r\n"
                      "5;ext=1\r\nhello\r\n7\r\n, world\r\n0\r\nTrailer: x\r\n\r\n" },
        { "/length", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nContent-Type: text/plain\r\nX-Count:  42 \r\n\r\n"
                     "six ch and more" },
        { "/close", "HTTP/1.0 200 OK\r\nX-Kind: close\r\n\r\nuntil the end" },
        { "/noreason", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok" },
        { "/nocontent", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nextra" },
        { "/continue", "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
                       "HTTP/1.1 200 OK\r\nX-Final: 1\r\nContent-Length: 2\r\n\r\nok" },
        { "/redirect", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 5\r\n\r\nmoved" },
        { "/missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 12\r\n\r\nno such page" },
        { "/gone", "HTTP/1.1 410 Gone\r\nContent-Length: 4\r\n\r\ngone" },
        { "/error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\nboom" },
        { "/post", "HTTP/1.1 201 Created\r\nContent-Length: 4\r\n\r\ndone" },
        { "/put", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n" },
        { "/bigchunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000000\r\nx" },
        { "/cut-chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n4\r\npart\r\n8\r\ncut" },
        { "/short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nfour" },
        { "/garbage", "SPDY nonsense\r\n\r\n" },
    };
    for (const Answer& a : answers)
        if (path == a.path)
            return a.response;
    return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
}

std::string run_demo(const std::string& program, std::vector<std::string> arguments)
{
    return run_program(CLASSES, std::nullopt, program, arguments);
}

TEST(HttpClient, EveryFramingAndTheExactRequestBytes)
{
    HttpServer server { response_for };
    const std::string port = std::to_string(server.port());
    const Ports ports { { "PORT", server.port() } };
    expect_text("HttpClientDemo.http.txt", run_demo("HttpClientDemo", { "http", port }), ports);
    expect_text("HttpClientDemo.requests.txt", without_cr(server.transcript()), ports);
}

TEST(HttpClient, BrokenAnswersAndRefusedControlCharacters)
{
    HttpServer server { response_for };
    const std::string port = std::to_string(server.port());
    expect_text("HttpClientDemo.failures.txt",
        run_demo("HttpClientDemo", { "failures", port, std::to_string(unused_port()) }), { { "PORT", server.port() } });
    const std::string sent = server.transcript();
    EXPECT_EQ(sent.find("Evil"), std::string::npos) << "a refused URL or header reached the server:\n" << sent;
    EXPECT_NE(sent.find("GET /silent HTTP/1.1\r\n"), std::string::npos) << sent;
}

TEST(Sockets, StreamsShutdownAndClose)
{
    LoopbackServer echo([](Peer& peer) { peer.send_all(peer.receive(5)); });
    expect_text("HttpClientDemo.socket.txt", run_demo("HttpClientDemo", { "socket", std::to_string(echo.port()) }),
        { { "PORT", echo.port() } });
}

// The interface program on a machine whose device id is `id` (none: unset).
std::string run_interface_demo(const std::optional<std::string>& id)
{
    ClassPath class_path;
    class_path.add_files(read_dir(CLASSES));
    auto vm = Vm::create(std::move(class_path));
    if (!vm) {
        ADD_FAILURE() << vm.error().text();
        return {};
    }
    if (id)
        (*vm)->set_property("zrv.device.id", *id);
    auto started = (*vm)->start_main("InterfaceDemo", {});
    EXPECT_TRUE(started);
    auto finished = (*vm)->run_to_completion(std::chrono::seconds(60));
    EXPECT_TRUE(finished);
    return (*vm)->take_console();
}

TEST(NetworkInterfaces, OneLocallyAdministeredAddressFromTheDeviceId)
{
    // The address is the first six bytes of SHA-256 over "qz-hst|" and the
    // id, marked locally administered and unicast.
    const std::string text = "qz-hst|device-42";
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    digest[0] = (digest[0] & 0xFC) | 0x02;
    char mac[18];
    std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", digest[0], digest[1], digest[2], digest[3],
        digest[4], digest[5]);
    EXPECT_EQ(run_interface_demo("device-42"),
        "interfaces 1, name:wlan0 (wlan0) mac " + std::string(mac) + " copy true\n"
        "same everywhere true true index 2 null addresses false mtu 1500 up true loopback false\n");
    EXPECT_EQ(run_interface_demo(std::nullopt), "interfaces 0, none by index 1\n");
    EXPECT_EQ(run_interface_demo(""), "interfaces 0, none by index 1\n");
}

std::string hex_of(const Der& der)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : der) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string pem_of(X509* x)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, x);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, std::size_t(n));
    BIO_free(bio);
    return pem;
}

TEST(TlsClasses, ChainHostAndCertificateTables)
{
    TestPki pki;
    std::string console = run_demo("TlsDemo",
        { "tables", hex_of(der_of(pki.root.get())), hex_of(der_of(pki.intermediate.get())),
            hex_of(der_of(pki.leaf.get())), hex_of(der_of(pki.other.get())), hex_of(der_of(pki.expired.get())),
            pem_of(pki.root.get()) });
    expect_text("TlsDemo.tables.txt", console, {});
}

// Answers each request on a TLS connection with a fixed body, counting the
// requests that arrived: a refused server must never see one.
class SecureServer {
public:
    SecureServer(std::vector<X509*> chain, EVP_PKEY* key)
        : m_server(std::move(chain), key, [this](SSL* ssl) { serve(ssl); })
    {
    }
    std::uint16_t port() const { return m_server.port(); }
    bool configured() const { return m_server.configured(); }
    int requests() const { return m_requests; }

private:
    void serve(SSL* ssl)
    {
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && SSL_read(ssl, &c, 1) == 1)
            head += c;
        if (head.empty())
            return;
        m_requests++;
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecret";
        SSL_write(ssl, answer.data(), int(answer.size()));
        SSL_shutdown(ssl);
    }

    std::atomic<int> m_requests { 0 };
    TlsServer m_server;
};

TEST(TlsClasses, HttpsTrustsOnlyWhatTheGameOrTheRootsTrust)
{
    TestPki pki;
    SecureServer local({ pki.leaf.get(), pki.intermediate.get() }, pki.leaf_key.get());
    SecureServer other({ pki.other.get(), pki.intermediate.get() }, pki.other_key.get());
    ASSERT_TRUE(local.configured() && other.configured());
    std::string console = run_demo("TlsDemo",
        { "https", std::to_string(local.port()), std::to_string(other.port()), pem_of(pki.root.get()) });
    expect_text("TlsDemo.https.txt", console, { { "LOCAL", local.port() }, { "OTHER", other.port() } });
    EXPECT_EQ(local.requests(), 4) << "a refused server saw a request";
    EXPECT_EQ(other.requests(), 1) << "a refused server saw a request";
}

} // namespace
} // namespace zrv::test
