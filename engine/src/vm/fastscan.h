// vm/fastscan: the load-time patcher for linear scan loops over object arrays.
//
// Games spend much of their time in searches of one form: for each element
// of an object array, compare one int field with a key (a sprite by id, an
// item by type). When a class is defined, each such loop is recorded as a
// FastScan in its method's own Code copy and the first byte of the loop body
// becomes the private opcode 254; the interpreter then runs the whole search
// natively and falls back to the loop's own bytecode whenever the data does
// not fit (a non-int local, a foreign element, an unresolved field).
//
// The shape, with A, I, V local numbers (aload X / iload X meaning the
// two-byte form or the _0.._3 forms, never wide):
//   s:  aload A; iload I (I != A); aaload
//       [ifnull N; aload A; iload I; aaload]          null-check form, N == T
//       getfield F; iload V (V != I); if_icmpne T
//   found: ...
//   T:  iinc I 1
//       then either  iload I; aload A; arraylength; if_icmplt s   (bottom test; exit after it)
//       or           goto G ... G: iload I; aload A; arraylength; if_icmpge exit, falling into s
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "classfile/classfile.h"

namespace zrv::fastscan {

struct CondMatch {
    std::uint32_t target = 0; // where the branch goes
    std::uint32_t next = 0;   // the position after the branch
};

// Matches the loop test at q: iload I, aload A, arraylength, then the branch
// opcode. None on any other bytes, a read past the end or a negative target.
std::optional<CondMatch> cond(std::span<const std::uint8_t> bytes, std::uint32_t q, std::uint16_t array_local,
    std::uint16_t index_local, std::uint8_t branch);

// Matches a whole scan loop whose body starts at s (an aload); `starts` are
// the method's instruction starts in increasing order.
std::optional<FastScan> match_at(std::span<const std::uint8_t> bytes, std::span<const std::uint32_t> starts,
    std::uint32_t s);

// Recognises the scan loops of one method's own Code copy, stores them in
// fast_scans (increasing start) and writes 254 at each start. Never fails;
// an unreadable method keeps its code and gets an empty list.
void patch(Code& code);

} // namespace zrv::fastscan
