// vm tests: green-thread scheduling on a fake clock. Thread bodies are the
// Java methods of tests/java/thr; the tests step Vm::run_slice, call the
// thread natives as a Java caller would, and watch thread states, monitors
// and what the Java code recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "vm/native_thread.h"
#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

using namespace std::chrono_literals;

// One VM with a clock that moves when a test adds to `now`. Tests start Java threads or frameless
// bystanders, run slices one at a time, and read the outcome from thread states and static fields.
class Scheduler {
public:
    Scheduler() : vm(test::make_vm(test::read_dir(ZRV_BINARY_DIR "/engine/src/vm/tests/thread-classes")))
    {
        // The lambda captures this, so the object must stay where it was built. Deleting the copy
        // constructor below also rules out an implicit move.
        vm->clock = [this] { return now; };
        sched = test::must_load(*vm, "thr/Sched");
    }
    Scheduler(const Scheduler&) = delete;

    // A new thread whose only frame runs a static ()V method; the class is
    // initialised on that thread first, as start_main does it.
    ThreadIndex start(const char* method, ObjId thread_object = NULL_OBJ, const char* class_name = "thr/Sched")
    {
        // Loading here defines the class; its initialiser is left to the new thread, through
        // ensure_init below.
        ClassIndex c = test::must_load(*vm, class_name);
        RtMethod* m = vm->find_method(c, vm->nd(method, "()V"));
        if (!m)
            throw std::runtime_error(method);
        ThreadIndex t = vm->spawn_thread(thread_object, method);
        // The stack is built apart from the thread. The method's frame goes in first, so whatever
        // ensure_init pushes for the initialiser lies above it and runs before it; only then is
        // the whole stack handed to the thread.
        std::vector<Frame> frames;
        frames.push_back(Frame::make(*m, {}));
        ObjId exception = NULL_OBJ;
        vm->ensure_init(t, frames, c, exception);
        vm->threads[t].frames = std::move(frames);
        return t;
    }
    // A thread without frames: never chosen to run, but it can own monitors
    // and make native calls.
    ThreadIndex bystander() { return vm->spawn_thread(NULL_OBJ, "bystander"); }
    ObjId new_object() { return vm->new_object(*vm->find_class("java/lang/Object")); }

    // The field may be declared in a superclass, so the value is read from the class find_field
    // names as owner. The position found there leads to the field record, whose slot is the index
    // into statics.
    Value read_static(const char* class_name, const char* name, const char* descriptor)
    {
        ClassIndex c = test::must_load(*vm, class_name);
        auto pos = vm->find_field(c, vm->nd(name, descriptor));
        if (!pos)
            throw std::runtime_error(name);
        const RtClass& owner = vm->classes[pos->owner];
        return owner.statics[owner.fields[pos->position].slot];
    }
    // The progress number the Java methods leave behind. The scenarios use it to tell how far a
    // body got and which path it took.
    std::int32_t step() { return read_static("thr/Sched", "step", "I").as_int(); }
    ObjId lock() { return read_static("thr/Sched", "lock", "Ljava/lang/Object;").reference(); }

    // Runs a native directly, without the interpreter. The frame list is empty, so the native
    // knows its caller just by the thread index in ctx, and any parking shows up in that thread's
    // state.
    NResult call(NativeFn fn, ThreadIndex caller, std::vector<Value> args)
    {
        std::vector<Frame> frames;
        Ctx ctx { frames, caller };
        return fn(*vm, ctx, args);
    }
    SliceOutcome slice() { return vm->run_slice(); }
    // Refers straight into vm->threads, so read it again after a call that may spawn threads
    // instead of keeping the reference.
    const ThreadState& state(ThreadIndex t) { return vm->threads[t].state; }
    ObjId object_of(ThreadIndex t) { return vm->threads[t].object; }

    std::unique_ptr<Vm> vm;
    ClassIndex sched = 0;
    // Stands still during a slice, which lets the tests compare deadlines for equality instead of
    // within a tolerance.
    Instant now = Instant {} + 1h;
};

