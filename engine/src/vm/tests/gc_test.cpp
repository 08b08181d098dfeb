// vm tests: the mark-and-sweep collector, its roots, thresholds and the
// three points that collect (slice check, array budget, Runtime.gc).
#include <gtest/gtest.h>

#include <functional>

#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

using namespace std::chrono_literals;

// Looks only at the slot, so an id whose slot has been reused counts as live again. The range test
// comes first because an id may lie past the last slot.
bool is_live(const Heap& heap, ObjId id)
{
    return objid_index(id) < heap.slot_count() && heap.slot_at(objid_index(id)) != nullptr;
}

// An object with an int in field 0 and a reference in field 1. The class number is arbitrary here,
// since these tests use a bare heap with no class table.
ObjId node(Heap& heap, ObjId next = NULL_OBJ)
{
    return heap.alloc(1, std::vector<Value> { Value::of_int(0), Value::of_ref(next) });
}

// Needed to close a cycle: node() can only point at an object that already exists, so the back
// reference has to be written afterwards.
void link(Heap& heap, ObjId from, ObjId to)
{
    heap.fields(from).set(1, Value::of_ref(to));
}

ObjId ref_array(Heap& heap, std::vector<ObjId> elements)
{
    ObjId a = heap.alloc(2, ArrayData::of_kind(ArrayKind::Reference, static_cast<std::uint32_t>(elements.size())));
    for (std::size_t i = 0; i < elements.size(); ++i)
        heap.array_mut(a)->refs()[i] = elements[i];
    return a;
}

// Covers one sweep from start to finish: the count returned, the survivors, the byte total, the
// order of the free list and the next allocation from it.
TEST(HeapCollect, FreesCyclesAndKeepsWhatTheRootsReach)
{
    Heap heap;
    ObjId a = node(heap), b = node(heap, a);
    link(heap, a, b); // a <-> b, reachable from nothing
    ObjId kept_child = node(heap);
    ObjId kept = ref_array(heap, { NULL_OBJ, kept_child });
    ObjId ints = heap.alloc(3, ArrayData::of_kind(ArrayKind::Int, 4));
    // The raw id of a is stored as a plain number. If the collector followed it, a and b would
    // survive and the count below would be 1 instead of 3.
    heap.array_mut(ints)->ints()[0] = static_cast<std::int32_t>(objid_raw(a)); // an int is not a reference
    ObjId loner = node(heap);

    // Null and an id far past the last slot are passed as roots on purpose; the collector has to
    // step over both.
    std::vector<ObjId> roots { kept, ints, NULL_OBJ, ObjId { 999 } };
    EXPECT_EQ(heap.collect(roots), 3u);
    for (ObjId gone : { a, b, loner })
        EXPECT_FALSE(is_live(heap, gone));
    for (ObjId live : { kept, kept_child, ints })
        EXPECT_TRUE(is_live(heap, live));
    EXPECT_EQ(heap.live(), 3u);
    // The byte total must equal the sum over the survivors, so the sweep has to subtract the size
    // of each object it frees.
    EXPECT_EQ(heap.bytes(), heap.estimated_size(heap.get(kept)) + heap.estimated_size(heap.get(kept_child)) +
                                heap.estimated_size(heap.get(ints)));

    // Swept in increasing order, reused from the end: the highest freed slot
    // comes back first.
    EXPECT_EQ(heap.free_list(), (std::vector<std::uint32_t> { objid_index(a), objid_index(b), objid_index(loner) }));
    EXPECT_EQ(node(heap), loner);

    // A second collection with a root that names the freed slot skips it.
    std::vector<ObjId> stale { kept, a };
    // Four objects are live at this point: kept, kept_child, ints and the new node. Only kept is
    // still a valid root, and it holds kept_child, so the other two go.
    EXPECT_EQ(heap.collect(stale), 2u) << "loner's new occupant and ints";
    EXPECT_TRUE(is_live(heap, kept_child));
}

// Each node points to the one made before it, so the only root is a million links away from the
// oldest node. A marker that called itself per link would exhaust the native stack.
TEST(HeapCollect, MarksADeepChainWithoutRecursing)
{
    Heap heap;
    ObjId head = NULL_OBJ;
    for (int i = 0; i < 1'000'000; ++i)
        head = node(heap, head);
    node(heap); // garbage
    std::vector<ObjId> roots { head };
    EXPECT_EQ(heap.collect(roots), 1u);
    EXPECT_EQ(heap.live(), 1'000'000u);
}

