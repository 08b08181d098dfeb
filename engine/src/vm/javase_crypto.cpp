// vm/javase_crypto: the natives of zrv/vm/Crypto over OpenSSL 3: digests,
// HMAC, ECB and CBC block ciphers with PKCS#5 padding done here, and random
// bytes from the operating system.
#include "vm/javase_natives.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "common/fault.h"
#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::javase {

namespace {

using native::arg;
using native::null_pointer;
using native::throw_new;

// DES and Blowfish live in OpenSSL's legacy provider; one library context
// with the default and legacy providers serves every machine of the process.
OSSL_LIB_CTX* crypto_context()
{
    static OSSL_LIB_CTX* context = [] {
        OSSL_LIB_CTX* c = OSSL_LIB_CTX_new();
        OSSL_PROVIDER_load(c, "default");
        OSSL_PROVIDER_load(c, "legacy");
        return c;
    }();
    return context;
}

std::optional<std::vector<std::uint8_t>> byte_arg(Vm& vm, const Value& value)
{
    ObjId id = value.reference();
    if (is_null(id))
        return std::nullopt;
    const HeapArray* data = vm.heap.array(id);
    if (!data || data->kind() != ArrayKind::Byte)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data->bytes());
    return std::vector<std::uint8_t>(bytes, bytes + data->length());
}

NResult ret_bytes(Vm& vm, const std::vector<std::uint8_t>& bytes)
{
    return NResult::ret(Value::of_ref(vm.new_byte_array(bytes)));
}

// The OpenSSL digest name of a Java one, or none.
const char* digest_name(std::string_view java_name)
{
    static constexpr std::pair<std::string_view, const char*> NAMES[] = {
        { "SHA-1", "SHA1" }, { "SHA-256", "SHA256" }, { "SHA-384", "SHA384" }, { "SHA-512", "SHA512" },
    };
    for (auto [java, ossl] : NAMES)
        if (java == java_name)
            return ossl;
    return nullptr;
}

NResult crypto_digest(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId name_ref = arg(args, 0).reference();
    auto data = byte_arg(vm, arg(args, 1));
    if (is_null(name_ref) || !data)
        return null_pointer(vm, ctx);
    const std::string name = vm.string_value(name_ref);
    const char* ossl = digest_name(name);
    if (!ossl)
        return throw_new(vm, ctx, "java/security/NoSuchAlgorithmException", name);
    std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(EVP_MD_fetch(crypto_context(), ossl, nullptr), EVP_MD_free);
    std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!md || !EVP_Digest(data->data(), data->size(), out.data(), &length, md.get(), nullptr))
        internal_fault("digest " + name + " failed");
    out.resize(length);
    return ret_bytes(vm, out);
}

NResult crypto_hmac(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId name_ref = arg(args, 0).reference();
    auto key = byte_arg(vm, arg(args, 1));
    auto data = byte_arg(vm, arg(args, 2));
    if (is_null(name_ref) || !key || !data)
        return null_pointer(vm, ctx);
    const std::string name = vm.string_value(name_ref);
    static constexpr std::pair<std::string_view, const char*> HMACS[] = {
        { "HmacSHA1", "SHA1" }, { "HmacSHA256", "SHA256" }, { "HmacSHA384", "SHA384" }, { "HmacSHA512", "SHA512" },
    };
    const char* ossl = nullptr;
    for (auto [java, digest] : HMACS)
        if (java == name)
            ossl = digest;
    if (!ossl)
        return throw_new(vm, ctx, "java/security/NoSuchAlgorithmException", name);
    // HMAC pads any key to the block size, so an empty key is a block of
    // zeros; OpenSSL refuses a zero-length key, so hand it that block.
    std::vector<std::uint8_t> hmac_key = key->empty() ? std::vector<std::uint8_t>(1, 0) : *key;
    std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
    std::size_t length = 0;
    if (!EVP_Q_mac(crypto_context(), "HMAC", nullptr, ossl, nullptr, hmac_key.data(), hmac_key.size(), data->data(),
            data->size(), out.data(), out.size(), &length))
        internal_fault("hmac " + name + " failed");
    out.resize(length);
    return ret_bytes(vm, out);
}

