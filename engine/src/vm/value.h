// vm/value: the value held in every local variable and operand-stack slot, and
// the object reference ObjId.
//
// A Value is a 16-byte tagged union, copied by value and trivially copyable, so
// frames and operand stacks are plain arrays of it. The tag is written with
// every store (the collector scans frames precisely); the interpreter may read
// the payload fields directly where the loader's checks guarantee the kind, and
// everything else uses the checked accessors, whose failures are internal
// faults. All-zero bytes are Int(0), so a value-initialised Value (Value{}) and
// a zero-filled vector of them hold Int(0).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>
#include <type_traits>

#include "common/fault.h"

namespace zrv {

// Heap slot index + 1. Zero never names an object: wherever a reference is kept
// in 32 bits (Ref payloads, reference array elements, root lists) 0 is null,
// so an optional ObjId needs no extra flag.
enum class ObjId : uint32_t {};

inline constexpr ObjId NULL_OBJ = ObjId{0};

constexpr bool is_null(ObjId id) { return id == NULL_OBJ; }
constexpr uint32_t objid_raw(ObjId id) { return static_cast<uint32_t>(id); }
// The slot index of a non-null id.
constexpr uint32_t objid_index(ObjId id) { return static_cast<uint32_t>(id) - 1; }

// The id of slot `index`; index 2^32 - 1 would wrap to null, so it is a fault.
inline ObjId objid_from_index(uint64_t index)
{
    if (index >= 0xFFFFFFFFu) [[unlikely]]
        internal_fault("heap index overflow");
    return ObjId{static_cast<uint32_t>(index + 1)};
}

// "ObjId(n)".
std::string debug(ObjId id);

enum class Tag : uint8_t { Int, Long, Float, Double, Ref, RetAddr, Top };

struct Value {
    union {
        int32_t i;     // Int: int, and boolean/byte/char/short widened to int
        int64_t j;     // Long
        float f;       // Float
        double d;      // Double
        ObjId ref;     // Ref: NULL_OBJ is null
        uint32_t ret;  // RetAddr: bytecode offset pushed by jsr
    };
    Tag tag;

    // Outside constant evaluation each is made of its two 8-byte words (the
    // payload zero-extended, the tag with zero bytes after it): the same bytes
    // as the member-wise form, which left the compiler zeroing a temporary on
    // the machine stack at every push of the interpreter.
    static constexpr Value of_int(int32_t v)
    {
        if (std::is_constant_evaluated()) { Value r{}; r.i = v; r.tag = Tag::Int; return r; }
        return from_words(uint64_t(uint32_t(v)), Tag::Int);
    }
    static constexpr Value of_long(int64_t v)
    {
        if (std::is_constant_evaluated()) { Value r{}; r.j = v; r.tag = Tag::Long; return r; }
        return from_words(uint64_t(v), Tag::Long);
    }
    static constexpr Value of_float(float v)
    {
        if (std::is_constant_evaluated()) { Value r{}; r.f = v; r.tag = Tag::Float; return r; }
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return from_words(bits, Tag::Float);
    }
    static constexpr Value of_double(double v)
    {
        if (std::is_constant_evaluated()) { Value r{}; r.d = v; r.tag = Tag::Double; return r; }
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return from_words(bits, Tag::Double);
    }
    static constexpr Value of_ref(ObjId v)
    {
        if (std::is_constant_evaluated()) { Value r{}; r.ref = v; r.tag = Tag::Ref; return r; }
        return from_words(objid_raw(v), Tag::Ref);
    }
    static constexpr Value null_ref() { return of_ref(NULL_OBJ); }
    static constexpr Value of_ret_addr(uint32_t v) { Value r{}; r.ret = v; r.tag = Tag::RetAddr; return r; }
    // The second slot of a long or double, and locals not yet written.
    static constexpr Value top() { Value r{}; r.tag = Tag::Top; return r; }

    // The zero value of a field descriptor, chosen by its first character:
    // D, F, J their zeros, L and [ null, anything else (and "") Int 0.
    static Value default_for(std::string_view descriptor);