// count_refs walks what the roots reach and counts the places that hold the target: root entries,
// fields and array elements. An object reached twice has its own fields counted once.
TEST(HeapCollect, CountRefsCountsEveryPlaceOnce)
{
    Heap heap;
    ObjId a = node(heap);
    link(heap, a, a);
    std::vector<ObjId> twice { a, a };
    EXPECT_EQ(heap.count_refs(twice, a), 3u) << "two roots and the self field, A scanned once";

    ObjId target = node(heap);
    ObjId x = node(heap, target), y = node(heap, target);
    // x appears twice in the array, which makes two references to x but only one scan of x.next,
    // so the target still totals 3.
    ObjId both = ref_array(heap, { x, y, target, x });
    std::vector<ObjId> roots { both };
    EXPECT_EQ(heap.count_refs(roots, target), 3u) << "x.next, y.next and one element";
    EXPECT_EQ(heap.count_refs(roots, x), 2u);
    EXPECT_EQ(heap.live(), 5u) << "counting changes nothing";
}

// With poisoning on, a freed slot is held back from the free list, so a stale id faults instead of
// silently naming a new object.
TEST(HeapCollect, PoisonedSlotsFaultInsteadOfBeingReused)
{
    Heap heap;
    heap.set_poison(true);
    ObjId keep = node(heap);
    ObjId dead = node(heap);
    std::vector<ObjId> roots { keep };
    EXPECT_EQ(heap.collect(roots), 1u);
    EXPECT_TRUE(heap.free_list().empty()) << "quarantined";
    ObjId fresh = node(heap);
    EXPECT_NE(fresh, dead);
    EXPECT_THROW(heap.get(dead), InternalFault);

    // Once enough later frees push it out of the quarantine, the slot is
    // reused again, so a stress run stays within bounded memory.
    std::vector<ObjId> none;
    // These nodes take new slots, because dead is still in quarantine and the free list is empty.
    // With keep and fresh also unrooted, POISON_QUARANTINE + 3 slots have been freed in total,
    // three more than the quarantine holds.
    for (std::size_t i = 0; i < Heap::POISON_QUARANTINE; ++i)
        node(heap);
    heap.collect(none); // POISON_QUARANTINE + 2 more frees: the three oldest leave
    EXPECT_EQ(heap.free_list(),
        (std::vector<std::uint32_t> { objid_index(dead), objid_index(keep), objid_index(fresh) }));
}

// ---- the machine's roots and collection points ----

class Collector : public ::testing::Test {
public:
    void SetUp() override
    {
        vm = test::make_vm(test::read_dir(ZRV_BINARY_DIR "/engine/src/vm/tests/thread-classes"));
        // Time stands still at the machine's last collection until a test moves now, so the 100 ms
        // limit on requests can be tested to the millisecond.
        now = vm->last_gc;
        vm->clock = [this] { return now; };
        object_class = *vm->find_class("java/lang/Object");
    }
    // The id is held only by the test's C++ code, which is not a root, so the next collection
    // frees the object unless the test stores it somewhere the machine looks.
    ObjId object() { return vm->new_object(object_class); }
    bool alive(ObjId id) { return is_live(vm->heap, id); }
    // The slot of a static field of a fixture class.
    Value& static_field(const char* class_name, const char* name, const char* descriptor)
    {
        ClassIndex c = test::must_load(*vm, class_name);
        auto pos = vm->find_field(c, vm->nd(name, descriptor));
        // The field may belong to a different class from the one named, so the slot is read from
        // the owner's statics. The result is a reference into them, and a test can also write
        // through it.
        RtClass& owner = vm->classes[pos->owner];
        return owner.statics[owner.fields[pos->position].slot];
    }
    // Runs a static ()V method of thr/Heapy on a thread of its own until
    // nothing is left to run.
    void run(const char* method)
    {
        ClassIndex c = test::must_load(*vm, "thr/Heapy");
        ThreadIndex t = vm->spawn_thread(NULL_OBJ, method);
        std::vector<Frame> frames;
        frames.push_back(Frame::make(*vm->find_method(c, vm->nd(method, "()V")), {}));
        ObjId exception = NULL_OBJ;
        // The vector is handed over while still local, with the method's frame already in it, and
        // moves into the thread only afterwards. The thread therefore starts with whatever frames
        // class initialisation left there.
        vm->ensure_init(t, frames, c, exception);
        vm->threads[t].frames = std::move(frames);
        // Any outcome other than Ran ends the loop. The clock does not advance here, so a method
        // that waits for time to pass would not be resumed.
        while (vm->run_slice().kind == SliceOutcome::Ran)
            slices++;
    }
    std::int32_t result() { return static_field("thr/Heapy", "result", "I").as_int(); }
    // A frame that is never executed and only serves as a place to put references. Callers write
    // to locals().back(), so the chosen method must have at least one local.
    Frame frame()
    {
        ClassIndex c = test::must_load(*vm, "thr/Sched");
        return Frame::make(*vm->find_method(c, vm->nd("sleeper", "()V")), {});
    }

