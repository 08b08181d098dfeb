// vm/gc: the stop-the-world, non-moving mark-and-sweep collector and the
// points at which a Vm collects.
//
// Objects never move and an ObjId is a slot number, so a collection only
// empties the slots of unreachable objects; every surviving id stays valid.
// Marking uses an explicit work stack (deep linked structures must not
// overflow the host stack) and one mark byte per slot.
//
// A Vm collects at three points only: the slice check at the start of a
// slice, the array budget of the array-creating bytecodes, and Runtime.gc.
// Objects made by `new`, by natives and for strings are never preceded by a
// collection, so a native's half-built result needs no protection unless it
// runs Java code in between (then it goes on `pinned`).
#include <algorithm>
#include <cstring>

#include "vm/memo.h"
#include "vm/mod.h"

namespace zrv {

namespace {

constexpr auto GC_REQUEST_INTERVAL = std::chrono::milliseconds(100);

// A stress run collects at every point while the last collection left at
// most this many objects (so the live-object threshold sits at its floor);
// past it, once the heap has grown by an eighth since, so that a program
// with a big live set pays linear, not quadratic, time for the stress.
constexpr std::uint64_t STRESS_EVERY_POINT_SURVIVORS = Vm::LIVE_THRESHOLD_FLOOR / 2;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

void push_ref(std::vector<ObjId>& out, const Value& v)
{
    if (v.tag == Tag::Ref && !is_null(v.ref))
        out.push_back(v.ref);
}

void frame_roots(const Frame& f, std::vector<ObjId>& out)
{
    for (const Value& v : f.locals())
        push_ref(out, v);
    for (const Value& v : f.live_stack())
        push_ref(out, v);
    if (!is_null(f.monitor))
        out.push_back(f.monitor);
    if (f.extras && f.extras->result_override)
        push_ref(out, *f.extras->result_override);
}

} // namespace

// ---- Heap ----

// Pushes the non-null references an object holds.
void Heap::push_children(const HeapObj& obj, std::vector<ObjId>& out) const
{
    if (const HeapArray* a = obj.array()) {
        if (a->kind() != ArrayKind::Reference)
            return;
        const ObjId* e = a->refs();
        for (std::uint32_t i = 0, n = a->length(); i < n; ++i)
            if (!is_null(e[i]))
                out.push_back(e[i]);
        return;
    }
    for (std::uint32_t slot : m_layouts[obj.layout()]->ref_slots) {
        ObjId child;
        std::memcpy(&child, obj.cells() + 8 * slot, sizeof child);
        if (!is_null(child))
            out.push_back(child);
    }
}

size_t Heap::collect(std::span<const ObjId> roots)
{
    const size_t n = m_slot_count;
    std::vector<std::uint8_t> marks(n, 0);
    std::vector<ObjId> work(roots.begin(), roots.end());
    while (!work.empty()) {
        ObjId id = work.back();
        work.pop_back();
        size_t i = objid_index(id); // null wraps past every slot
        if (i >= n || marks[i])
            continue;
        const HeapObj* obj = slot_at(i);
        if (!obj)
            continue;
        marks[i] = 1;
        push_children(*obj, work);
    }

    size_t freed = 0;
    uint64_t kept_bytes = 0;
    for (size_t i = 0; i < n; ++i) {
        const HeapObj* obj = slot_at(i);
        if (!obj)
            continue;
        if (marks[i]) {
            kept_bytes += estimated_size(*obj);
        } else {
            release_slot(i);
            ++freed;
        }
    }
    m_bytes = kept_bytes;

    if (m_poison) {
        // The slots just freed go to the back of the quarantine; the oldest
        // quarantined ones become reusable again.
        m_quarantine.insert(m_quarantine.end(), m_free.end() - static_cast<std::ptrdiff_t>(freed), m_free.end());
        m_free.resize(m_free.size() - freed);
        while (m_quarantine.size() > POISON_QUARANTINE) {
            m_free.push_back(m_quarantine.front());
            m_quarantine.pop_front();
        }
    } else if (!m_quarantine.empty()) {
        m_free.insert(m_free.begin(), m_quarantine.begin(), m_quarantine.end());
        m_quarantine.clear();
    }
    return freed;
}

uint64_t Heap::count_refs(std::span<const ObjId> roots, ObjId target) const
{
    uint64_t count = static_cast<uint64_t>(std::count(roots.begin(), roots.end(), target));
    const size_t n = m_slot_count;
    std::vector<std::uint8_t> visited(n, 0);
    std::vector<ObjId> work(roots.begin(), roots.end());
    std::vector<ObjId> children;
    while (!work.empty()) {
        ObjId id = work.back();
        work.pop_back();
        size_t i = objid_index(id);
        if (i >= n || visited[i])
            continue;
        const HeapObj* obj = slot_at(i);
        if (!obj)
            continue;
        visited[i] = 1;
        children.clear();
        push_children(*obj, children);
        for (ObjId child : children) {
            if (child == target)
                ++count;
            work.push_back(child);
        }
    }
    return count;
}

// ---- Vm ----

bool Vm::gc_stress_default()
{
#ifdef ZRV_GC_STRESS_SWITCH
    return env_switches().gc_stress;
#else
    return false;
#endif
}

std::vector<ObjId> Vm::roots(std::span<const Frame> extra_frames, MemoRoots memo) const
{
    std::vector<ObjId> out;
    out.reserve(interned.size() + classes.size() * 2 + 256);
    for (const JThread& t : threads)
        if (!is_null(t.object))
            out.push_back(t.object);
    for (const JThread& t : threads)
        for (const Frame& f : t.frames)
            frame_roots(f, out);
    for (const Frame& f : extra_frames)
        frame_roots(f, out);
    for (const RtClass& c : classes) {
        for (const Value& v : c.statics)
            push_ref(out, v);
        if (!is_null(c.mirror))
            out.push_back(c.mirror);
        if (memo == MemoRoots::Included)
            for (const auto& m : c.methods)
                if (m && m->memo)
                    m->memo->roots(out);
        for (const CpSlot& s : c.cp_slots)
            if (s.kind == CpSlot::String && !is_null(s.string_id()))
                out.push_back(s.string_id());
    }
    for (const auto& [text, id] : interned)
        out.push_back(id);
    monitors.for_each([&](ObjId obj, const Monitor&) { out.push_back(obj); });
    out.insert(out.end(), pinned.begin(), pinned.end());
    for (const auto& [slot_class, entry] : midp.slot_objects)
        if (!is_null(entry.first))
            out.push_back(entry.first);
    return out;
}

std::size_t Vm::collect(std::span<const Frame> extra_frames)
{
    heap.set_poison(gc_stress);
    std::vector<ObjId> all = roots(extra_frames, MemoRoots::Included);
    std::size_t freed = heap.collect(all);
    live_threshold = std::max<std::uint64_t>(2 * heap.live(), LIVE_THRESHOLD_FLOOR);
    byte_threshold = std::max<std::uint64_t>(2 * heap.bytes(), BYTE_THRESHOLD_FLOOR);
    last_gc = now();
    ++collections;
    return freed;
}

std::size_t Vm::gc()
{
    return collect({});
}

std::optional<std::size_t> Vm::gc_requested(std::span<const Frame> extra_frames)
{
    // Games that call System.gc() every frame must not collect every frame.
    if (now() - last_gc < GC_REQUEST_INTERVAL)
        return std::nullopt;
    return collect(extra_frames);
}

bool Vm::stress_due() const
{
    if (!gc_stress)
        return false;
    // Above the floor the threshold is exactly twice the last survivors.
    std::uint64_t survivors = live_threshold / 2;
    if (survivors <= STRESS_EVERY_POINT_SURVIVORS)
        return true;
    return heap.live() >= survivors + survivors / 8;
}

void Vm::collection_check()
{
    if (stress_due() || heap.live() > live_threshold || heap.bytes() > byte_threshold)
        collect({});
}

bool Vm::array_budget(std::span<const Frame> running_frames, std::uint64_t estimate)
{
    std::uint64_t total = saturating_add(heap.bytes(), estimate);
    if (stress_due() || total > byte_threshold || total > heap_limit) {
        collect(running_frames);
        total = saturating_add(heap.bytes(), estimate);
    }
    return total <= heap_limit;
}

} // namespace zrv
