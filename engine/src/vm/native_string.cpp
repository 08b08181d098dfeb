// vm/native_string: String searches for a String, case conversion, the
// two byte converters behind the String constructors and getBytes, and
// Character's case mapping and letter test.
#include <algorithm>
#include <cstring>

#include "vm/convert.h"
#include "vm/mod.h"
#include "vm/native_lang.h"
#include "vm/text.h"

namespace zrv::native {

namespace {

// Search results are computed in 64 bits and narrowed here. They fit, since a result is -1 or a
// position inside a string whose length is an int.
NResult ret_int(std::int64_t i)
{
    return NResult::ret(Value::of_int(static_cast<std::int32_t>(i)));
}

// Requires at + part.size() <= text.size(): this form of std::equal knows no end for text and
// would read past it. The searches keep at within n - m.
bool matches_at(std::span<const std::uint16_t> text, std::span<const std::uint16_t> part, std::size_t at)
{
    return std::equal(part.begin(), part.end(), text.begin() + static_cast<std::ptrdiff_t>(at));
}

// Maps unit by unit, so the length stays the same and the two halves of a surrogate pair are
// mapped separately. When nothing changes, the receiver itself is returned, not a copy.
NResult string_case(Vm& vm, Ctx& ctx, std::span<const Value> args, Case to)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return throw_new(vm, ctx, "java/lang/NullPointerException");
    auto units = vm.string_utf16(self);
    // Nothing is allocated unless a unit changes.
    std::size_t first = 0;
    // For "abC" to lower case this stops at first = 2; the units before it need no second mapping.
    while (first < units.size() && map_case(units[first], to) == units[first])
        ++first;
    if (first == units.size())
        return NResult::ret(Value::of_ref(self));
    std::u16string mapped(units.begin(), units.end());
    for (std::size_t i = first; i < mapped.size(); ++i)
        mapped[i] = static_cast<char16_t>(map_case(mapped[i], to));
    return NResult::ret(Value::of_ref(vm.new_string_utf16(std::move(mapped))));
}

// A null name is the default charset, UTF-8.
Charset charset_of(Vm& vm, ObjId name)
{
    return is_null(name) ? Charset::Utf8 : charset_named(vm.string_utf16(name));
}

} // namespace

// A null search string throws even when the receiver is null too, because it is tested first; a
// null receiver alone answers -1.
NResult string_index_of_str(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    ObjId str = arg(args, 1).reference();
    std::int64_t from = arg(args, 2).as_int();
    if (is_null(str))
        return throw_new(vm, ctx, "java/lang/NullPointerException");
    if (is_null(self))
        return ret_int(-1);
    auto text = vm.string_utf16(self);
    auto part = vm.string_utf16(str);
    std::int64_t start = std::max<std::int64_t>(from, 0);
    std::int64_t n = static_cast<std::int64_t>(text.size());
    std::int64_t m = static_cast<std::int64_t>(part.size());
    // The last position where part fits is n - m. With n = 5 and m = 2 that is 3, so a start of 4
    // fails here, as does a part longer than the text.
    if (n < m || n - m < start)
        return ret_int(-1);
    if (m == 0)
        return ret_int(start);
    // Comparing the first unit avoids most full comparisons. part[0] exists because m == 0 has
    // returned above.
    for (std::int64_t at = start; at <= n - m; ++at)
        if (text[static_cast<std::size_t>(at)] == part[0] && matches_at(text, part, static_cast<std::size_t>(at)))
            return ret_int(at);
    return ret_int(-1);
}

NResult string_last_index_of_str(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    ObjId str = arg(args, 1).reference();
    std::int64_t from = arg(args, 2).as_int();
    if (is_null(str))
        return throw_new(vm, ctx, "java/lang/NullPointerException");
    if (is_null(self))
        return ret_int(-1);
    auto text = vm.string_utf16(self);
    auto part = vm.string_utf16(str);
    std::int64_t n = static_cast<std::int64_t>(text.size());
    std::int64_t m = static_cast<std::int64_t>(part.size());
    // Clamps to the last position where part fits: with n = 5 and m = 2, a from of 10 becomes 3. A
    // negative from and a part longer than the text both give a negative start, so the one test
    // below covers them.
    std::int64_t start = std::min(from, n - m);
    if (start < 0)
        return ret_int(-1);
    if (m == 0)
        return ret_int(start);
    for (std::int64_t at = start; at >= 0; --at)
        if (text[static_cast<std::size_t>(at)] == part[0] && matches_at(text, part, static_cast<std::size_t>(at)))
            return ret_int(at);
    return ret_int(-1);
}