    std::unique_ptr<Vm> vm;
    Instant now;
    ClassIndex object_class = 0;
    int slices = 0;
};

struct RootCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Makes an object that only this kind of root holds; extra frames go
    // into the vector.
    std::function<ObjId(Collector&, Vm&, std::vector<Frame>&)> make;
};

// Without this, GoogleTest would print a failing parameter as raw bytes. It is found through the
// argument's type, so it must stay in the same namespace as RootCase.
void PrintTo(const RootCase& c, std::ostream* os)
{
    *os << c.name;
}

class RootKinds : public Collector, public ::testing::WithParamInterface<RootCase> {};

TEST_P(RootKinds, KeepTheirObjectAndNothingElse)
{
    std::vector<Frame> extra;
    ObjId rooted = GetParam().make(*this, *vm, extra);
    // A child hangs off the rooted object where it can hold one.
    ObjId child = NULL_OBJ;
    // Only reference arrays get a child. Cases that return a thread object, a mirror or a string
    // check the rooted object alone.
    if (vm->heap.get(rooted).is_array() && vm->heap.array(rooted)->kind() == ArrayKind::Reference) {
        child = object();
        vm->heap.array_mut(rooted)->refs()[0] = child;
    }
    ObjId garbage = object();
    // A request less than 100 ms after the last collection is refused, and the clock still stands
    // at that collection.
    now += 100ms;
    auto freed = vm->gc_requested(extra);
    ASSERT_TRUE(freed);
    // A lower bound, because setting up the case may leave other unreachable objects besides
    // garbage.
    EXPECT_GE(*freed, 1u);
    EXPECT_TRUE(alive(rooted));
    if (!is_null(child)) {
        EXPECT_TRUE(alive(child)) << "reached through the rooted array";
    }
    EXPECT_FALSE(alive(garbage)) << "held by nothing but the test";
}

// One reference element is enough for the test to hang a child on, which shows that the root is
// traced through and not merely kept.
ObjId object_array(Vm& vm)
{
    return vm.new_array(*vm.load_class("[Ljava/lang/Object;"), 1);
}

