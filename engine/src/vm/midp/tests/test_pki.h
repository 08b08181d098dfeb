// midp test support: a certificate authority made when the test runs (a
// root, an intermediate, leaves for localhost, for another host and an
// expired one, all with P-256 keys), and a TLS server on a loopback port
// that presents a chosen chain.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "vm/midp/tests/loopback.h"

namespace zrv::test {

using Der = std::vector<std::uint8_t>;

// These deleters let unique_ptr release OpenSSL objects with OpenSSL's own functions. Calls that
// take a raw pointer from get() only borrow it.
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* x) const { X509_free(x); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

inline Key new_key()
{
    return Key(EVP_EC_gen("P-256"));
}

// Builds an extension from OpenSSL's configuration text. The context names issuer and subject
// because values such as "hash" and "keyid:always" are worked out from those certificates, so the
// subject's public key must be set before this is called.
inline void add_extension(X509* x, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, x, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    // X509_add_ext stores a copy, so the extension made here still has to be freed; -1 appends it
    // after the others.
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
}

// Both times are seconds relative to the moment of creation, negative for the past: -3600 is an
// hour ago, 86400 * 30 is thirty days ahead.
struct CertSpec {
    std::string common_name;
    bool authority = false;
    std::string names;               // subjectAltName value, leaves only
    long valid_from_s = -3600;       // from now
    long valid_until_s = 86400 * 30; // from now
};

// A certificate for `key`, signed by the issuer (itself when none).
inline Cert new_cert(const CertSpec& spec, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key)
{
    // One counter for the whole process, so certificates from the same issuer never share a serial
    // number.
    static long serial = 1;
    X509* x = X509_new();
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
    X509_gmtime_adj(X509_getm_notBefore(x), spec.valid_from_s);
    X509_gmtime_adj(X509_getm_notAfter(x), spec.valid_until_s);
    X509_set_pubkey(x, key);
    // This points into the certificate, which keeps ownership, so the name must not be freed;
    // entries added to it change the subject directly.
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
        reinterpret_cast<const unsigned char*>(spec.common_name.c_str()), -1, -1, 0);
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : x;
    if (spec.authority) {
        add_extension(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(x, signer, NID_ext_key_usage, "serverAuth");
        add_extension(x, signer, NID_subject_alt_name, spec.names.c_str());
    }
    // The identifier is a hash of the public key set above. Authorities need it too, because
    // "keyid:always" in a certificate they issue copies it from them.
    add_extension(x, signer, NID_subject_key_identifier, "hash");
    if (issuer)
        add_extension(x, signer, NID_authority_key_identifier, "keyid:always");
    // Signing comes last because the signature covers the fields and extensions; a later change
    // would make it invalid.
    X509_sign(x, issuer_key ? issuer_key : key, EVP_sha256());
    return Cert(x);
}

// The first call, without a buffer, only answers the length. The second writes the bytes and moves
// its pointer past them, which is why it gets a copy and not the vector's own pointer.
inline Der der_of(X509* x)
{
    int n = i2d_X509(x, nullptr);
    Der der(std::size_t(std::max(n, 0)));
    unsigned char* p = der.data();
    i2d_X509(x, &p);
    return der;
}

// Members are initialised in the order they are declared, and each certificate uses keys and
// issuers from above it: keys first, then root, intermediate and leaves. Moving a member above one
// it uses would read an object that is not built yet.
struct TestPki {
    Key root_key = new_key(), intermediate_key = new_key(), leaf_key = new_key(), other_key = new_key(),
        expired_key = new_key();
    Cert root = new_cert({ "Test Root", true, "", -3600, 86400 * 30 }, root_key.get(), nullptr, nullptr);
    Cert intermediate = new_cert({ "Test Intermediate", true, "", -3600, 86400 * 30 }, intermediate_key.get(), root.get(), root_key.get());
    Cert leaf = new_cert({ "localhost", false, "DNS:localhost,IP:127.0.0.1", -3600, 86400 * 30 }, leaf_key.get(), intermediate.get(),
        intermediate_key.get());
    Cert other = new_cert({ "other.example", false, "DNS:other.example", -3600, 86400 * 30 }, other_key.get(), intermediate.get(),
        intermediate_key.get());
    // Valid from ten days ago until one day ago, under the same intermediate and for the same host
    // name as the good leaf, so the dates are what a client should object to.
    Cert expired = new_cert({ "localhost", false, "DNS:localhost", -86400 * 10, -86400 },
        expired_key.get(), intermediate.get(), intermediate_key.get());
    // Shares the leaf's key but has no issuer, so it signs itself and has no path to the test
    // root.
    Cert self_signed = new_cert({ "localhost", false, "DNS:localhost", -3600, 86400 * 30 }, leaf_key.get(), nullptr, nullptr);
};

// A TLS server presenting `chain` (its own certificate first) and signing
// with `key`; each accepted connection runs the handler over the SSL.
class TlsServer {
public:
    using Handler = std::function<void(SSL*)>;

    TlsServer(std::vector<X509*> chain, EVP_PKEY* key, Handler handler, int max_version = 0)
        : m_ctx(SSL_CTX_new(TLS_server_method())), m_tcp([this, handler](Peer& peer) { serve(peer, handler); })
    {
        if (max_version)
            SSL_CTX_set_max_proto_version(m_ctx, max_version);
        // The stack only borrows the certificates after the first. The context takes its own
        // references, so sk_X509_free below releases the stack and leaves the certificates to the
        // caller.
        STACK_OF(X509)* rest = sk_X509_new_null();
        for (std::size_t i = 1; i < chain.size(); ++i)
            sk_X509_push(rest, chain[i]);
        // A client that gives up mid-handshake must not end the test run.
        ::signal(SIGPIPE, SIG_IGN);
        m_configured = SSL_CTX_use_cert_and_key(m_ctx, chain[0], key, rest, 1) == 1;
        sk_X509_free(rest);
    }
    ~TlsServer() { SSL_CTX_free(m_ctx); }

    std::uint16_t port() const { return m_tcp.port(); }
    bool configured() const { return m_configured; }

private:
    // Runs once for each connection. The handler is called only after a completed handshake and
    // borrows the SSL, which is freed when it returns; the socket stays with the peer, since
    // SSL_set_fd does not take it over.
    void serve(Peer& peer, const Handler& handler)
    {
        SSL* ssl = SSL_new(m_ctx);
        SSL_set_fd(ssl, peer.fd);
        if (SSL_accept(ssl) == 1)
            handler(ssl);
        SSL_free(ssl);
    }

    SSL_CTX* m_ctx;
    bool m_configured = false;
    LoopbackServer m_tcp;
};

// A man in the middle of a TLS 1.2 handshake: it passes every byte between
// the client and the real server, except that it puts `shown` in place of
// the chain the server sends. The server signs the key exchange with its
// own key, so the client sees a valid chain from a server that does not
// hold that chain's key.
class ChainSwapProxy {
public:
    ChainSwapProxy(std::uint16_t server_port, std::vector<Der> shown)
        : m_shown(std::move(shown)), m_tcp([this, server_port](Peer& client) { relay(client, server_port); })
    {
    }
    std::uint16_t port() const { return m_tcp.port(); }

private:
    static int connect_loopback(std::uint16_t port)
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return fd;
    }
    // Appends the 24-bit big-endian length that TLS handshake messages use: 300 becomes 00 01 2C.
    static void put24(std::string& out, std::size_t n)
    {
        out += char(n >> 16);
        out += char(n >> 8);
        out += char(n);
    }
    // Builds a TLS 1.2 Certificate message: type 11, the body length, the list length, then each
    // certificate behind its own length. A single certificate of 500 bytes gives a list of 503, a
    // body of 506 and a message of 510.
    std::string certificate_message() const
    {
        std::string list;
        for (const Der& der : m_shown) {
            put24(list, der.size());
            list.append(der.begin(), der.end());
        }
        std::string body;
        put24(body, list.size());
        body += list;
        std::string message(1, char(11));
        put24(message, body.size());
        return message + body;
    }

    // Walks the messages by their four-byte heads, a type and a 24-bit length. True only when one
    // of type 14 ends exactly at the end of the text; an incomplete message moves the position
    // past the end and gives false, so the caller reads on.
    static bool ends_with_hello_done(const std::string& handshake)
    {
        for (std::size_t at = 0; at + 4 <= handshake.size();) {
            std::size_t length = (std::uint8_t(handshake[at + 1]) << 16) | (std::uint8_t(handshake[at + 2]) << 8)
                | std::uint8_t(handshake[at + 3]);
            if (handshake[at] == char(14) && at + 4 + length == handshake.size())
                return true;
            at += 4 + length;
        }
        return false;
    }

    void relay(Peer& client, std::uint16_t server_port)
    {
        Peer server { connect_loopback(server_port) };
        // Must run before the server's reply is awaited: the server sends nothing until this
        // thread has passed on the client's first message.
        std::thread upstream([&] {
            char chunk[4096];
            for (ssize_t n; (n = ::recv(client.fd, chunk, sizeof chunk, 0)) > 0;)
                if (!server.send_all(std::string_view(chunk, std::size_t(n))))
                    break;
            ::shutdown(server.fd, SHUT_WR);
        });
        // The server's first flight, record by record, up to ServerHelloDone.
        std::string handshake, version;
        bool done = false;
        while (!done) {
            std::string header = server.receive(5);
            if (header.size() < 5)
                break;
            // A record head is a type byte, two version bytes and a 16-bit length. The casts to
            // unsigned keep a byte of 0x80 or more from turning negative.
            std::size_t length = (std::uint8_t(header[3]) << 8) | std::uint8_t(header[4]);
            std::string body = server.receive(length);
            version = header.substr(1, 2);
            // A message may span records and a record may hold several messages, so the bodies are
            // joined before they are searched.
            handshake += body;
            done = ends_with_hello_done(handshake);
        }
        std::string rewritten;
        for (std::size_t at = 0; at + 4 <= handshake.size();) {
            std::size_t length = (std::uint8_t(handshake[at + 1]) << 16) | (std::uint8_t(handshake[at + 2]) << 8)
                | std::uint8_t(handshake[at + 3]);
            std::string message = handshake.substr(at, 4 + length);
            rewritten += message[0] == char(11) ? certificate_message() : message;
            at += 4 + length;
        }
        // The new chain can change the total length, so the flight is cut into fresh handshake
        // records (type 22) of at most 16384 bytes, the TLS limit: 20000 bytes become 16384 and
        // 3616.
        for (std::size_t at = 0; at < rewritten.size(); at += 16384) {
            std::string record = rewritten.substr(at, 16384);
            std::string header = std::string(1, char(22)) + version;
            header += char(record.size() >> 8);
            header += char(record.size());
            client.send_all(header + record);
        }
        // From here on the server's bytes pass through unchanged until it closes or the client can
        // no longer be reached.
        char chunk[4096];
        for (ssize_t n; (n = ::recv(server.fd, chunk, sizeof chunk, 0)) > 0;)
            if (!client.send_all(std::string_view(chunk, std::size_t(n))))
                break;
        ::shutdown(client.fd, SHUT_RDWR);
        // The shutdown above ends the thread's wait on the client, so the join can return. The
        // server's socket is closed only afterwards, because the thread still uses it.
        upstream.join();
        ::close(server.fd);
    }

    std::vector<Der> m_shown;
    LoopbackServer m_tcp;
};

} // namespace zrv::test
