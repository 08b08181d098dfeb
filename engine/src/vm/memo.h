// vm/memo: method result memoisation.
//
// Games fetch their texts through small static methods such as
// `static String t(int id)` that decode the text from static tables at every
// call, often several times per frame. When a class is defined, memo::analyze
// gives a MemoPlan to each static method whose String result can depend only
// on its int arguments and on static fields of its own class that it reads.
// The interpreter asks Vm::memo_lookup at each invokestatic of such a method:
// while the statics the method reads are unchanged since the cached results
// were made (snapshots: copies of scalars and primitive arrays, or the
// identity of private arrays that provably never change), a cached key is
// answered without running the method. Otherwise the call runs carrying a
// MemoPending, and Vm::memo_store files a non-null result when it returns.
//
// The cache goes through generations: each store under fresh snapshots
// starts one with an empty result map, which fills up to MAX_RESULTS entries
// while the snapshots hold. A result made under an older generation is never
// filed under a newer one (green threads may interleave calls).
//
// Thread: the owning Vm's host thread only; the cache's borrow guard only
// detects re-entrant use.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "classfile/classfile.h"
#include "vm/class.h"
#include "vm/frame.h"
#include "vm/heap.h"

namespace zrv {

// The state of one static field under which cached results hold.
struct Snap {
    struct Scalar {
        Value value; // any int, long, float or double, or a null reference
    };
    struct Contents {
        ArrayData array; // a copy of the primitive array the field referred to
    };
    struct Same {
        ObjId id; // matches only while the field still refers to this array
    };
    std::variant<Scalar, Contents, Same> state;
};

// What a running memoised call carries in its frame.
struct MemoPending {
    struct Fresh {
        std::vector<Snap> snaps; // taken when the call began
        std::uint64_t key = 0;
    };
    struct Reuse {
        std::uint32_t generation = 0; // seen when the call began
        std::uint64_t key = 0;
    };
    std::variant<Fresh, Reuse> entry;
};

// The answer of Vm::memo_lookup: answered from the cache (the caller's
// arguments were replaced by the result and its pc moved past the call), or
// the call must run, carrying `pending` when there is one.
struct MemoLookup {
    bool answered = false;
    MemoPendingPtr pending;
};

// The cache of one MemoPlan behind a borrow guard: any number of readers or
// one writer; a conflicting borrow is an internal fault.
class MemoCache {
public:
    static constexpr std::size_t MAX_RESULTS = 65536;

    struct State {
        std::optional<std::vector<Snap>> snapshots; // absent until the first store
        std::unordered_map<std::uint64_t, ObjId, IdHasher> results;
        std::uint32_t generation = 0;
    };

    class Read {
    public:
        explicit Read(const MemoCache& cache);
        ~Read();
        Read(const Read&) = delete;
        Read& operator=(const Read&) = delete;
        const State& operator*() const { return m_cache.m_state; }
        const State* operator->() const { return &m_cache.m_state; }

    private:
        const MemoCache& m_cache;
    };

    class Write {
    public:
        explicit Write(MemoCache& cache);
        ~Write();
        Write(const Write&) = delete;
        Write& operator=(const Write&) = delete;
        State& operator*() const { return m_cache.m_state; }
        State* operator->() const { return &m_cache.m_state; }

    private:
        MemoCache& m_cache;
    };

    Read read() const { return Read(*this); }
    Write write() { return Write(*this); }

private:
    State m_state;
    // > 0: that many readers; -1: one writer.
    mutable std::int32_t m_borrows = 0;
};

// The memoisation plan of one static method; owned by its RtMethod.
struct MemoPlan {
    // Static-value slots of the own class the method reads (getstatic and
    // guard fields), in order of first appearance, without repeats.
    std::vector<std::uint32_t> statics;
    // Positions into `statics` of the fields tested by the lazy-initialiser
    // methods the method calls.
    std::vector<std::uint32_t> guards;
    // Per entry of `statics`: a private primitive array whose reference
    // never leaves the class's own element reads (memo::stays_in_class).
    std::vector<bool> sealed;
    std::uint8_t arg_count = 0; // int parameters, 0 to 2
    MemoCache cache;

    // For the collector: every cached result and every array a snapshot
    // keeps by identity.
    std::vector<ObjId> roots() const;
    void roots(std::vector<ObjId>& out) const;
};

namespace memo {

// Decides at class definition whether a method's results may be cached, and
// how; null when they may not. Reads the method's code as the class file
// holds it.
std::unique_ptr<MemoPlan> analyze(const ClassFile& class_file, std::span<const RtField> fields,
    const MemberInfo& method, std::string_view name, std::string_view descriptor);

// Whether every getstatic of the field, in every method of the class, is
// consumed only by an array element load, arraylength, ifnull or ifnonnull.
bool stays_in_class(const ClassFile& class_file, std::string_view field_name, std::string_view field_descriptor);

// "java/lang/...Exception" or "java/lang/...Error".
bool is_lib_throwable(std::string_view class_name);

// The same kind, length and elements (reals by bit pattern); a reference
// array never matches.
template <class Current>
bool same_array(const ArrayData& snapshot, const Current& current)
{
    if (snapshot.kind() == ArrayKind::Reference || snapshot.kind() != current.kind() ||
        snapshot.length() != current.length())
        return false;
    // Equal numbers are equal bits for the integer kinds, and reals compare
    // by bit pattern.
    return snapshot.byte_size() == 0 || std::memcmp(snapshot.raw(), current.raw(), snapshot.byte_size()) == 0;
}

} // namespace memo
} // namespace zrv
