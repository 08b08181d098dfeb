// vm tests: creating, waking and retiring green threads, and leaving
// monitors.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

class Threads : public ::testing::Test {
protected:
    void SetUp() override
    {
        vm = test::make_vm();
        lock = vm->new_object(*vm->find_class("java/lang/Object"));
    }
    Value field(ObjId thread_object, std::size_t slot) { return vm->heap.fields(thread_object)[slot]; }

    std::unique_ptr<Vm> vm;
    ObjId lock = NULL_OBJ;
    Instant now = std::chrono::steady_clock::now();
};

TEST_F(Threads, SpawnMakesAThreadObjectAndRetireReusesTheIndex)
{
    ThreadIndex t = vm->spawn_thread(NULL_OBJ, "worker");
    EXPECT_EQ(t, 0u);
    ObjId object = vm->threads[t].object;
    const KnownSlots& s = vm->known_slots;
    EXPECT_EQ(vm->string_value(field(object, s.thread_name).reference()), "worker");
    EXPECT_EQ(field(object, s.thread_priority), Value::of_int(5));
    EXPECT_EQ(field(object, s.thread_started), Value::of_int(1));
    EXPECT_EQ(field(object, s.thread_vm_thread), Value::of_int(1));
    EXPECT_FALSE(vm->threads[t].daemon);
    EXPECT_EQ(vm->threads[t].state.kind, ThreadState::Runnable);

    vm->retire_thread(t);
    EXPECT_EQ(vm->threads[t].state.kind, ThreadState::Terminated);
    EXPECT_EQ(field(object, s.thread_vm_thread), Value::of_int(0));
    EXPECT_EQ(vm->free_threads, std::vector<ThreadIndex> { 0 });
    vm->retire_thread(t);
    EXPECT_EQ(vm->free_threads.size(), 1u) << "listed once";

    // A given Thread object keeps its own name; its daemon flag is copied.
    ObjId daemon = vm->new_object(vm->known_classes.thread);
    vm->heap.fields(daemon).set(s.thread_daemon, Value::of_int(1));
    EXPECT_EQ(vm->spawn_thread(daemon, "ignored"), 0u) << "the retired index is reused";
    EXPECT_TRUE(vm->threads[0].daemon);
    EXPECT_EQ(field(daemon, s.thread_name), Value::null_ref());
    EXPECT_EQ(field(daemon, s.thread_vm_thread), Value::of_int(1));
    EXPECT_EQ(vm->spawn_thread(NULL_OBJ, "next"), 1u);

    EXPECT_THROW(vm->retire_thread(7), InternalFault);
}

TEST_F(Threads, RetiringReleasesMonitorsAndWakesJoiners)
{
    ThreadIndex owner = vm->spawn_thread(NULL_OBJ, "owner");
    ThreadIndex joiner = vm->spawn_thread(NULL_OBJ, "joiner");
    ThreadIndex blocked = vm->spawn_thread(NULL_OBJ, "blocked");
    vm->monitors[lock] = Monitor { owner, { owner, blocked }, 3 };
    vm->threads[joiner].state = ThreadState::joining(owner, std::nullopt);
    vm->threads[blocked].state = ThreadState::blocked(lock, 0);

    vm->retire_thread(owner);
    EXPECT_EQ(vm->threads[joiner].state.kind, ThreadState::Runnable);
    ASSERT_TRUE(vm->monitors.contains(lock));
    EXPECT_FALSE(vm->monitors[lock].owner);
    EXPECT_EQ(vm->monitors[lock].waiters, std::vector<ThreadIndex> { blocked });

    vm->wake_threads(now);
    EXPECT_EQ(vm->threads[blocked].state.kind, ThreadState::Runnable);
    EXPECT_EQ(vm->monitors[lock].owner, blocked);
}

