// vm/javase_big: the big-integer natives of zrv/vm/Big over GMP. Values come
// and go as minimal two's-complement byte arrays.
//
// GMP aborts the process when a number would outgrow its size type or an
// allocation fails, so every operation whose result can grow (multiply,
// power, left shift, add) first estimates the result's size: beyond Java
// SE's own range (2^31 bits) it is an ArithmeticException, beyond the heap
// budget an OutOfMemoryError, and GMP is never asked to build it.
#include "vm/javase_natives.h"

#include <gmp.h>

#include <cstring>
#include <string>

#include "common/fault.h"
#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::javase {

namespace {

using native::arg;
using native::null_pointer;
using native::throw_new;

// An mpz_t that frees itself.
class Integer {
public:
    Integer() { mpz_init(m_value); }
    Integer(const Integer&) = delete;
    Integer& operator=(const Integer&) = delete;
    ~Integer() { mpz_clear(m_value); }

    mpz_ptr get() { return m_value; }
    mpz_srcptr get() const { return m_value; }

private:
    mpz_t m_value;
};

// Java SE's largest BigInteger has a magnitude of 2^31 bits.
constexpr std::uint64_t MAX_BITS = std::uint64_t(1) << 31;

// Reads a byte array argument in two's complement; false when it is null or
// not a byte array.
bool read_big(Vm& vm, const Value& value, Integer& out)
{
    ObjId id = value.reference();
    if (is_null(id))
        return false;
    const HeapArray* data = vm.heap.array(id);
    if (!data || data->kind() != ArrayKind::Byte)
        return false;
    const std::size_t n = data->length();
    if (n == 0) {
        mpz_set_ui(out.get(), 0);
        return true;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data->bytes());
    mpz_import(out.get(), n, 1, 1, 1, 0, bytes);
    if (bytes[0] & 0x80) {
        // The bytes are value + 2^(8n) for a negative value.
        Integer power;
        mpz_ui_pow_ui(power.get(), 2, 8 * n);
        mpz_sub(out.get(), out.get(), power.get());
    }
    return true;
}

// The minimal two's-complement bytes of a value.
std::vector<std::uint8_t> to_bytes(mpz_srcptr value)
{
    if (mpz_sgn(value) == 0)
        return { 0 };
    Integer magnitude;
    mpz_abs(magnitude.get(), value);
    if (mpz_sgn(value) < 0)
        mpz_sub_ui(magnitude.get(), magnitude.get(), 1); // -x = ~(x - 1)
    std::size_t count = 0;
    std::vector<std::uint8_t> body((mpz_sizeinbase(magnitude.get(), 2) + 7) / 8 + 1);
    mpz_export(body.data() + 1, &count, 1, 1, 1, 0, magnitude.get());
    body.resize(count + 1);
    body[0] = 0;
    if (mpz_sgn(value) < 0)
        for (auto& b : body)
            b = std::uint8_t(~b);
    // Drop the spare sign byte when the next byte already carries the sign.
    if (body.size() > 1 && (body[0] == 0x00) == ((body[1] & 0x80) == 0))
        body.erase(body.begin());
    return body;
}

NResult big_ret(Vm& vm, mpz_srcptr value)
{
    return NResult::ret(Value::of_ref(vm.new_byte_array(to_bytes(value))));
}

// Refuses a result of `bits` bits before it is computed.
std::optional<NResult> too_large(Vm& vm, Ctx& ctx, std::uint64_t bits)
{
    if (bits > MAX_BITS)
        return throw_new(vm, ctx, "java/lang/ArithmeticException", "BigInteger would overflow supported range");
    // The result array plus GMP's own working copies of about the same size.
    if (!vm.array_budget(ctx.frames, bits / 8 * 3 + 16))
        return throw_new(vm, ctx, "java/lang/OutOfMemoryError");
    return std::nullopt;
}

std::uint64_t bits_of(mpz_srcptr v) { return mpz_sizeinbase(v, 2); }

// The inverse of a modulo m, when it exists (m positive).
bool mod_inverse(mpz_srcptr a, mpz_srcptr m, mpz_ptr out)
{
    if (mpz_sgn(m) <= 0)
        return false;
    if (mpz_cmp_ui(m, 1) == 0) {
        mpz_set_ui(out, 0);
        return true;
    }
    return mpz_invert(out, a, m) != 0; // already reduced into 0 .. m - 1
}

NResult big_parse(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId text_ref = arg(args, 0).reference();
    std::int32_t radix = arg(args, 1).as_int();
    if (is_null(text_ref))
        return null_pointer(vm, ctx);
    if (radix < 2 || radix > 36)
        return NResult::ret(Value::null_ref());
    const std::string text = vm.string_value(text_ref);
    std::string_view unsigned_part = text;
    while (unsigned_part.starts_with('+'))
        unsigned_part.remove_prefix(1);
    if (unsigned_part.empty() || unsigned_part == "-" || unsigned_part.starts_with("--")
        || unsigned_part.starts_with("-+"))
        return NResult::ret(Value::null_ref());
    std::string_view rest = text;
    bool negative = false;
    if (rest.starts_with('-') && !(rest.size() > 1 && rest[1] == '+')) {
        negative = true;
        rest.remove_prefix(1);
    }
    if (rest.starts_with('+') && !(rest.size() > 1 && rest[1] == '+'))
        rest.remove_prefix(1);
    if (rest.empty() || rest.starts_with('_'))
        return NResult::ret(Value::null_ref());
    std::string digits;
    for (char c : rest) {
        if (c == '_')
            continue;
        int d = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'z'   ? c - 'a' + 10
            : c >= 'A' && c <= 'Z'   ? c - 'A' + 10
                                     : 99;
        if (d >= radix)
            return NResult::ret(Value::null_ref());
        digits += c;
    }
    if (digits.empty())
        return NResult::ret(Value::null_ref());
    Integer value;
    if (mpz_set_str(value.get(), digits.c_str(), radix) != 0)
        return NResult::ret(Value::null_ref());
    if (negative)
        mpz_neg(value.get(), value.get());
    return big_ret(vm, value.get());
}

NResult big_format(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    Integer v;
    if (!read_big(vm, arg(args, 0), v))
        return null_pointer(vm, ctx);
    std::int32_t radix = arg(args, 1).as_int();
    if (radix < 2 || radix > 36)
        radix = 10;
    std::string text(mpz_sizeinbase(v.get(), radix) + 2, '\0');
    mpz_get_str(text.data(), radix, v.get());
    text.resize(std::strlen(text.c_str()));
    return NResult::ret(Value::of_ref(vm.new_string(text)));
}

NResult divide_by_zero(Vm& vm, Ctx& ctx)
{
    return throw_new(vm, ctx, "java/lang/ArithmeticException", "BigInteger divide by zero");
}

NResult big_op(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    std::int32_t code = arg(args, 0).as_int();
    Integer a, b, r;
    if (!read_big(vm, arg(args, 1), a) || !read_big(vm, arg(args, 2), b))
        return null_pointer(vm, ctx);
    switch (code) {
    case 1:
    case 2:
        if (auto refused = too_large(vm, ctx, std::max(bits_of(a.get()), bits_of(b.get())) + 1))
            return std::move(*refused);
        (code == 1 ? mpz_add : mpz_sub)(r.get(), a.get(), b.get());
        break;
    case 3:
        if (auto refused = too_large(vm, ctx, bits_of(a.get()) + bits_of(b.get())))
            return std::move(*refused);
        mpz_mul(r.get(), a.get(), b.get());
        break;
    case 4:
    case 5:
    case 6:
        if (mpz_sgn(b.get()) == 0)
            return divide_by_zero(vm, ctx);
        if (code == 4)
            mpz_tdiv_q(r.get(), a.get(), b.get());
        else if (code == 5)
            mpz_tdiv_r(r.get(), a.get(), b.get());
        else
            mpz_mod(r.get(), a.get(), b.get()); // r + |b| when negative
        break;
    case 7: mpz_and(r.get(), a.get(), b.get()); break;
    case 8: mpz_ior(r.get(), a.get(), b.get()); break;
    case 9: mpz_xor(r.get(), a.get(), b.get()); break;
    case 10: mpz_gcd(r.get(), a.get(), b.get()); break;
    case 11: {
        Integer not_b;
        mpz_com(not_b.get(), b.get());
        mpz_and(r.get(), a.get(), not_b.get());
        break;
    }
    case 12: {
        if (mpz_sgn(b.get()) < 0 || !mpz_fits_ulong_p(b.get()) || mpz_cmp_ui(b.get(), 0xFFFFFFFFul) > 0)
            return throw_new(vm, ctx, "java/lang/ArithmeticException", "Negative exponent");
        const unsigned long e = mpz_get_ui(b.get());
        // |a| of 0 or 1 stays small whatever the exponent.
        if (mpz_cmpabs_ui(a.get(), 1) > 0)
            if (auto refused = too_large(vm, ctx, bits_of(a.get()) * std::uint64_t(e)))
                return std::move(*refused);
        mpz_pow_ui(r.get(), a.get(), e);
        break;
    }
    case 13:
        if (!mod_inverse(a.get(), b.get(), r.get()))
            return throw_new(vm, ctx, "java/lang/ArithmeticException", "BigInteger not invertible.");
        break;
    default: return NResult::ret(Value::null_ref());
    }
    return big_ret(vm, r.get());
}

NResult big_mod_pow(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    Integer base, exponent, modulus, r;
    if (!read_big(vm, arg(args, 0), base) || !read_big(vm, arg(args, 1), exponent)
        || !read_big(vm, arg(args, 2), modulus))
        return null_pointer(vm, ctx);
    if (mpz_sgn(modulus.get()) <= 0)
        return throw_new(vm, ctx, "java/lang/ArithmeticException", "BigInteger: modulus not positive");
    if (mpz_sgn(exponent.get()) < 0) {
        Integer inverse;
        if (!mod_inverse(base.get(), modulus.get(), inverse.get()))
            return throw_new(vm, ctx, "java/lang/ArithmeticException", "BigInteger not invertible.");
        mpz_neg(exponent.get(), exponent.get());
        mpz_powm(r.get(), inverse.get(), exponent.get(), modulus.get());
    } else {
        mpz_powm(r.get(), base.get(), exponent.get(), modulus.get()); // reduces a negative base first
    }
    return big_ret(vm, r.get());
}

NResult big_compare(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    Integer a, b;
    if (!read_big(vm, arg(args, 0), a) || !read_big(vm, arg(args, 1), b))
        return null_pointer(vm, ctx);
    int c = mpz_cmp(a.get(), b.get());
    return NResult::ret(Value::of_int(c < 0 ? -1 : c > 0 ? 1 : 0));
}

NResult big_shift(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    Integer v, r;
    if (!read_big(vm, arg(args, 0), v))
        return null_pointer(vm, ctx);
    const std::int32_t n = arg(args, 1).as_int();
    if (n >= 0) {
        if (mpz_sgn(v.get()) != 0)
            if (auto refused = too_large(vm, ctx, bits_of(v.get()) + std::uint64_t(n)))
                return std::move(*refused);
        mpz_mul_2exp(r.get(), v.get(), mp_bitcnt_t(n));
    } else {
        // Floor division rounds toward negative infinity, as Java's >> does.
        const std::uint32_t count = std::uint32_t(0) - std::uint32_t(n);
        mpz_fdiv_q_2exp(r.get(), v.get(), mp_bitcnt_t(count));
    }
    return big_ret(vm, r.get());
}

} // namespace

std::vector<NativeEntry> big_natives()
{
    return {
        { "zrv/vm/Big.parse(Ljava/lang/String;I)[B", big_parse },
        { "zrv/vm/Big.format([BI)Ljava/lang/String;", big_format },
        { "zrv/vm/Big.op(I[B[B)[B", big_op },
        { "zrv/vm/Big.modPow([B[B[B)[B", big_mod_pow },
        { "zrv/vm/Big.compare([B[B)I", big_compare },
        { "zrv/vm/Big.shift([BI)[B", big_shift },
    };
}

} // namespace zrv::javase