NResult crypto_random(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId out = arg(args, 0).reference();
    if (is_null(out))
        return null_pointer(vm, ctx);
    HeapArray* data = vm.heap.array_mut(out);
    if (!data || data->kind() != ArrayKind::Byte)
        return NResult::ret();
    auto* bytes = reinterpret_cast<std::uint8_t*>(data->bytes());
    std::size_t filled = 0;
    while (filled < data->length()) {
        ssize_t n = ::getrandom(bytes + filled, data->length() - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return throw_new(vm, ctx, "java/lang/RuntimeException", "no system random source");
        filled += std::size_t(n);
    }
    return NResult::ret();
}

// --- Block ciphers ---

struct KeyedCipher {
    std::string ossl_base; // "AES-128", "DES", "DES-EDE", "DES-EDE3", "BF"
    std::size_t block = 8;
    bool variable_key = false; // Blowfish: the key length is set explicitly
};

struct CipherOrError {
    std::optional<KeyedCipher> cipher;
    const char* exception = nullptr;
    std::string message;
};

CipherOrError keyed_cipher(const std::string& alg, std::size_t key_length)
{
    auto bad_key = [&](const char* name) {
        return CipherOrError { std::nullopt, "java/security/InvalidKeyException",
            std::string("Invalid ") + name + " key length: " + std::to_string(key_length) + " bytes" };
    };
    if (alg == "AES") {
        if (key_length != 16 && key_length != 24 && key_length != 32)
            return bad_key("AES");
        return { KeyedCipher { "AES-" + std::to_string(key_length * 8), 16 }, nullptr, {} };
    }
    if (alg == "DES")
        return key_length == 8 ? CipherOrError { KeyedCipher { "DES" }, nullptr, {} } : bad_key("DES");
    if (alg == "DESEDE" || alg == "TRIPLEDES") {
        if (key_length == 16)
            return { KeyedCipher { "DES-EDE" }, nullptr, {} };
        if (key_length == 24)
            return { KeyedCipher { "DES-EDE3" }, nullptr, {} };
        return bad_key("DESede");
    }
    if (alg == "BLOWFISH") {
        if (key_length < 4 || key_length > 56)
            return bad_key("Blowfish");
        return { KeyedCipher { "BF", 8, true }, nullptr, {} };
    }
    return { std::nullopt, "java/security/NoSuchAlgorithmException", "Cannot find any provider supporting " + alg };
}

// Runs the cipher over whole blocks, without padding of its own.
std::vector<std::uint8_t> run_blocks(const KeyedCipher& kind, bool cbc, bool encrypt,
    const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& iv, const std::vector<std::uint8_t>& data)
{
    const std::string name = kind.ossl_base + (cbc ? "-CBC" : "-ECB");
    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(crypto_context(), name.c_str(), nullptr), EVP_CIPHER_free);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!cipher || !context)
        internal_fault("cipher " + name + " is not available");
    bool ok = EVP_CipherInit_ex2(context.get(), cipher.get(), nullptr, nullptr, encrypt ? 1 : 0, nullptr);
    if (ok && kind.variable_key)
        ok = EVP_CIPHER_CTX_set_key_length(context.get(), int(key.size()));
    ok = ok && EVP_CIPHER_CTX_set_padding(context.get(), 0)
        && EVP_CipherInit_ex2(context.get(), nullptr, key.data(), cbc ? iv.data() : nullptr, -1, nullptr);
    std::vector<std::uint8_t> out(data.size() + kind.block);
    int written = 0, last = 0;
    ok = ok && EVP_CipherUpdate(context.get(), out.data(), &written, data.data(), int(data.size()))
        && EVP_CipherFinal_ex(context.get(), out.data() + written, &last);
    if (!ok)
        internal_fault("cipher " + name + " failed");
    out.resize(std::size_t(written + last));
    return out;
}

NResult crypto_block(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId name_ref = arg(args, 0).reference();
    std::string alg = is_null(name_ref) ? std::string() : vm.string_value(name_ref);
    std::transform(alg.begin(), alg.end(), alg.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    const bool encrypt = arg(args, 1).as_int() != 0;
    const bool cbc = arg(args, 2).as_int() != 0;
    const bool pad = arg(args, 3).as_int() != 0;
    auto key = byte_arg(vm, arg(args, 4));
    auto iv = byte_arg(vm, arg(args, 5)).value_or(std::vector<std::uint8_t>());
    auto data = byte_arg(vm, arg(args, 6));
    if (!key || !data)
        return null_pointer(vm, ctx);
    CipherOrError keyed = keyed_cipher(alg, key->size());
    if (!keyed.cipher)
        return throw_new(vm, ctx, keyed.exception, keyed.message);
    const std::size_t block = keyed.cipher->block;
    if (cbc && iv.size() != block)
        return throw_new(vm, ctx, "java/security/InvalidAlgorithmParameterException",
            "Wrong IV length: must be " + std::to_string(block) + " bytes long");
    std::vector<std::uint8_t> input = *data;
    if (encrypt) {
        if (pad) {
            const std::size_t p = block - input.size() % block;
            input.insert(input.end(), p, std::uint8_t(p));
        } else if (input.size() % block != 0) {
            return throw_new(vm, ctx, "javax/crypto/IllegalBlockSizeException",
                "Input length not multiple of " + std::to_string(block) + " bytes");
        }
        return ret_bytes(vm, run_blocks(*keyed.cipher, cbc, true, *key, iv, input));
    }
    if (input.size() % block != 0)
        return throw_new(vm, ctx, "javax/crypto/IllegalBlockSizeException",
            pad ? "Input length must be multiple of " + std::to_string(block) + " when decrypting with padded cipher"
                : "Input length not multiple of " + std::to_string(block) + " bytes");
    std::vector<std::uint8_t> plain = run_blocks(*keyed.cipher, cbc, false, *key, iv, input);
    if (pad) {
        const std::size_t p = plain.empty() ? 0 : plain.back();
        bool good = p >= 1 && p <= block && p <= plain.size();
        // Every padding byte is looked at, whatever the first difference.
        std::uint8_t diff = 0;
        for (std::size_t i = 0; good && i < p; ++i)
            diff |= std::uint8_t(plain[plain.size() - 1 - i] ^ p);
        if (!good || diff != 0)
            return throw_new(vm, ctx, "javax/crypto/BadPaddingException",
                "Given final block not properly padded. Such issues can arise if a bad key is used during "
                "decryption.");
        plain.resize(plain.size() - p);
    }
    return ret_bytes(vm, plain);
}

} // namespace

std::vector<NativeEntry> crypto_natives()
{
    return {
        { "zrv/vm/Crypto.digest(Ljava/lang/String;[B)[B", crypto_digest },
        { "zrv/vm/Crypto.hmac(Ljava/lang/String;[B[B)[B", crypto_hmac },
        { "zrv/vm/Crypto.block(Ljava/lang/String;ZZZ[B[B[B)[B", crypto_block },
        { "zrv/vm/Crypto.randomBytes([B)V", crypto_random },
    };
}

} // namespace zrv::javase