TEST_F(Threads, WakeUpsInIndexOrder)
{
    ThreadIndex a = vm->spawn_thread(NULL_OBJ, "a");
    ThreadIndex b = vm->spawn_thread(NULL_OBJ, "b");
    ThreadIndex c = vm->spawn_thread(NULL_OBJ, "c");
    ThreadIndex d = vm->spawn_thread(NULL_OBJ, "d");
    // b blocked first, but the free monitor goes to the lower index a.
    vm->threads[b].state = ThreadState::blocked(lock, 0);
    vm->threads[a].state = ThreadState::blocked(lock, 0);
    // c waited with a timeout that has passed: it must take the monitor back
    // with its old recursion count, after a has left it.
    vm->threads[c].state = ThreadState::waiting(lock, now - std::chrono::milliseconds(1), 2);
    vm->monitors[lock].waiters = { c };
    vm->threads[d].state = ThreadState::sleeping(now + std::chrono::hours(1));

    vm->wake_threads(now);
    EXPECT_EQ(vm->threads[a].state.kind, ThreadState::Runnable);
    EXPECT_EQ(vm->monitors[lock].owner, a);
    EXPECT_EQ(vm->threads[b].state.kind, ThreadState::BlockedMonitor);
    EXPECT_EQ(vm->threads[c].state.kind, ThreadState::BlockedMonitor);
    EXPECT_EQ(vm->threads[c].state.count, 2u);
    EXPECT_TRUE(vm->monitors[lock].waiters.empty());
    EXPECT_EQ(vm->threads[d].state.kind, ThreadState::Sleeping);

    EXPECT_FALSE(vm->monitor_exit(b, lock)) << "not the owner";
    EXPECT_EQ(vm->monitors[lock].owner, a);
    EXPECT_TRUE(vm->monitor_exit(a, lock));
    EXPECT_FALSE(vm->monitors.contains(lock)) << "no owner, no waiters: the entry goes";
    vm->wake_threads(now);
    EXPECT_EQ(vm->monitors[lock].owner, b);
    EXPECT_EQ(vm->threads[c].state.kind, ThreadState::BlockedMonitor);

    vm->wake_threads(now + std::chrono::hours(2));
    EXPECT_EQ(vm->threads[d].state.kind, ThreadState::Runnable);
    // A join on an index outside the table ends at once.
    vm->threads[d].state = ThreadState::joining(99, std::nullopt);
    vm->wake_threads(now);
    EXPECT_EQ(vm->threads[d].state.kind, ThreadState::Runnable);
}

TEST_F(Threads, MonitorLeftAsOftenAsEntered)
{
    ThreadIndex t = vm->spawn_thread(NULL_OBJ, "t");
    vm->monitors[lock] = Monitor { t, {}, 3 };
    EXPECT_TRUE(vm->monitor_exit(t, lock));
    EXPECT_TRUE(vm->monitor_exit(t, lock));
    EXPECT_EQ(vm->monitors[lock].owner, t);
    EXPECT_TRUE(vm->monitor_exit(t, lock));
    EXPECT_FALSE(vm->monitors.contains(lock));
    EXPECT_FALSE(vm->monitor_exit(t, lock));
}

TEST(ThreadStateDebug, Forms)
{
    EXPECT_EQ(ThreadState::runnable().debug(), "Runnable");
    EXPECT_EQ(ThreadState::blocked(ObjId { 12 }, 0).debug(), "BlockedMonitor { obj: ObjId(12), count: 0 }");
    EXPECT_EQ(ThreadState::joining(3, std::nullopt).debug(), "Joining { target: 3, until: None }");
    EXPECT_EQ(ThreadState::waiting_host().debug(), "WaitingHost");
    EXPECT_EQ(ThreadState::terminated().debug(), "Terminated");
}

// Unlocked entries stay idle until the array would grow, and are then
// dropped: a wrong rebuild loses a locked entry or keeps an idle one as if
// locked. Thousands of random locks and unlocks over a few hundred ids (long
// probe runs that wrap round the array, rebuilds with and without growth),
// checked against an ordered map.
TEST(MonitorTableTest, KeepsEveryLockedEntryThroughLocksAndUnlocksThatCollide)
{
    MonitorTable table;
    std::map<std::uint32_t, std::uint32_t> model; // locked id -> count
    std::mt19937 random(7);
    for (std::uint32_t step = 1; step <= 20000; ++step) {
        // Few ids at first, then many, so the array both grows and sheds.
        const std::uint32_t id = 1 + random() % (step < 10000 ? 40 : 600);
        if (random() % 2 == 0) {
            Monitor& m = table[ObjId { id }];
            m.owner = 0;
            m.count = step;
            model[id] = step;
        } else if (Monitor* m = table.find(ObjId { id })) {
            m->owner.reset();
            m->count = 0;
            model.erase(id);
        }
        if (step % 97 == 0 || step == 20000) {
            for (std::uint32_t k = 1; k <= 600; ++k) {
                const Monitor* m = table.find(ObjId { k });
                auto it = model.find(k);
                ASSERT_EQ(m != nullptr, it != model.end()) << "id " << k << " at step " << step;
                if (m) {
                    ASSERT_EQ(m->count, it->second) << "id " << k;
                }
            }
            std::size_t visited = 0;
            table.for_each([&](ObjId obj, const Monitor& m) {
                ++visited;
                EXPECT_EQ(m.count, model.at(objid_raw(obj)));
            });
            ASSERT_EQ(visited, model.size());
            ASSERT_EQ(table.empty(), model.empty());
        }
    }
    EXPECT_EQ(table.find(NULL_OBJ), nullptr);
}

} // namespace
} // namespace zrv
