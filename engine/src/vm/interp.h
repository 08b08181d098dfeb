// vm/interp: helpers of the bytecode loop that other vm/ files and the tests
// use: the opcode tables, Java's exact arithmetic, and the one-time check
// that a method's code is safe to run without per-instruction bounds checks.
// The loop itself is Vm::run_frames (interp.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zrv {

struct Code;

// The opcodes of vm/opcodes.def as op_<name> (op_goto, op_zrv_scan, ...).
enum Opcode : std::uint8_t {
#define OP(name, code, length, meaning) op_##name = code,
#include "vm/opcodes.def"
};

namespace interp {

// Most frames a Java thread may hold; a call is refused at this depth.
inline constexpr std::size_t MAX_FRAMES = 1500;

// Name of a listed opcode ("invokevirtual"), empty for an unlisted one.
std::string_view opcode_name(std::uint8_t opcode);
// Stored length of a listed opcode, 0 for the variable-length forms and for
// unlisted codes.
std::uint32_t opcode_length(std::uint8_t opcode);
// Whether vm/opcodes.def lists the code.
bool opcode_known(std::uint8_t opcode);

// Three-way comparisons of lcmp, fcmpl/fcmpg and dcmpl/dcmpg: 1, -1 or 0, and
// nan_result when a real comparison is unordered. 0.0 equals -0.0.
int cmp(std::int64_t a, std::int64_t b, int nan_result = 0);
int cmp(float a, float b, int nan_result);
int cmp(double a, double b, int nan_result);

// Java's conversions: toward zero, NaN gives 0, out-of-range values
// saturate; d2f rounds to nearest and overflows to an infinity.
std::int32_t f2i(float v);
std::int64_t f2l(float v);
std::int32_t d2i(double v);
std::int64_t d2l(double v);
float d2f(double v);

// Division and remainder for a non-zero divisor: MIN / -1 is MIN, x % -1 is 0.
std::int32_t idiv(std::int32_t a, std::int32_t b);
std::int32_t irem(std::int32_t a, std::int32_t b);
std::int64_t ldiv(std::int64_t a, std::int64_t b);
std::int64_t lrem(std::int64_t a, std::int64_t b);

// Checks once, before a method's first frame runs, what the loop relies on
// instead of checking per instruction: every instruction and its operands lie
// inside the code, no path falls off its end, branch, switch, handler and
// scan-loop targets are instruction starts, local indexes are below
// max_locals and constant-pool indexes below pool_size. Answers the first
// problem found, or nothing when the code is sound.
std::optional<std::string> check_code(const Code& code, std::size_t pool_size);

} // namespace interp
} // namespace zrv
