// encoding: bounds, lengths and UTF-8 checks shared by every wire type.
#include "api/encoding.h"

#include "api/records.h"
#include "common/utf8.h"
#include "common/fault.h"

#include <limits>

namespace zrv::api {

// The result is a view into the request, not a copy, so it lasts only as long as the buffer behind
// the reader.
std::span<const uint8_t> Reader::take(size_t n)
{
    // Comparing with what remains, instead of adding n to the offset, cannot overflow for a huge
    // n. The offset moves only after this check.
    if (n > remaining())
        internal_fault("request ends early: " + std::to_string(n) + " bytes needed at offset "
            + std::to_string(m_offset) + ", " + std::to_string(remaining()) + " left");
    auto bytes = m_data.subspan(m_offset, n);
    m_offset += n;
    return bytes;
}

void Reader::finish() const
{
    if (remaining() != 0)
        internal_fault("request has " + std::to_string(remaining()) + " bytes left over after its "
            + std::to_string(m_offset) + " bytes of arguments");
}

void Writer::put_length(size_t n)
{
    // Past this limit the cast below would give a negative or shortened length, which a reader
    // would refuse or misread.
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        internal_fault("value of " + std::to_string(n) + " bytes or items is too long to encode");
    put_int(static_cast<int32_t>(n));
}

size_t read_length(Reader& r, size_t min_item_size)
{
    // Taken before the read, so that the messages point at the length field itself.
    size_t at = r.offset();
    int32_t n = Wire<int32_t>::read(r);
    if (n < 0)
        internal_fault("negative length " + std::to_string(n) + " at offset " + std::to_string(at));
    auto count = static_cast<size_t>(n);
    // Dividing avoids the overflow that count * min_item_size could have. With 10 bytes left and
    // items of at least 4, 10 / 4 is 2, so a count of 3 is refused. min_item_size must not be 0.
    if (count > r.remaining() / min_item_size)
        internal_fault("length " + std::to_string(n) + " at offset " + std::to_string(at) + " runs past the "
            + std::to_string(r.remaining()) + " bytes left");
    return count;
}

// The engine's own strict check (RFC 3629), so the wire and the engine
// refuse the same texts.
bool is_valid_utf8(std::string_view text)
{
    return zrv::is_valid_utf8(text);
}

std::string Wire<std::string>::read(Reader& r)
{
    size_t at = r.offset();
    auto bytes = r.take(read_length(r, 1));
    std::string text(bytes.begin(), bytes.end());
    if (!is_valid_utf8(text))
        internal_fault("text at offset " + std::to_string(at) + " is not valid UTF-8");
    return text;
}

void Wire<std::string>::write(Writer& w, const std::string& v)
{
    // The length counts bytes, not characters: one character of two UTF-8 bytes is written with
    // length 2.
    w.put_length(v.size());
    w.put(std::span(reinterpret_cast<const uint8_t*>(v.data()), v.size()));
}

PointerKind Wire<PointerKind>::read(Reader& r)
{
    int32_t index = Wire<int32_t>::read(r);
    // Checked before the cast, so that the engine sees only the three listed variants, 0 to 2.
    if (index < 0 || index > 2)
        internal_fault("internal error: entered unreachable code: Invalid variant for PointerKind: "
            + std::to_string(index));
    return static_cast<PointerKind>(index);
}

} // namespace zrv::api