    bool is_int() const { return tag == Tag::Int; }
    bool is_long() const { return tag == Tag::Long; }
    bool is_float() const { return tag == Tag::Float; }
    bool is_double() const { return tag == Tag::Double; }
    bool is_ref() const { return tag == Tag::Ref; }
    bool is_null_ref() const { return tag == Tag::Ref && is_null(ref); }
    bool is_top() const { return tag == Tag::Top; }
    // A long or double, which takes two local slots.
    bool is_wide() const { return tag == Tag::Long || tag == Tag::Double; }

    // Checked payload accessors; another variant is the internal fault
    // "expected <kind>, got <debug form>".
    int32_t as_int() const
    {
        if (tag != Tag::Int) [[unlikely]]
            kind_fault("int");
        return i;
    }
    int64_t as_long() const
    {
        if (tag != Tag::Long) [[unlikely]]
            kind_fault("long");
        return j;
    }
    float as_float() const
    {
        if (tag != Tag::Float) [[unlikely]]
            kind_fault("float");
        return f;
    }
    double as_double() const
    {
        if (tag != Tag::Double) [[unlikely]]
            kind_fault("double");
        return d;
    }
    // The optional ObjId of a Ref (NULL_OBJ for null).
    ObjId reference() const
    {
        if (tag != Tag::Ref) [[unlikely]]
            kind_fault("reference");
        return ref;
    }
    uint32_t as_ret_addr() const
    {
        if (tag != Tag::RetAddr) [[unlikely]]
            kind_fault("return address");
        return ret;
    }

    // Same variant and same payload; floating payloads compare by bits, so a
    // NaN equals the same NaN and 0.0 differs from -0.0.
    bool operator==(const Value& other) const;

    // "Int(5)", "Long(-1)", "Float(1.5)", "Double(0.1)", "Ref(ObjId(3))",
    // "Ref(null)", "RetAddr(12)", "Top".
    std::string debug() const;

    static Value from_words(uint64_t payload, Tag kind)
    {
        const uint64_t words[2] = { payload, uint64_t(kind) };
        Value r;
        std::memcpy(&r, words, sizeof r);
        return r;
    }

    // The internal fault of a value read as a kind it is not.
    [[noreturn, gnu::cold, gnu::noinline]] void kind_fault(const char* expected) const;
};

static_assert(sizeof(Value) == 16 && std::is_trivially_copyable_v<Value>);
// Value::from_words puts the tag in the low byte of the second word.
static_assert(offsetof(Value, tag) == 8 && std::endian::native == std::endian::little);
static_assert(std::is_trivially_default_constructible_v<Value>);

inline std::string debug(const Value& v) { return v.debug(); }

// Copies a Value as two 8-byte halves. Values are mostly written that way
// (payload word, then tag word); a 16-byte load of one soon after cannot take
// its bytes from those two pending stores and waits until they reach the
// cache, which on the interpreter's hot copies (locals to stack, stack to
// fields) costs more than the instruction itself. Two 8-byte loads forward
// from either kind of store.
inline void copy_value(Value& dst, const Value& src)
{
    std::uint64_t half[2];
    std::memcpy(half, &src, sizeof half);
#if defined(__GNUC__)
    // Keeps the halves in integer registers: the compiler would otherwise
    // fuse the two loads back into one 16-byte load.
    asm("" : "+r"(half[0]), "+r"(half[1]));
#endif
    std::memcpy(&dst, half, sizeof half);
}

// The same as copy_value through the vector registers, two 8-byte halves
// too (the stack forms of the interpreter, which keep the integer registers
// free for the loop's state).
inline void copy_words(Value& dst, const Value& src)
{
#if defined(__SSE2__)
    const char* from = reinterpret_cast<const char*>(&src);
    char* to = reinterpret_cast<char*>(&dst);
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 8), high);
#else
    copy_value(dst, src);
#endif
}

} // namespace zrv
