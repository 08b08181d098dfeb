// encoding: the byte form of every value that crosses the engine API.
//
// Values follow one another with no padding, tags or separators; numbers are
// little-endian. Each wire type has one Wire<T> with both directions, so the
// engine's decoding of requests and encoding of replies, and the tests' (or a
// host's) encoding of requests and decoding of replies, share one set of rules.
// Records list their fields once through fields() (records.h).
//
// A read that breaks the encoding throws zrv::InternalFault: the dispatcher
// turns it into an internal-failure reply and nothing of the call runs.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace zrv::api {

using Bytes = std::vector<uint8_t>;

// The first byte of every reply and stream message.
enum class ReplyKind : uint8_t {
    Success = 0,         // followed by the result, or by one stream item
    Error = 1,           // followed by the function's own error value
    StreamClosed = 2,    // nothing follows; the last message of a stream port
    InternalFailure = 3, // followed by the failure text
};

// Reads a request (or, on a host, a reply) of exactly `data` bytes.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> data) : m_data(data) {}

    // The next n bytes; faults when fewer remain.
    std::span<const uint8_t> take(size_t n);
    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_data.size() - m_offset; }
    // Faults unless every byte was read: a request carries only its arguments.
    void finish() const;

private:
    std::span<const uint8_t> m_data;
    size_t m_offset = 0;
};

class Writer {
public:
    void put(std::span<const uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    void put_byte(uint8_t byte) { m_bytes.push_back(byte); }
    template<std::integral T> void put_int(T value)
    {
        auto u = static_cast<std::make_unsigned_t<T>>(value);
        for (size_t i = 0; i < sizeof(T); ++i)
            m_bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    // A signed 32-bit length or count; faults past INT32_MAX.
    void put_length(size_t n);

    const Bytes& bytes() const { return m_bytes; }
    Bytes take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

// Reads a signed 32-bit length or count; faults when it is negative or when
// fewer than `n × min_item_size` bytes remain (a count never makes us reserve
// memory the request cannot fill).
size_t read_length(Reader& r, size_t min_item_size);
bool is_valid_utf8(std::string_view text);

template<class T> struct Wire;

template<class T>
concept WireType = requires(Reader& r, Writer& w, const T& v) {
    { Wire<T>::read(r) } -> std::same_as<T>;
    Wire<T>::write(w, v);
    { Wire<T>::name() } -> std::convertible_to<std::string>;
};

template<class T> T read_value(Reader& r) { return Wire<T>::read(r); }
template<class T> void write_value(Writer& w, const T& v) { Wire<T>::write(w, v); }

template<class T> Bytes encode(const T& value)
{
    Writer w;
    Wire<T>::write(w, value);
    return w.take();
}
// Decodes one whole value; faults on bytes left over.
template<class T> T decode(std::span<const uint8_t> bytes)
{
    Reader r(bytes);
    T value = Wire<T>::read(r);
    r.finish();
    return value;
}

template<> struct Wire<bool> {
    // Any non-zero byte is true; true is written as 1.
    static bool read(Reader& r) { return r.take(1)[0] != 0; }
    static void write(Writer& w, bool v) { w.put_byte(v ? 1 : 0); }
    static std::string name() { return "bool"; }
};

template<std::integral T>
    requires(!std::same_as<T, bool> && (sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8))
struct Wire<T> {
    static T read(Reader& r)
    {
        auto bytes = r.take(sizeof(T));
        std::make_unsigned_t<T> u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
        return static_cast<T>(u);
    }
    static void write(Writer& w, T v) { w.put_int(v); }
    static std::string name() { return (std::is_signed_v<T> ? "i" : "u") + std::to_string(8 * sizeof(T)); }
};

template<> struct Wire<float> {
    static float read(Reader& r) { return std::bit_cast<float>(Wire<uint32_t>::read(r)); }
    static void write(Writer& w, float v) { w.put_int(std::bit_cast<uint32_t>(v)); }
    static std::string name() { return "f32"; }
};

// UTF-8 text with its byte count; no terminator. Invalid UTF-8 faults.
template<> struct Wire<std::string> {
    static std::string read(Reader& r);
    static void write(Writer& w, const std::string& v);
    static std::string name() { return "text"; }
};

template<> struct Wire<Bytes> {
    static Bytes read(Reader& r)
    {
        auto bytes = r.take(read_length(r, 1));
        return Bytes(bytes.begin(), bytes.end());
    }
    static void write(Writer& w, const Bytes& v)
    {
        w.put_length(v.size());
        w.put(v);
    }
    static std::string name() { return "bytes"; }
};

// A list: its signed 32-bit count, then each item.
template<WireType T> struct Wire<std::vector<T>> {
    static std::vector<T> read(Reader& r)
    {
        // Every item is at least one byte long, except for zero-size types we do not have.
        size_t n = read_length(r, 1);
        std::vector<T> items;
        items.reserve(n);
        for (size_t i = 0; i < n; ++i)
            items.push_back(Wire<T>::read(r));
        return items;
    }
    static void write(Writer& w, const std::vector<T>& v)
    {
        w.put_length(v.size());
        for (const T& item : v)
            Wire<T>::write(w, item);
    }
    static std::string name() { return "list<" + Wire<T>::name() + ">"; }
};

// A presence byte: 1 and the value, or a single 0.
template<WireType T> struct Wire<std::optional<T>> {
    static std::optional<T> read(Reader& r)
    {
        if (!Wire<bool>::read(r))
            return std::nullopt;
        return Wire<T>::read(r);
    }
    static void write(Writer& w, const std::optional<T>& v)
    {
        w.put_byte(v ? 1 : 0);
        if (v)
            Wire<T>::write(w, *v);
    }
    static std::string name() { return "opt<" + Wire<T>::name() + ">"; }
};

// Records: structs with fields() (a tuple of references to the fields in wire
// order) and a WIRE_NAME.
template<class T>
concept Record = requires(T& t, const T& c) {
    t.fields();
    c.fields();
    { T::WIRE_NAME } -> std::convertible_to<const char*>;
};

template<Record T> struct Wire<T> {
    static T read(Reader& r)
    {
        T value {};
        std::apply([&](auto&... field) { ((field = read_value<std::remove_cvref_t<decltype(field)>>(r)), ...); },
            value.fields());
        return value;
    }
    static void write(Writer& w, const T& v)
    {
        std::apply([&](const auto&... field) { (write_value(w, field), ...); }, v.fields());
    }
    static std::string name() { return T::WIRE_NAME; }
    // The record's layout, for the API definition that the content hash covers.
    static std::string layout()
    {
        std::string text = std::string(T::WIRE_NAME) + "{";
        bool first = true;
        std::apply([&](const auto&... field) {
            ((text += (first ? "" : ","), text += Wire<std::remove_cvref_t<decltype(field)>>::name(), first = false),
                ...);
        },
            T {}.fields());
        return text + "}";
    }
};

} // namespace zrv::api