// A plain function pointer is enough because the scenarios capture nothing; the + before each
// lambda converts it.
struct Scenario {
    const char* name;
    void (*run)(Scheduler& s);
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Scenario& s, std::ostream* os)
{
    *os << s.name;
}

// Each name becomes part of a test name, so it must be unique and made of letters, digits or
// underscores. The scenarios share no VM and may run in any order.
const Scenario SCENARIOS[] = {
    { "LowestIndexGetsAFreedMonitor",
        +[](Scheduler& s) {
            ObjId lock = s.new_object();
            // Spawned in this order so that low gets a smaller index than high, which is what the
            // scenario is about.
            ThreadIndex owner = s.bystander(), low = s.bystander(), high = s.bystander();
            ASSERT_TRUE(s.vm->monitor_enter(owner, lock));
            // The higher index blocks first; waiting longest earns nothing.
            for (ThreadIndex t : { high, low }) {
                ASSERT_FALSE(s.vm->monitor_enter(t, lock));
                s.vm->threads[t].state = ThreadState::blocked(lock, 0);
            }
            // First pass with the monitor still owned: nobody may be woken. The second pass, after
            // monitor_exit, must give it to exactly one of the two.
            s.vm->wake_threads(s.now);
            EXPECT_EQ(s.state(low).kind, ThreadState::BlockedMonitor) << "still owned";
            ASSERT_TRUE(s.vm->monitor_exit(owner, lock));
            s.vm->wake_threads(s.now);
            EXPECT_EQ(s.state(low).kind, ThreadState::Runnable);
            EXPECT_EQ(s.vm->monitors[lock].owner, low);
            EXPECT_EQ(s.state(high).kind, ThreadState::BlockedMonitor);
        } },
    { "TimedWaitTimesOutAndGetsItsCountBack",
        +[](Scheduler& s) {
            ThreadIndex t = s.start("timedWait");
            ThreadIndex other = s.bystander();
            // The clock does not move during the slice, so the deadline can be expected at exactly
            // this instant plus 10 ms.
            Instant began = s.now;
            ASSERT_EQ(s.slice().kind, SliceOutcome::Ran);
            ObjId lock = s.lock();
            ASSERT_EQ(s.state(t).kind, ThreadState::Waiting);
            // wait() releases all levels at once and keeps their number here, to be restored when
            // the thread gets the monitor back.
            EXPECT_EQ(s.state(t).count, 3u);
            EXPECT_EQ(s.state(t).until, began + 10ms);
            EXPECT_FALSE(s.vm->monitors[lock].owner) << "a waiter gives the monitor up";
            // Taking the monitor now separates two steps that would otherwise fall together: the
            // end of the wait and the return of the lock.
            ASSERT_TRUE(s.vm->monitor_enter(other, lock));

            // One millisecond short of the deadline, so the waiter must stay put and the reported
            // instant must not shift.
            s.now += 9ms;
            SliceOutcome early = s.slice();
            EXPECT_EQ(early.kind, SliceOutcome::WakeAt);
            EXPECT_EQ(early.at, began + 10ms);
            // The clock now equals the deadline, and that already counts as timed out. The thread
            // leaves the waiters but has to queue for the monitor, still carrying its count of 3.
            s.now += 1ms;
            EXPECT_EQ(s.slice().kind, SliceOutcome::WakeAt) << "timed out, but the monitor is taken";
            EXPECT_EQ(s.state(t).kind, ThreadState::BlockedMonitor);
            EXPECT_EQ(s.state(t).count, 3u);
            EXPECT_TRUE(s.vm->monitors[lock].waiters.empty());

            ASSERT_TRUE(s.vm->monitor_exit(other, lock));
            // One slice does both things: it gives the freed monitor to the thread and runs it to
            // its end.
            EXPECT_EQ(s.slice().kind, SliceOutcome::Ran);
            // Three monitorexits succeeded: no IllegalMonitorStateException.
            EXPECT_EQ(s.step(), 7);
            EXPECT_EQ(s.state(t).kind, ThreadState::Terminated);
            // A monitor with no owner and no waiters must not leave an entry behind.
            EXPECT_TRUE(s.vm->monitors.empty());
            // An uncaught exception would have printed something, so an empty console confirms the
            // clean end.
            EXPECT_EQ(s.vm->take_console(), "");
        } },
    { "NotifyWakesWaitersInTheOrderTheyBeganToWait",
        +[](Scheduler& s) {
            ObjId lock = s.new_object();
            ThreadIndex t[4] = { s.bystander(), s.bystander(), s.bystander(), s.bystander() };
            // The waiting order 2, 0, 1 differs from the index order, so waking by age can be told
            // apart from waking by lowest index.
            for (ThreadIndex w : { t[2], t[0], t[1] }) {
                // Succeeds for each thread in turn because the one before gave the monitor up when
                // it began to wait.
                ASSERT_TRUE(s.vm->monitor_enter(w, lock));
                EXPECT_EQ(s.call(native::object_wait, w, { Value::of_ref(lock), Value::of_long(0) }).kind,
                    NResult::Kind::Park);
                EXPECT_EQ(s.state(w).until, std::nullopt) << "wait(0) has no deadline";
            }
            ASSERT_TRUE(s.vm->monitor_enter(t[3], lock));
            // Two notifies take the two oldest waiters, t[2] and t[0]. They move from waiting to
            // blocked, not to runnable, because t[3] still owns the monitor.
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(s.call(native::object_notify, t[3], { Value::of_ref(lock) }).kind, NResult::Kind::Return);
            EXPECT_EQ(s.state(t[2]).kind, ThreadState::BlockedMonitor);
            EXPECT_EQ(s.state(t[0]).kind, ThreadState::BlockedMonitor);
            EXPECT_EQ(s.state(t[1]).kind, ThreadState::Waiting);
            EXPECT_EQ(s.vm->monitors[lock].waiters, std::vector<ThreadIndex> { t[1] });
            EXPECT_EQ(s.state(t[2]).count, 1u);

            s.vm->wake_threads(s.now);
            EXPECT_EQ(s.vm->monitors[lock].owner, t[3]) << "the notifier keeps the monitor";
            ASSERT_TRUE(s.vm->monitor_exit(t[3], lock));
            s.vm->wake_threads(s.now);
            // t[2] was notified first, yet t[0] gets the monitor: notify goes by waiting order,
            // but a freed monitor goes to the lowest blocked index.
            EXPECT_EQ(s.vm->monitors[lock].owner, t[0]);
            EXPECT_EQ(s.vm->monitors[lock].count, 1u);

            // t[0] may call this because it has just become the owner; a caller without the
            // monitor would get an exception.
            EXPECT_EQ(s.call(native::object_notify_all, t[0], { Value::of_ref(lock) }).kind, NResult::Kind::Return);
            EXPECT_EQ(s.state(t[1]).kind, ThreadState::BlockedMonitor);
            EXPECT_TRUE(s.vm->monitors[lock].waiters.empty());
        } },
    { "InterruptingASleeperGivesInterruptedException",
        +[](Scheduler& s) {
            ThreadIndex t = s.start("sleeper");
            ThreadIndex caller = s.bystander();
            ASSERT_EQ(s.slice().kind, SliceOutcome::Ran);
            ASSERT_EQ(s.state(t).kind, ThreadState::Sleeping);
            // The native takes the Thread object, not the index, as a Java caller would pass it.
            EXPECT_EQ(s.call(native::thread_interrupt, caller, { Value::of_ref(s.object_of(t)) }).kind,
                NResult::Kind::Return);
            EXPECT_EQ(s.state(t).kind, ThreadState::Runnable) << "woken at once, not at the deadline";
            EXPECT_EQ(s.slice().kind, SliceOutcome::Ran);
            // The body records 3 here and 4 in the next scenario, so the two ways of being
            // interrupted can be told apart.
            EXPECT_EQ(s.step(), 3) << "InterruptedException without message";
            EXPECT_FALSE(s.vm->threads[t].interrupted) << "the resume clears the flag";
        } },
    { "SleepWithTheFlagAlreadySetSaysSleepInterrupted",
        +[](Scheduler& s) {
            ThreadIndex t = s.start("sleeper");
            // Set before the first slice, so the sleep throws at once instead of parking and a
            // single slice reaches the handler.
            s.vm->threads[t].interrupted = true;
            EXPECT_EQ(s.slice().kind, SliceOutcome::Ran);
            EXPECT_EQ(s.step(), 4);
            EXPECT_FALSE(s.vm->threads[t].interrupted);
        } },
    { "SleepZeroYields",
        +[](Scheduler& s) {
            ThreadIndex t = s.start("sleepZero");
            EXPECT_EQ(s.slice().kind, SliceOutcome::Ran);
            EXPECT_EQ(s.step(), 1) << "the slice ended at the sleep, budget left over";
            EXPECT_EQ(s.state(t).kind, ThreadState::Runnable);
            // A parked thread has something to finish when it is resumed; a yielding one simply
            // goes on with its next instruction.
            EXPECT_FALSE(s.vm->threads[t].resume) << "a yield is not a park";
            EXPECT_EQ(s.slice().kind, SliceOutcome::Ran);
            EXPECT_EQ(s.step(), 2);
            EXPECT_EQ(s.state(t).kind, ThreadState::Terminated);
        } },
    { "WakeAtIsNowPlus100msForSleep100",
        +[](Scheduler& s) {
            s.start("sleep100");
            Instant began = s.now;
            // This slice runs the thread up to its sleep. The next finds nothing runnable and
            // reports when to come back.
            ASSERT_EQ(s.slice().kind, SliceOutcome::Ran);
            SliceOutcome out = s.slice();
            EXPECT_EQ(out.kind, SliceOutcome::WakeAt);
            EXPECT_EQ(out.at, began + 100ms);
            s.now += 99ms;
            // Asking again early must give the same instant: the deadline is fixed when the sleep
            // begins, not counted anew from each call.
            EXPECT_EQ(s.slice().at, began + 100ms);
            s.now += 1ms;
            EXPECT_EQ(s.slice().kind, SliceOutcome::Ran);
            EXPECT_EQ(s.step(), 5);
            // The only thread has ended, so there is nothing left to wait for.
            EXPECT_EQ(s.slice().kind, SliceOutcome::Idle);
        } },
    { "WakeAtHasNoInstantForWaitWithoutTimeout",
        +[](Scheduler& s) {
            ThreadIndex t = s.start("waitForever");
            ASSERT_EQ(s.slice().kind, SliceOutcome::Ran);
            SliceOutcome out = s.slice();
            // Still WakeAt and not Idle, because a live non-daemon thread remains. The missing
            // instant tells the host that no deadline will wake it.
            EXPECT_EQ(out.kind, SliceOutcome::WakeAt);
            EXPECT_EQ(out.at, std::nullopt);
            EXPECT_EQ(s.state(t).kind, ThreadState::Waiting);
            s.now += 24h;
            EXPECT_EQ(s.slice().kind, SliceOutcome::WakeAt) << "time alone never ends wait()";
        } },
    { "IdleWhenOnlyDaemonThreadsAreLeft",
        +[](Scheduler& s) {
            ObjId daemon = s.vm->new_object(s.vm->known_classes.thread);
            // Writes the daemon field straight into the heap object, before a thread is started on
            // it.
            s.vm->heap.fields(daemon).set(s.vm->known_slots.thread_daemon, Value::of_int(1));
            s.start("sleep100", daemon);
            ASSERT_EQ(s.slice().kind, SliceOutcome::Ran);
            // The thread is asleep with a deadline, as in the sleep100 scenario, but being a
            // daemon it does not keep the VM waiting.
            EXPECT_EQ(s.slice().kind, SliceOutcome::Idle);
            // A daemon that becomes runnable still runs.
            s.now += 100ms;
            EXPECT_EQ(s.slice().kind, SliceOutcome::Ran);
            EXPECT_EQ(s.step(), 5);
        } },
    { "SynchronizedRunStartsOnlyOnceItOwnsItsReceiver",
        +[](Scheduler& s) {
            ClassIndex c = test::must_load(*s.vm, "thr/LockedRun");
            ObjId thread = s.vm->new_object(c);
            ThreadIndex owner = s.bystander();
            // The lock held here is the Thread object itself, the receiver that the synchronized
            // run() must own.
            ASSERT_TRUE(s.vm->monitor_enter(owner, thread));
            EXPECT_EQ(s.call(native::thread_start, owner, { Value::of_ref(thread) }).kind, NResult::Kind::Return);
            auto t = native::thread_tid(*s.vm, thread);
            ASSERT_TRUE(t);
            EXPECT_EQ(s.state(*t).kind, ThreadState::BlockedMonitor);
            // The count of 1 is the level the frame will release on exit. Gaining the monitor must
            // supply just that level; a second enter would leave the lock held after run()
            // returns.
            EXPECT_EQ(s.state(*t).count, 1u) << "its frame already stands for the lock";
            // Neither thread can run: the owner has no frames and the new thread is blocked.
            EXPECT_EQ(s.slice().kind, SliceOutcome::WakeAt);
            EXPECT_EQ(s.read_static("thr/LockedRun", "ran", "I").as_int(), 0);
            ASSERT_TRUE(s.vm->monitor_exit(owner, thread));
            EXPECT_EQ(s.slice().kind, SliceOutcome::Ran);
            EXPECT_EQ(s.read_static("thr/LockedRun", "ran", "I").as_int(), 1);
            EXPECT_TRUE(s.vm->monitors.empty()) << "the frame's exit released its one level";
            EXPECT_EQ(s.state(*t).kind, ThreadState::Terminated);
        } },
};

