// vm/constfold: load-time folding of straight-line int constant computations.
//
// Game classes compute many int constants at run time from other constants
// (sums of flags, products of sizes, shifted masks). When a class is defined,
// each straight-line run of two or more instructions that computes one int
// from int constants only has its first bytes overwritten with a private
// push-constant opcode (252 L v16, 253 L v32; L is the byte distance to the
// next instruction), and the interpreter jumps over the rest of the run in
// one step; a run of exactly three bytes whose value fits 16 bits becomes a
// plain sipush of it instead. The code never changes length and no instruction
// moves, so branch offsets, exception ranges and line numbers stay valid; no
// run crosses a position that a branch, a switch or a handler reaches, and
// bytes the scan-loop patcher changed are left alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "classfile/classfile.h"

namespace zrv::constfold {

// The length of the instruction at `position`, or none when it cannot be
// determined: past the end, an opcode above 202 (the private ones
// included), a truncated wide or a malformed switch header. The case table
// of a switch need not lie inside the bytes. The scan-loop patcher and the
// memoisation analysis walk code with the same rule.
std::optional<std::uint32_t> insn_len(std::span<const std::uint8_t> bytes, std::uint32_t position);

// The positions of every instruction in increasing order; none when any
// length cannot be determined (or is 0).
std::optional<std::vector<std::uint32_t>> insn_starts(std::span<const std::uint8_t> bytes);

// Every position control reaches other than by falling through: handler
// starts, branch, goto, jsr and switch targets, sorted, without duplicates.
// Targets past the end are kept. None when a target is negative or a
// branch's operands run past the end.
std::optional<std::vector<std::uint32_t>> targets(std::span<const std::uint8_t> bytes,
    std::span<const std::uint32_t> starts, std::span<const ExceptionEntry> exception_table);

// Rewrites the constant runs of a method's own Code copy in place. `code`
// may already carry scan-loop patches; `unpatched` is the bytecode as it
// stood before them; `pool` is the class's constant pool (for ldc). Never
// fails and changes nothing but bytes of code.code.
void patch(Code& code, std::span<const std::uint8_t> unpatched, const ConstantPool& pool);

} // namespace zrv::constfold