const RootCase ROOT_CASES[] = {
    { "ThreadObject",
        [](Collector&, Vm& vm, std::vector<Frame>&) {
            ObjId t = vm.new_object(vm.known_classes.thread);
            vm.spawn_thread(t, "");
            return t;
        } },
    { "FrameLocal",
        [](Collector& c, Vm& vm, std::vector<Frame>&) {
            ObjId a = object_array(vm);
            ThreadIndex t = vm.spawn_thread(NULL_OBJ, "t");
            vm.threads[t].frames.push_back(c.frame());
            vm.threads[t].frames.back().locals().back() = Value::of_ref(a);
            return a;
        } },
    { "FrameOperandStack",
        [](Collector& c, Vm& vm, std::vector<Frame>&) {
            ObjId a = object_array(vm);
            ThreadIndex t = vm.spawn_thread(NULL_OBJ, "t");
            vm.threads[t].frames.push_back(c.frame());
            vm.threads[t].frames.push_back(c.frame());
            // The reference goes into the lower of two frames, so scanning only the top frame of a
            // thread would lose it.
            vm.threads[t].frames.front().push(Value::of_ref(a));
            return a;
        } },
    { "FrameMonitor",
        [](Collector& c, Vm& vm, std::vector<Frame>&) {
            ObjId a = object_array(vm);
            ThreadIndex t = vm.spawn_thread(NULL_OBJ, "t");
            vm.threads[t].frames.push_back(c.frame());
            vm.threads[t].frames.back().monitor = a;
            return a;
        } },
    { "FrameResultOverride",
        [](Collector& c, Vm& vm, std::vector<Frame>&) {
            ObjId a = object_array(vm);
            ThreadIndex t = vm.spawn_thread(NULL_OBJ, "t");
            vm.threads[t].frames.push_back(c.frame());
            vm.threads[t].frames.back().extra().result_override = Value::of_ref(a);
            return a;
        } },
    { "ExtraFrame",
        [](Collector& c, Vm& vm, std::vector<Frame>& extra) {
            ObjId a = object_array(vm);
            extra.push_back(c.frame());
            extra.push_back(c.frame());
            // These frames belong to no thread and reach the collector only as the argument of
            // gc_requested. Again the lower of the two holds the object.
            extra.front().locals().back() = Value::of_ref(a);
            return a;
        } },
    { "ClassStatic",
        [](Collector& c, Vm& vm, std::vector<Frame>&) {
            ObjId a = object_array(vm);
            // The field is declared as an int but is given a reference, so marking has to go by
            // the stored value and not by the descriptor.
            c.static_field("thr/Heapy", "result", "I") = Value::of_ref(a);
            return a;
        } },
    { "Mirror", [](Collector&, Vm& vm, std::vector<Frame>&) { return vm.mirror(test::must_load(vm, "thr/Node")); } },
    { "StringConstant",
        [](Collector&, Vm& vm, std::vector<Frame>&) {
            ObjId s = vm.new_string("constant");
            RtClass& k = vm.classes[test::must_load(vm, "thr/Node")];
            // Overwrites the last constant pool slot of a loaded class, which is harmless here
            // because no code of that class runs afterwards.
            k.cp_slots.back() = CpSlot::of_string(s);
            return s;
        } },
    { "Interned", [](Collector&, Vm& vm, std::vector<Frame>&) { return vm.intern(u"only interned"); } },
    { "MonitorEntry",
        [](Collector&, Vm& vm, std::vector<Frame>&) {
            ObjId a = object_array(vm);
            ThreadIndex t = vm.spawn_thread(NULL_OBJ, "t");
            vm.monitors[a] = Monitor { std::nullopt, { t }, 0 }; // waited on, not locked
            return a;
        } },
    { "Pinned",
        [](Collector&, Vm& vm, std::vector<Frame>&) {
            ObjId a = object_array(vm);
            vm.pinned.push_back(a);
            return a;
        } },
    { "RunningCopy",
        [](Collector&, Vm& vm, std::vector<Frame>&) {
            ObjId a = object_array(vm);
            vm.midp.slot_objects[test::must_load(vm, "thr/Node")] = { a, 1 };
            return a;
        } },
};