class SchedulerScenarios : public ::testing::TestWithParam<Scenario> {};

TEST_P(SchedulerScenarios, Run)
{
    // Built anew for every scenario, so thread indices, monitors and the clock start from the same
    // state.
    Scheduler s;
    GetParam().run(s);
}

INSTANTIATE_TEST_SUITE_P(Threads, SchedulerScenarios, ::testing::ValuesIn(SCENARIOS),
    [](const auto& info) { return std::string(info.param.name); });

// A thread that is retired half way through a class initialiser must not
// leave the class Running: the thread waiting for it would retry forever.
TEST(RetireDuringInit, TheWaitingThreadSeesAFailedClass)
{
    Scheduler s;
    // Both threads need SlowInit. The first to run starts its initialiser and falls asleep in it,
    // and the second then finds the class busy.
    ThreadIndex a = s.start("use", NULL_OBJ, "thr/InitUser");
    ThreadIndex b = s.start("use", NULL_OBJ, "thr/InitUser");
    ASSERT_EQ(s.slice().kind, SliceOutcome::Ran);
    ASSERT_EQ(s.state(a).kind, ThreadState::Sleeping) << "asleep inside SlowInit's initialiser";
    ClassIndex slow = *s.vm->find_class("thr/SlowInit");
    ASSERT_EQ(s.vm->classes[slow].init.state, ClassInit::Running);
    EXPECT_EQ(s.slice().kind, SliceOutcome::Ran) << "b gives up its slice while the class is busy";
    // Still 0: b has got past neither the use of the class nor its handler.
    EXPECT_EQ(s.read_static("thr/InitUser", "seen", "I").as_int(), 0);

    // The initialiser has partly run and cannot be run again, so the class must end as Failed.
    // That gives b an answer in its next slice.
    s.vm->retire_thread(a);
    EXPECT_EQ(s.vm->classes[slow].init.state, ClassInit::Failed);
    EXPECT_EQ(s.slice().kind, SliceOutcome::Ran);
    EXPECT_EQ(s.read_static("thr/InitUser", "seen", "I").as_int(), 20) << "NoClassDefFoundError";
    EXPECT_EQ(s.state(b).kind, ThreadState::Terminated);
}

