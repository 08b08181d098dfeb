// midp network tests: the socket natives driven by a program compiled like a
// game (ecj, CLDC 1.1) against loopback servers run by the test, the TLS
// client against an OpenSSL server with a certificate authority made at
// test time, and the certificate checks as tables over that authority.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <openssl/ssl.h>

#include "vm/midp/net.h"
#include "vm/midp/tests/program_runner.h"
#include "vm/midp/tests/test_pki.h"

namespace zrv {
namespace {

// The socket cases run scenes of the NetDemo program against servers in this process and compare
// the whole printed transcript, so the handlers' pauses and the moment they close the connection
// are part of each scene. The TLS cases use certificates made by the fixture and also call the C++
// functions directly. Trust is settled in separate steps there: connect proves that the server
// holds its key and records the chain, verify_chain judges the chain against anchors, and
// verify_host compares the name.
const std::string CLASSES = ZRV_BINARY_DIR "/engine/src/vm/midp/tests/net-classes";

// The scene name goes in front of the other arguments, which are port numbers written as text. The
// result is the program's output, which the cases compare literally.
std::string run_scene(const std::string& scene, std::vector<std::string> more = {})
{
    more.insert(more.begin(), scene);
    return test::run_program(CLASSES, std::nullopt, "NetDemo", more);
}

TEST(Sockets, ArgumentsAndUnknownHandlesFailBeforeAnyConnect)
{
    // No server is started, as nothing here may get as far as connecting. The two ports lie just
    // outside 1 to 65535. An unknown handle is an error for one call, while available simply
    // answers 0.
    EXPECT_EQ(run_scene("arguments"),
        "port 0: java.lang.IllegalArgumentException port\n"
        "port 65536: java.lang.IllegalArgumentException port\n"
        "null host: java.lang.NullPointerException null\n"
        "unknown handle: java.io.IOException socket closed\n"
        "available of an unknown handle: 0\n");
}

TEST(Sockets, RefusedAndUnknownHostsFailAndHandlesAreNeverReused)
{
    // The handler returns at once and the connection closes, which is enough because the scene
    // looks at the handles and not at data.
    test::LoopbackServer server([](test::Peer&) {});
    // The free port is chosen while the server already holds its own, so the two cannot be the
    // same.
    std::uint16_t closed = test::unused_port();
    // The failed connect uses up handle 1, and the next connections get 2 and 3. A stale handle
    // therefore cannot reach a newer socket.
    EXPECT_EQ(run_scene("refused", { std::to_string(closed), std::to_string(server.port()) }),
        "refused: java.io.IOException Connection refused\n"
        "refused handle was 1, then 2 and 3\n");
    EXPECT_EQ(run_scene("unknown"), "unknown host: java.net.UnknownHostException lookup true\n");
}

TEST(Sockets, ReadTimeoutThrowsEachTimeAndTheSocketStaysUsable)
{
    test::LoopbackServer server([](test::Peer& peer) {
        // The silence has to outlast both timed reads of the scene; with a shorter pause the
        // second read could find data instead of timing out.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        peer.send_all("data");
        // Waiting for a byte keeps the server's end open until the client sends or closes, so the
        // stream does not end right after the data.
        peer.receive(1);
    });
    EXPECT_EQ(run_scene("timeout", { std::to_string(server.port()) }),
        "read 1 after the timeout: java.net.SocketTimeoutException Read timed out\n"
        "read 2 after the timeout: java.net.SocketTimeoutException Read timed out\n"
        "then data: 4 bytes, byte 0 = d\n"
        "plain socket certificates: 0\n"
        "read after close: java.io.IOException socket closed\n");
}

TEST(Sockets, ReadRangesOutsideTheArrayConsumeNothing)
{
    // Before, a read past the end of the array took the bytes from the
    // stream and dropped those that did not fit.
    test::LoopbackServer server([](test::Peer& peer) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Returning after the three bytes closes the connection, which gives the final -1. Had a
        // refused read taken anything from the stream, the last read would show less than abc.
        peer.send_all("abc");
    });
    EXPECT_EQ(run_scene("ranges", { std::to_string(server.port()) }),
        "past the end: java.lang.IndexOutOfBoundsException\n"
        "negative offset: java.lang.IndexOutOfBoundsException\n"
        "negative length: java.lang.IndexOutOfBoundsException\n"
        "then 3 bytes: abc\n"
        "end of stream: -1\n");
}

// Folds the bytes as sum * 31 + byte, with each byte signed as in Java. The bytes of "ab" give 97
// * 31 + 98 = 3105, and 0xFF adds -1, not 255. The sum is unsigned because overflow must wrap as a
// Java int does, and signed overflow is undefined in C++.
std::int32_t java_hash(const std::string& bytes)
{
    std::uint32_t sum = 0;
    for (char c : bytes)
        sum = sum * 31 + std::uint32_t(std::int32_t(std::int8_t(c)));
    return std::int32_t(sum);
}

TEST(Sockets, MegabyteBothWaysWhileAnotherJavaThreadRuns)
{
    std::string data(1 << 20, '\0');
    // A fixed seed gives the same bytes in every run, so a mismatch can be repeated.
    std::mt19937 random(7);
    for (char& c : data)
        c = char(random());
    // The handler refers to data from the server's thread. Data is declared before the server,
    // whose destructor joins that thread, so the reference stays valid.
    test::LoopbackServer server([&](test::Peer& peer) {
        peer.send_all(std::string_view(data).substr(0, data.size() / 2));
        // The pause in the middle of the stream makes the receiving thread wait, which is when the
        // counting thread has to show that it still runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peer.send_all(std::string_view(data).substr(data.size() / 2));
        std::string back = peer.receive(data.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string verdict = back == data ? "echo matches" : "echo differs";
        // Both verdicts are 12 characters long and get 52 spaces, so the reply has a fixed length
        // of 64 bytes.
        peer.send_all(verdict + std::string(64 - verdict.size(), ' '));
    });
    EXPECT_EQ(run_scene("transfer", { std::to_string(server.port()) }),
        "received 1048576 bytes, sum " + std::to_string(java_hash(data)) + "\n"
        "server: echo matches\n"
        "counter ran while receiving: true\n"
        "counter ran while sending: true\n");
}

TEST(Sockets, TraceShowsOnlyRequestAndStatusLinesWithoutQueries)
{
    auto line = [](std::string_view bytes) {
        return midp::trace_http_line("→", std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    };
    // The query is cut from the question mark up to the next space, which keeps the version and
    // drops the token.
    EXPECT_EQ(line("GET /scores?token=secret&u=1 HTTP/1.1\r\nHost: x\r\n\r\n"), "→ GET /scores HTTP/1.1");
    EXPECT_EQ(line("POST /up HTTP/1.0\r\n"), "→ POST /up HTTP/1.0");
    EXPECT_EQ(line("HTTP/1.1 200 OK\r\nSet-Cookie: a\r\n"), "→ HTTP/1.1 200 OK");
    // A line without an end or a version is still traced, and its query is still removed, as
    // happens when a first write stops in the middle of the request line.
    EXPECT_EQ(line("GET /a?b"), "→ GET /a");
    EXPECT_EQ(line("\x01\x02binary"), std::nullopt);
    // A header is neither a request nor a status line, so nothing is traced, not even its name.
    EXPECT_EQ(line("Host: example\r\n"), std::nullopt);
}

// The TLS client against an OpenSSL server presenting test chains.
class Tls : public ::testing::Test {
protected:
    // Each case gets a fixture and so an authority of its own. The member outlives the servers
    // declared inside the case, which borrow its certificates and keys.
    test::TestPki pki;

    // Reads up to five bytes and answers with a fixed line of five, newline included. The shutdown
    // sends the TLS closing notice, so the client sees a proper end of stream and not a cut
    // connection.
    static void echo_once(SSL* ssl)
    {
        char buffer[5];
        std::size_t got = 0;
        if (SSL_read_ex(ssl, buffer, sizeof buffer, &got) == 1)
            SSL_write(ssl, "pong\n", 5);
        SSL_shutdown(ssl);
    }
};

TEST_F(Tls, HandshakeRecordsTheChainWithoutJudgingIt)
{
    test::TlsServer server({ pki.leaf.get(), pki.intermediate.get() }, pki.leaf_key.get(), echo_once);
    ASSERT_TRUE(server.configured());
    // The program gets its reply although the root of this chain is not among the built-in ones,
    // because the handshake does not judge the chain.
    EXPECT_EQ(run_scene("tls", { std::to_string(server.port()) }),
        "tls reply: pong\n"
        "chain of 2, first is DER: true\n"
        "end of stream: -1\n");

    std::atomic<bool> cancel { false };
    auto stream = tls::connect("localhost", server.port(), std::chrono::seconds(5), cancel);
    ASSERT_TRUE(stream) << stream.error().text;
    ASSERT_EQ((*stream)->chain().size(), 2u);
    // The chain is kept byte for byte in the order sent, leaf first. The later checks rely on the
    // first entry being the server's own certificate.
    EXPECT_EQ((*stream)->chain()[0], test::der_of(pki.leaf.get()));
    EXPECT_EQ((*stream)->chain()[1], test::der_of(pki.intermediate.get()));
    (*stream)->close();
}

TEST_F(Tls, ServerWithoutTheKeyOfItsChainFailsTheHandshake)
{
    // A valid chain for localhost, but the key exchange is signed with the
    // key of another certificate: the signature check must catch it although
    // the chain itself is not judged in the handshake.
    test::TlsServer other_host({ pki.other.get(), pki.intermediate.get() }, pki.other_key.get(), echo_once,
        TLS1_2_VERSION);
    ASSERT_TRUE(other_host.configured());
    // The relay replaces the certificates on their way to the client. That is possible with TLS
    // 1.2, which sends them unencrypted; TLS 1.3 encrypts them.
    test::ChainSwapProxy impostor(other_host.port(), { test::der_of(pki.leaf.get()), test::der_of(pki.intermediate.get()) });
    EXPECT_EQ(run_scene("tls-refused", { std::to_string(impostor.port()) }),
        "handshake failed: java.io.IOException\n"
        "bad name: java.net.UnknownHostException invalid host name: not a host name\n");
    std::atomic<bool> cancel { false };
    auto stream = tls::connect("localhost", impostor.port(), std::chrono::seconds(5), cancel);
    EXPECT_FALSE(stream);

    // The same relay showing the server's own chain passes, so it is the key
    // that failed above, not the relay.
    test::ChainSwapProxy honest(other_host.port(), { test::der_of(pki.other.get()), test::der_of(pki.intermediate.get()) });
    // Server, key and relay are the same kind as before, and the chain shown is the one
    // difference.
    auto passed = tls::connect("localhost", honest.port(), std::chrono::seconds(5), cancel);
    EXPECT_TRUE(passed) << passed.error().text;
}

TEST_F(Tls, ChainVerificationTable)
{
    using test::der_of;
    const tls::Der leaf = der_of(pki.leaf.get()), intermediate = der_of(pki.intermediate.get()),
                   root = der_of(pki.root.get()), expired = der_of(pki.expired.get()),
                   self_signed = der_of(pki.self_signed.get()), garbage = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    const std::vector<tls::Der> our_root = { root };
    struct Case {
        const char* what;
        std::vector<tls::Der> chain;
        // No list means the built-in roots, whereas an empty list means no anchors at all.
        // Confusing the two would turn a caller's empty list into trust in every built-in root.
        std::optional<std::vector<tls::Der>> anchors;
        const char* reason; // null: trusted; else a text the reason contains
    };
    // An anchor need not be a root: the leaf alone passes when the intermediate is the anchor, and
    // fails with the root as anchor because the link between them is missing.
    const Case cases[] = {
        { "chain to the given root", { leaf, intermediate }, our_root, nullptr },
        { "the intermediate as anchor", { leaf }, std::vector<tls::Der> { intermediate }, nullptr },
        { "built-in roots do not know ours", { leaf, intermediate }, std::nullopt, "unable to get local issuer" },
        { "an empty anchor list trusts nothing", { leaf, intermediate }, std::vector<tls::Der> {}, "unable" },
        { "missing intermediate", { leaf }, our_root, "unable to get local issuer" },
        { "expired leaf", { expired, intermediate }, our_root, "expired" },
        { "self-signed leaf", { self_signed }, std::nullopt, "self-signed" },
        { "empty chain", {}, our_root, "empty certificate chain" },
        { "garbage leaf", { garbage }, our_root, "bad certificate: " },
        { "garbage anchor", { leaf, intermediate }, std::vector<tls::Der> { garbage }, "bad trust anchor: " },
    };
    for (const Case& c : cases) {
        std::optional<std::string> reason = tls::verify_chain(c.chain, c.anchors);
        if (!c.reason) {
            EXPECT_EQ(reason, std::nullopt) << c.what;
        } else {
            ASSERT_TRUE(reason) << c.what;
            // A part of the reason is searched for, since the text can carry more detail around
            // it.
            EXPECT_NE(reason->find(c.reason), std::string::npos) << c.what << ": " << *reason;
        }
    }
    // With a start position of 0, rfind gives 0 just when the text begins with the prefix; the
    // table above would accept it anywhere.
    EXPECT_EQ(tls::verify_chain({ garbage }, our_root)->rfind("bad certificate: ", 0), 0u);
}

TEST_F(Tls, HostAndCertificateChecksTable)
{
    using test::der_of;
    const tls::Der leaf = der_of(pki.leaf.get()), other = der_of(pki.other.get()), garbage = { 9, 9, 9 };
    struct Case {
        const tls::Der* certificate;
        const char* host;
        bool valid;
    };
    // Names match without regard to case, and an address has to match exactly. An empty host, a
    // malformed one or an unreadable certificate gives false rather than an error.
    const Case cases[] = {
        { &leaf, "localhost", true },
        { &leaf, "LOCALHOST", true },
        { &leaf, "127.0.0.1", true },
        { &leaf, "127.0.0.2", false },
        { &leaf, "other.example", false },
        { &other, "other.example", true },
        { &other, "localhost", false },
        { &leaf, "", false },
        { &leaf, "not a host", false },
        { &garbage, "localhost", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(tls::verify_host(*c.certificate, c.host), c.valid) << c.host;

    // No reason means the certificate can be read. Neither trust nor a host name enters into it,
    // so a root and a leaf both pass on their own.
    EXPECT_EQ(tls::check_certificate(der_of(pki.root.get())), std::nullopt);
    EXPECT_EQ(tls::check_certificate(leaf), std::nullopt);
    std::optional<std::string> reason = tls::check_certificate({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    ASSERT_TRUE(reason);
    EXPECT_FALSE(reason->empty());
    // The reason is bare here, and verify_chain is where the words "bad certificate: " stand in
    // front. A prefix in both places would appear twice.
    EXPECT_NE(reason->rfind("bad ", 0), 0u) << "no prefix: " << *reason;
}

} // namespace
} // namespace zrv