INSTANTIATE_TEST_SUITE_P(Gc, RootKinds, ::testing::ValuesIn(ROOT_CASES),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Collector, ThresholdsDoubleWithWhatSurvivesAboveTheirFloors)
{
    // Chosen so that doubling wins over the floor: twice 30,000 is 60,000, above the 50,000-object
    // floor. The 40 MiB array does the same for bytes, where the floor is 16 MiB.
    const std::uint32_t objects = 30'000;
    ObjId many = vm->new_array(*vm->load_class("[Ljava/lang/Object;"), objects);
    for (std::uint32_t i = 0; i < objects; ++i)
        vm->heap.array_mut(many)->refs()[i] = object();
    ObjId bulk = vm->new_array(*vm->load_class("[B"), 40u << 20);
    // Until this line nothing roots either array, so a collection any earlier would free them.
    vm->pinned = { many, bulk };
    vm->gc();
    ASSERT_GT(vm->heap.live(), objects);
    EXPECT_EQ(vm->live_threshold, 2 * vm->heap.live());
    EXPECT_GE(vm->heap.bytes(), 40u << 20);
    EXPECT_EQ(vm->byte_threshold, 2 * vm->heap.bytes());
    EXPECT_EQ(vm->last_gc, now);

    vm->pinned.clear();
    vm->gc();
    // Fewer than 25,000 survivors double to less than 50,000, which is why the floor applies in
    // the next check.
    EXPECT_LT(vm->heap.live(), 25'000u);
    EXPECT_EQ(vm->live_threshold, Vm::LIVE_THRESHOLD_FLOOR);
    EXPECT_EQ(vm->byte_threshold, Vm::BYTE_THRESHOLD_FLOOR);
    EXPECT_EQ(vm->heap_limit, Vm::HEAP_LIMIT);
}

TEST_F(Collector, SliceCheckCollectsOnlyPastTheThresholds)
{
    if (vm->gc_stress)
        GTEST_SKIP() << "stress runs collect at every slice";
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Idle);
    EXPECT_EQ(vm->collections, 0u) << "a fresh machine is far below 50,000 objects";
    // Stops one object past the threshold, as the slice check collects only when the live count is
    // above it. The slice that follows has no thread to run, yet still makes the check.
    while (vm->heap.live() <= vm->live_threshold)
        object();
    vm->run_slice();
    EXPECT_EQ(vm->collections, 1u);
    EXPECT_LT(vm->heap.live(), 25'000u);
    vm->run_slice();
    EXPECT_EQ(vm->collections, 1u);
}

TEST_F(Collector, RequestsWithin100msOfTheLastCollectionDoNothing)
{
    ObjId garbage = object();
    now += 99ms;
    EXPECT_FALSE(vm->gc_requested({})) << "not in the first 100 ms of the machine";
    EXPECT_TRUE(alive(garbage));
    // Exactly 100 ms is enough. This also shows that the refused request did not restart the
    // interval, or only 1 ms would have passed.
    now += 1ms;
    EXPECT_TRUE(vm->gc_requested({}));
    EXPECT_FALSE(alive(garbage));
    EXPECT_EQ(vm->last_gc, now);
    garbage = object();
    now += 50ms;
    EXPECT_FALSE(vm->gc_requested({}));
    EXPECT_TRUE(alive(garbage));
}

TEST_F(Collector, TwoSystemGcCallsInARowCollectOnce)
{
    if (vm->gc_stress)
        GTEST_SKIP() << "stress runs collect at every slice check, which restarts the 100 ms";
    // Puts the first call past the interval. The clock then stands still during the run, so the
    // second call comes 0 ms after the first collection and is refused.
    now += 150ms;
    std::uint64_t before = vm->collections;
    run("gcTwice");
    ASSERT_EQ(result(), 1) << vm->take_console();
    EXPECT_EQ(vm->collections - before, 1u);
}

TEST_F(Collector, ALocalOfTheRunningFrameSurvivesTheArrayBudgetsCollection)
{
    std::uint64_t before = vm->collections;
    run("localSurvives");
    EXPECT_EQ(vm->take_console(), "");
    // 4,950 + 17,825,792 = 17,830,742.
    EXPECT_EQ(result(), 4950 + (17 << 20));
    EXPECT_GT(vm->collections, before) << "17 MiB passes the 16 MiB byte threshold";
    EXPECT_LT(vm->heap.live(), 10'000u) << "the garbage nodes went";
}

TEST_F(Collector, AnArrayPastTheHeapLimitCollectsAndThrowsOutOfMemoryError)
{
    std::uint64_t before = vm->collections;
    run("huge");
    EXPECT_EQ(result(), -1) << "OutOfMemoryError without message";
    EXPECT_GT(vm->collections, before);
}

// Many short-lived objects with a small live set: the heap stays small and
// the live set intact, with collections at the slice checks only.
TEST_F(Collector, ChurnStaysWithinABoundedHeap)
{
    // Drops the fixture's frozen clock, under which no time would pass during this long run.
    vm->clock = nullptr;
    // Ten million objects. Unoptimised (sanitizer) builds interpret some
    // thirty times slower and stress runs collect at every slice; they churn
    // fewer, still through dozens of collections.
#ifdef NDEBUG
    const int full = 10'000'000;
#else
    const int full = 1'000'000;
#endif
    const int n = vm->gc_stress ? 200'000 : full;
    std::vector<std::string> args { std::to_string(n) };
    ASSERT_TRUE(vm->start_main("thr.Churn", args));
    auto done = vm->run_to_completion(std::chrono::minutes(5));
    ASSERT_TRUE(done) << done.error().text() << "\n" << vm->take_console();
    // The second term is n / 1024 rounded up: 10,000,000 gives 9,766 and a checksum of 509,266,
    // while 200,000 gives 196.
    EXPECT_EQ(static_field("thr/Churn", "checksum", "J"), Value::of_long(499'500 + (n + 1023) / 1024));
    EXPECT_GT(vm->collections, 0u);
    // At most the 50,000-object threshold plus one slice of allocation
    // (4000 instructions) and the machine's own objects, or the stress
    // quarantine.
    EXPECT_LT(vm->heap.slot_count(), 150'000u);
    EXPECT_LT(vm->heap.bytes(), 40u << 20);
}

} // namespace
} // namespace zrv