// The counterpart to the test above: no initialiser code has run, so nothing is half done and
// another thread may still initialise the class.
TEST(RetireDuringInit, AnInitialiserThatNeverRanLeavesTheClassPending)
{
    Scheduler s;
    ThreadIndex t = s.bystander();
    ClassIndex c = test::must_load(*s.vm, "thr/Locks");
    // Sets up by hand a class claimed by a thread that has no initialiser frame.
    s.vm->classes[c].init = ClassInit { ClassInit::Running, t };
    s.vm->retire_thread(t);
    EXPECT_EQ(s.vm->classes[c].init.state, ClassInit::Pending);
}

// What the natives answer besides the waiting transitions: failures with
// their exact texts, and the state queries.
TEST(ThreadNatives, RefuseBadCallsWithTheirTexts)
{
    Scheduler s;
    ThreadIndex me = s.bystander();
    ObjId lock = s.new_object();
    // A Thread object with no VM thread behind it; join and interrupt must accept it and return.
    ObjId never_started = s.vm->new_object(s.vm->known_classes.thread);
    const Value null = Value::null_ref();
    struct Case {
        const char* name;
        NativeFn fn;
        std::vector<Value> args;
        const char* exception;   // null: returns normally
        const char* message;     // "<none>" for no message
    };
    // me owns no monitor here, so "wait(-1)" also shows the order of the checks: the bad timeout
    // is reported before the missing ownership. "join self" must return at once, as a thread
    // waiting for its own end would stay parked.
    const Case cases[] = {
        { "sleep(-1)", native::thread_sleep, { Value::of_long(-1) }, "java/lang/IllegalArgumentException",
            "timeout value is negative" },
        { "join(-1)", native::thread_join, { Value::of_ref(s.object_of(me)), Value::of_long(-1) },
            "java/lang/IllegalArgumentException", "timeout value is negative" },
        { "join(null)", native::thread_join, { null, Value::of_long(0) }, "java/lang/NullPointerException", "<none>" },
        { "wait(-1)", native::object_wait, { Value::of_ref(lock), Value::of_long(-1) },
            "java/lang/IllegalArgumentException", "timeout value is negative" },
        { "wait unowned", native::object_wait, { Value::of_ref(lock), Value::of_long(0) },
            "java/lang/IllegalMonitorStateException", "<none>" },
        { "wait null", native::object_wait, { null, Value::of_long(0) }, "java/lang/NullPointerException", "<none>" },
        { "notify unowned", native::object_notify, { Value::of_ref(lock) }, "java/lang/IllegalMonitorStateException",
            "<none>" },
        { "notifyAll unowned", native::object_notify_all, { Value::of_ref(lock) },
            "java/lang/IllegalMonitorStateException", "<none>" },
        { "interrupt null", native::thread_interrupt, { null }, "java/lang/NullPointerException", "<none>" },
        { "start null", native::thread_start, { null }, "java/lang/NullPointerException", "<none>" },
        { "state of null", native::thread_state0, { null }, "java/lang/NullPointerException", "<none>" },
        { "join self", native::thread_join, { Value::of_ref(s.object_of(me)), Value::of_long(0) }, nullptr, nullptr },
        { "join never started", native::thread_join, { Value::of_ref(never_started), Value::of_long(5) }, nullptr,
            nullptr },
        { "interrupt never started", native::thread_interrupt, { Value::of_ref(never_started) }, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        NResult r = s.call(c.fn, me, c.args);
        if (!c.exception) {
            EXPECT_EQ(r.kind, NResult::Kind::Return) << c.name;
            // A return alone would not prove that the call did not wait, so the state is checked
            // too. It also leaves me fit for the next case.
            EXPECT_EQ(s.state(me).kind, ThreadState::Runnable) << c.name;
            continue;
        }
        ASSERT_EQ(r.kind, NResult::Kind::Throw) << c.name;
        EXPECT_EQ(test::class_of(*s.vm, r.exception), c.exception) << c.name;
        EXPECT_EQ(test::exception_message(*s.vm, r.exception), c.message) << c.name;
    }

    // wait by the owner with the flag set: no wait, no message, flag cleared.
    ASSERT_TRUE(s.vm->monitor_enter(me, lock));
    // Owning the monitor with a valid timeout passes the checks in the table, which leaves the
    // interrupt flag as the reason to throw.
    s.vm->threads[me].interrupted = true;
    NResult r = s.call(native::object_wait, me, { Value::of_ref(lock), Value::of_long(0) });
    ASSERT_EQ(r.kind, NResult::Kind::Throw);
    EXPECT_EQ(test::class_of(*s.vm, r.exception), "java/lang/InterruptedException");
    EXPECT_EQ(test::exception_message(*s.vm, r.exception), "<none>");
    EXPECT_FALSE(s.vm->threads[me].interrupted);
    EXPECT_EQ(s.vm->monitors[lock].owner, me) << "still the owner";
}

TEST(ThreadNatives, StateCodesAndFlags)
{
    Scheduler s;
    ThreadIndex me = s.bystander();
    ThreadIndex other = s.bystander();
    ObjId lock = s.new_object();
    // Asks through the Thread object, with me as the caller, so the thread queried need not be the
    // one calling.
    auto code = [&](ThreadIndex t) {
        return s.call(native::thread_state0, me, { Value::of_ref(s.object_of(t)) }).value.as_int();
    };
    // What separates 3 from 4 is whether there is a deadline, not the kind of waiting. A deadline
    // equal to s.now still gives 4, because the query reads the state and wakes nobody.
    const std::pair<ThreadState, std::int32_t> states[] = {
        { ThreadState::runnable(), 1 },
        { ThreadState::blocked(lock, 0), 2 },
        { ThreadState::waiting(lock, std::nullopt, 1), 3 },
        { ThreadState::joining(me, std::nullopt), 3 },
        { ThreadState::waiting_host(), 3 },
        { ThreadState::sleeping(s.now + 100ms), 4 },
        { ThreadState::waiting(lock, s.now, 1), 4 },
        { ThreadState::joining(me, s.now), 4 },
    };
    for (const auto& [state, expected] : states) {
        s.vm->threads[other].state = state;
        EXPECT_EQ(code(other), expected) << state.debug();
    }
    // Undoes the last forced state, so that the interrupt below meets a running thread and merely
    // sets its flag.
    s.vm->threads[other].state = ThreadState::runnable();
    // Fetched while the thread still exists; the queries after retire_thread go through this
    // object.
    ObjId other_object = s.object_of(other);
    EXPECT_EQ(s.call(native::thread_active_count, me, {}).value, Value::of_int(2));

    // isInterrupted keeps the flag; interrupted() clears the caller's own.
    Value other_ref = Value::of_ref(other_object);
    EXPECT_EQ(s.call(native::thread_interrupt, me, { other_ref }).kind, NResult::Kind::Return);
    EXPECT_EQ(s.call(native::thread_is_interrupted, me, { other_ref }).value, Value::of_int(1));
    EXPECT_EQ(s.call(native::thread_is_interrupted, me, { other_ref }).value, Value::of_int(1));
    // interrupted() takes no argument and works on its caller, so it is called as other. The first
    // call returns 1 and clears the flag, the second returns 0.
    EXPECT_EQ(s.call(native::thread_interrupted, other, {}).value, Value::of_int(1));
    EXPECT_EQ(s.call(native::thread_interrupted, other, {}).value, Value::of_int(0));
    EXPECT_EQ(s.call(native::thread_current, other, {}).value, other_ref);

    s.vm->retire_thread(other);
    // The object outlives its thread and must still answer, here with the code for a thread that
    // has ended.
    EXPECT_EQ(s.call(native::thread_state0, me, { other_ref }).value, Value::of_int(5)) << "ended and retired";
    EXPECT_EQ(s.call(native::thread_is_alive, me, { other_ref }).value, Value::of_int(0));
    EXPECT_EQ(s.call(native::thread_active_count, me, {}).value, Value::of_int(1));
    NResult live = s.call(native::thread_live_threads, me, {});
    const HeapArray* threads = s.vm->heap.array(live.value.reference());
    // The retired thread must be gone from the array, which leaves me as its one element.
    ASSERT_EQ(threads->length(), 1u);
    EXPECT_EQ(threads->refs()[0], s.object_of(me));
    EXPECT_EQ(test::class_of(*s.vm, live.value.reference()), "[Ljava/lang/Thread;");
}

// Adding INT64_MAX milliseconds to the clock would overflow and could give a deadline in the past.
// The sum is expected to stop at Instant::max() instead.
TEST(ThreadNatives, DeadlinesFarOutNeverCome)
{
    Scheduler s;
    ThreadIndex me = s.bystander();
    EXPECT_EQ(s.call(native::thread_sleep, me, { Value::of_long(INT64_MAX) }).kind, NResult::Kind::Park);
    EXPECT_EQ(s.state(me).until, Instant::max());
    // The first sleep left the thread parked; it is made runnable by hand before it sleeps again.
    s.vm->threads[me].state = ThreadState::runnable();
    EXPECT_EQ(s.call(native::thread_sleep, me, { Value::of_long(1500) }).kind, NResult::Kind::Park);
    EXPECT_EQ(s.state(me).until, s.now + 1500ms);
}

// A method that is not synchronized has no lock, an instance method locks its receiver, the first
// argument, and a static one locks the mirror of its class.
TEST(MethodLock, ByKindOfMethod)
{
    Scheduler s;
    ClassIndex c = test::must_load(*s.vm, "thr/Locks");
    auto method = [&](const char* name) { return s.vm->find_method(c, s.vm->nd(name, "()V")); };
    ObjId receiver = s.vm->new_object(c);
    std::vector<Value> args { Value::of_ref(receiver) };
    EXPECT_EQ(s.vm->method_lock(*method("plain"), args), NULL_OBJ);
    EXPECT_EQ(s.vm->method_lock(*method("locked"), args), receiver);
    // Without arguments there is no receiver to lock, and that must give NULL_OBJ rather than a
    // fault.
    EXPECT_EQ(s.vm->method_lock(*method("locked"), {}), NULL_OBJ);
    EXPECT_EQ(s.vm->method_lock(*method("staticLocked"), {}), s.vm->mirror(c));
    std::vector<Value> wrong { Value::of_int(3) };
    try {
        (void)s.vm->method_lock(*method("locked"), wrong);
        // Reached just when nothing was thrown; without it, a missing fault would let the test
        // pass.
        ADD_FAILURE() << "an Int receiver must fault";
    } catch (const InternalFault& fault) {
        EXPECT_STREQ(fault.what(), "expected reference, got Int(3)");
    }
}

TEST(DebugThreads, StateLineThenAtMostFourFramesTopFirst)
{
    Scheduler s;
    ThreadIndex t = s.start("sleeper");
    ASSERT_EQ(s.slice().kind, SliceOutcome::Ran);
    std::string text = s.vm->debug_threads();
    // Only the start is compared, because the text of the deadline depends on how an instant is
    // printed.
    EXPECT_TRUE(text.starts_with("#0 Sleeping { until: ")) << text;
    EXPECT_NE(text.find("\n    thr.Sched.sleeper(Sched.java:"), std::string::npos) << text;

    // Six frames at pcs 0..5: only the top four, top first.
    RtMethod* m = s.vm->find_method(s.sched, s.vm->nd("sleepZero", "()V"));
    // Replaces the sleeper's real stack with six frames that differ only in pc, so each line of
    // the dump can be traced to its frame.
    std::vector<Frame>& frames = s.vm->threads[t].frames;
    frames.clear();
    for (std::uint64_t pc = 0; pc < 6; ++pc) {
        frames.push_back(Frame::make(*m, {}));
        frames.back().pc = pc;
    }
    s.vm->threads[t].state = ThreadState::runnable();
    std::istringstream lines(s.vm->debug_threads());
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
        got.push_back(line);
    // One state line and four frames; the two deepest frames must be left out.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], "#0 Runnable");
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(got[k + 1].starts_with("    thr.Sched.sleepZero(Sched.java:")) << got[k + 1];
        // The top frame was pushed last and has pc 5, so k = 0 expects 5 and k = 3 expects 2. The
        // frames with pcs 1 and 0 do not appear.
        EXPECT_TRUE(got[k + 1].ends_with(" pc=" + std::to_string(5 - k))) << got[k + 1];
    }
}

} // namespace
} // namespace zrv