NResult string_to_lower(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    return string_case(vm, ctx, args, Case::Lower);
}

NResult string_to_upper(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    return string_case(vm, ctx, args, Case::Upper);
}

// Turns a byte range into a new char array. An unsupported charset answers null instead of
// throwing, which leaves the Java caller to choose the exception.
NResult string_decode(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId bytes = arg(args, 0).reference();
    // Held in 64 bits so that off + len cannot wrap in the range check, as 2147483647 + 1 would in
    // an int.
    std::int64_t off = arg(args, 1).as_int();
    std::int64_t len = arg(args, 2).as_int();
    ObjId name = arg(args, 3).reference();
    if (is_null(bytes))
        return throw_new(vm, ctx, "java/lang/NullPointerException");
    const HeapArray* data = vm.heap.array(bytes);
    if (!data || data->kind() != ArrayKind::Byte)
        return throw_new(vm, ctx, "java/lang/IllegalArgumentException");
    // Resolved before the range check, so an unsupported name answers null even when the range is
    // bad.
    Charset charset = charset_of(vm, name);
    if (charset == Charset::Unsupported)
        return NResult::ret(Value::null_ref());
    // The String constructors check the range first; a caller that did not
    // gets the constructors' exception rather than a read past the array.
    if (off < 0 || len < 0 || off + len > data->length())
        return throw_new(vm, ctx, "java/lang/StringIndexOutOfBoundsException");
    const auto* begin = reinterpret_cast<const std::uint8_t*>(data->bytes()) + off;
    // The decoded text is a separate buffer, so the source array is no longer read once the heap
    // allocates the result.
    std::u16string chars = decode({ begin, static_cast<std::size_t>(len) }, charset);

    ArrayData out = ArrayData::of_kind(ArrayKind::Char, text::checked_length(chars.size()));
    // memcpy needs valid pointers even for zero bytes, so an empty result skips it.
    if (!chars.empty())
        std::memcpy(out.raw(), chars.data(), chars.size() * sizeof(char16_t));
    return NResult::ret(Value::of_ref(vm.heap.alloc(vm.known_classes.char_array, std::move(out))));
}

NResult string_encode(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId chars = arg(args, 0).reference();
    ObjId name = arg(args, 1).reference();
    if (is_null(chars))
        return throw_new(vm, ctx, "java/lang/NullPointerException");
    // Here the charset is settled before the array is examined, the reverse of string_decode: an
    // unsupported name answers null even for an array of the wrong kind.
    Charset charset = charset_of(vm, name);
    if (charset == Charset::Unsupported)
        return NResult::ret(Value::null_ref());
    const HeapArray* data = vm.heap.array(chars);
    if (!data || data->kind() != ArrayKind::Char)
        return throw_new(vm, ctx, "java/lang/IllegalArgumentException");
    // encode fills its own vector, so the char array is not needed while the byte array is being
    // allocated.
    std::vector<std::uint8_t> bytes = encode({ data->chars(), data->length() }, charset);
    return NResult::ret(Value::of_ref(vm.new_byte_array(bytes)));
}

NResult char_to_lower(Vm&, Ctx&, std::span<const Value> args)
{
    // The cast keeps the low 16 bits of the int, the range of a Java char: 65 maps to 97.
    return ret_int(map_case(static_cast<std::uint16_t>(arg(args, 0).as_int()), Case::Lower));
}

NResult char_to_upper(Vm&, Ctx&, std::span<const Value> args)
{
    return ret_int(map_case(static_cast<std::uint16_t>(arg(args, 0).as_int()), Case::Upper));
}

NResult char_is_letter(Vm&, Ctx&, std::span<const Value> args)
{
    // Java booleans travel as ints, hence 1 or 0.
    return ret_int(is_letter(static_cast<std::uint16_t>(arg(args, 0).as_int())) ? 1 : 0);
}

} // namespace zrv::native
