// The machine around the bytecode loop: the slice budget, timeouts, the
// machine's own exception texts, the frame limit, threads meeting at monitors
// and class initialisers, internal faults, and bytecode shapes javac never
// emits (assembled by ClassBuilder).
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/wait.h>

#include "harness.h"
#include "common/fault.h"
#include "common/sanitizer.h"
#include "tests/java/runner/openjdk.h"
#include "tests/support/class_builder.h"
#include "vm/env_switches.h"
#include "vm/interp.h"

namespace zrv::test {
namespace {

using B = ClassBuilder;

// The first line of the console.
std::string first_line(const std::string& text)
{
    // Without a newline, find gives npos and the whole text is returned.
    return text.substr(0, text.find('\n'));
}

// Loads the class on demand, so a test can fetch a method before any program has started. A
// reference cannot stand for "not found", so both failures are thrown.
RtMethod& static_method(Vm& vm, const std::string& cls, const std::string& name, const std::string& desc)
{
    auto c = vm.load_class(cls);
    if (!c)
        throw std::runtime_error(c.error().debug());
    RtMethod* m = vm.find_method(*c, vm.nd(name, desc));
    if (!m)
        throw std::runtime_error("no method " + name);
    return *m;
}

// Starts a static method on a thread of its own, as Thread.start would.
ThreadIndex start_thread(Vm& vm, const std::string& name, RtMethod& method, std::vector<Value> args)
{
    // The thread has no Java Thread object, so its name comes from the argument. The pushed frame
    // is the one it starts in, and args must follow the order of the method's descriptor.
    ThreadIndex t = vm.spawn_thread(NULL_OBJ, name);
    vm.threads[t].frames.push_back(Frame::make(method, args));
    return t;
}

// Reads the field from the machine's tables without running Java code. The search begins at the
// named class, but the value sits in the statics of whichever class declares the field. Neither
// lookup is checked, so the class must be loaded and the field must exist.
Value static_value(Vm& vm, const std::string& cls, const std::string& name, const std::string& desc)
{
    ClassIndex c = *vm.find_class(cls);
    auto pos = vm.find_field(c, vm.nd(name, desc));
    const RtClass& owner = vm.classes[pos->owner];
    return owner.statics[owner.fields[pos->position].slot];
}

// ------------------------------------------------------------ slices

TEST(Slices, InfiniteLoopCostsExactlyTheBudgetPerSlice)
{
    // The instruction count is a running total over the slices: 4000, 8000 and 12000. An exact
    // match shows that a slice neither stops early nor runs one instruction too many in a loop
    // made of a single instruction.
    auto vm = program_vm();
    ASSERT_TRUE(vm->start_main("Spin", {}));
    for (int slice = 1; slice <= 3; ++slice) {
        EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
        EXPECT_EQ(vm->executed_instructions, 4000u * slice);
        ASSERT_EQ(vm->threads[0].frames.size(), 1u);
        // `for (;;) {}` is a goto to itself: the pc stays on it.
        EXPECT_EQ(vm->threads[0].frames[0].pc, 0u);
    }
}

// Tiny's main is a lone return. The slice that runs it still answers Ran, although the thread ends
// within it; Idle comes only from the next slice, which finds nothing left to do. A caller that
// loops until Idle therefore needs that extra slice.
TEST(Slices, FinishedThreadCountsItsLastReturn)
{
    auto vm = program_vm();
    ASSERT_TRUE(vm->start_main("Tiny", {}));
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    EXPECT_EQ(vm->executed_instructions, 1u);
    EXPECT_EQ(vm->threads[0].state.kind, ThreadState::Terminated);
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Idle);
}

// Spin cannot end by itself, so only the time limit stops the run. The check on the instruction
// count rules out a timeout reported before the program had run at all.
TEST(Slices, RunToCompletionTimesOutOnEndlessProgram)
{
    auto vm = program_vm();
    ASSERT_TRUE(vm->start_main("Spin", {}));
    auto done = vm->run_to_completion(std::chrono::milliseconds(50));
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().kind, VmError::Timeout);
    EXPECT_EQ(done.error().text(), "timeout");
    EXPECT_GT(vm->executed_instructions, 0u);
}

// A machine with a thread about to run `code` as T.spin(0), with room for
// two stack entries and one local.
std::unique_ptr<Vm> start_spin(std::vector<std::uint8_t> code)
{
    B cls("T");
    cls.method(B::PUBLIC | B::STATIC, "spin", "(I)V", std::move(code), 2, 1);
    auto vm = program_vm();
    // T joins the class path of a machine that already exists. This must come before
    // static_method, which loads the class at once.
    vm->class_path.add_files({ { "T.class", cls.bytes() } });
    start_thread(*vm, "spin", static_method(*vm, "T", "spin", "(I)V"), { Value::of_int(0) });
    return vm;
}

TEST(Slices, SliceEndsOnItsLastInstructionInsideALoopBody)
{
    // 0 iinc 0 1; 3 iload_0; 4 iflt 12; 7 iload_0; 8 pop; 9 goto 0;
    // 12 return: six instructions a turn, the goto inside a run, and
    // 4000 = 666 * 6 + 4.
    auto vm = start_spin({ op_iinc, 0, 1, op_iload_0, op_iflt, 0, 8, op_iload_0, op_pop, op_goto, 0xff, 0xf7, op_return });
    // 666 whole turns leave local 0 at 666. The four instructions left over are the iinc, which
    // makes it 667, the first load, the iflt and the second load, whose value is still on the
    // stack when the slice ends.
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    EXPECT_EQ(vm->executed_instructions, 4000u);
    const Frame& f = vm->threads[0].frames.at(0);
    EXPECT_EQ(f.pc, 8u) << "the next instruction not run is the pop";
    EXPECT_EQ(f.sp, 1u);
    EXPECT_EQ(f.locals()[0], Value::of_int(667));
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    EXPECT_EQ(vm->executed_instructions, 8000u);
    // The second slice first finishes the open turn with the pop and the goto. 3998 instructions
    // remain, which is 666 * 6 + 2: the iinc and the first load of a new turn run, and the iflt is
    // next.
    EXPECT_EQ(vm->threads[0].frames.at(0).pc, 4u) << "the iflt";
}

TEST(Slices, ASliceEndingInsideAPairRunsItsFirstInstructionAlone)
{
    // 0 iinc 0 1; 3 nop; 4 iload 0; 6 iload 0; 8 pop2; 9 nop; 10 goto 0:
    // seven instructions a turn, the two loads run as one pair inside a
    // charged run, and 4000 = 571 * 7 + 3 ends the slice between them.
    auto vm = start_spin({ op_iinc, 0, 1, op_nop, op_iload, 0, op_iload, 0, op_pop2, op_nop, op_goto, 0xff, 0xf6 });
    // The three instructions left after 571 turns are the iinc, the nop and the first load. The
    // pair must therefore be split: running both loads would overdraw the budget by one, and
    // running neither would leave one unused.
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    const Frame& f = vm->threads[0].frames.at(0);
    EXPECT_EQ(f.pc, 6u) << "the second load";
    EXPECT_EQ(f.sp, 1u);
    EXPECT_EQ(f.locals()[0], Value::of_int(572));
    // The next slice starts inside the pair's run: 4 + 570 * 7 + 6.
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    EXPECT_EQ(vm->executed_instructions, 8000u);
    EXPECT_EQ(vm->threads[0].frames.at(0).pc, 10u) << "the goto";
    EXPECT_EQ(vm->threads[0].frames.at(0).sp, 0u);
    // The first slice left the local at 572. The 570 whole turns of the second add 570, and the
    // turn it has begun adds one more: 1143.
    EXPECT_EQ(vm->threads[0].frames.at(0).locals()[0], Value::of_int(1143));
}

// ------------------------------------------------------------ texts

TEST(Texts, MachineExceptionsCarryTheirOwnMessages)
{
    ProgramRun run = run_program("Texts");
    EXPECT_FALSE(run.error);
    const std::string lines[] = {
        "store 10: java.lang.ArrayIndexOutOfBoundsException: 10",
        "load -1: java.lang.ArrayIndexOutOfBoundsException: -1",
        "new -3: java.lang.NegativeArraySizeException: -3",
        "anew -5: java.lang.NegativeArraySizeException: -5",
        "aastore: java.lang.ArrayStoreException: java.lang.Integer",
        "checkcast: java.lang.ClassCastException: java.lang.Object cannot be cast to java.lang.String",
        "checkcast array: java.lang.ClassCastException: [I cannot be cast to java.lang.Integer",
        "idiv: java.lang.ArithmeticException: / by zero",
        "getfield: java.lang.NullPointerException",
        "putfield: java.lang.NullPointerException",
        "arraylength: java.lang.NullPointerException",
        "iaload: java.lang.NullPointerException",
        "monitorenter: java.lang.NullPointerException",
        "invokevirtual: java.lang.NullPointerException",
        "athrow: java.lang.NullPointerException",
    };
    // Each search starts where the last match ended, so the lines must come in this order, though
    // others may stand between them. The newline is part of the search text, so an exception that
    // should have no message fails the test if it carries one.
    std::size_t at = 0;
    for (const std::string& line : lines) {
        std::size_t found = run.console.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing: " << line << "\nin:\n" << run.console;
        at = found + line.size();
    }
    // A non-Error leaving an initialiser: its whole description becomes the
    // message; later uses name the class.
    EXPECT_NE(run.console.find("init: java.lang.ExceptionInInitializerError: java.lang.RuntimeException: x\n"
                               "\tat Texts$Failing.boom(Texts.java:"),
        std::string::npos)
        << run.console;
    EXPECT_NE(run.console.find("init again: java.lang.NoClassDefFoundError: Texts$Failing\n"), std::string::npos);
}

TEST(Texts, UncaughtExceptionLineAndStartFailure)
{
    ProgramRun run = run_program("Uncaught");
    ASSERT_TRUE(run.error);
    EXPECT_EQ(run.error->kind, VmError::Uncaught);
    EXPECT_EQ(first_line(run.error->text()), "uncaught exception: java.lang.IllegalStateException: gave up");
    // "before" and its newline take up seven characters, so a search from position 7 finds the end
    // of the second line. The stack trace behind it is left out of the comparison.
    EXPECT_EQ(run.console.substr(0, run.console.find('\n', 7) + 1),
        "before\nException in thread \"main\" java.lang.IllegalStateException: gave up\n");
}

// Only a failure of the main thread makes run_to_completion answer an error. Here two other
// threads die of uncaught exceptions: both are reported on the console, yet the run succeeds and
// main_failure stays empty.
TEST(Texts, UncaughtInAnotherThreadLeavesStartFailureAlone)
{
    auto vm = program_vm();
    start_thread(*vm, "worker", static_method(*vm, "Workers", "fail", "()V"), {});
    // Unlike "worker", this thread has a Thread object, one that was given no name. Its report
    // says "" and not "ignored", so the object's name counts where there is an object, and the
    // name given to spawn_thread only where there is none.
    ObjId nameless = vm->new_object(vm->known_classes.thread);
    ThreadIndex t = vm->spawn_thread(nameless, "ignored");
    vm->threads[t].frames.push_back(Frame::make(static_method(*vm, "Workers", "fail", "()V"), {}));
    EXPECT_TRUE(vm->run_to_completion(std::chrono::seconds(10)));
    const std::string console = vm->take_console();
    EXPECT_EQ(console.find("Exception in thread \"worker\" java.lang.IllegalStateException: worker failed\n"
                           "\tat Workers.fail(Workers.java:"),
        0u)
        << console;
    EXPECT_NE(console.find("Exception in thread \"\" java.lang.IllegalStateException: worker failed\n"), std::string::npos);
    EXPECT_FALSE(vm->main_failure);
}

// ------------------------------------------------------------ frames

TEST(Frames, StackOverflowAtFifteenHundredFramesLeavesFramesBelow)
{
    // The second line of output matters as much as the first: reaching the same depth again shows
    // that unwinding to main's handler gave back all the frames of the first descent.
    ProgramRun run = run_program("Depth");
    EXPECT_FALSE(run.error);
    // main is the first frame, so 1499 levels of down() fit; the 1500th
    // frame's call is refused, and main's handler runs and calls again.
    EXPECT_EQ(run.console, "levels=1499\nlevels again=1499\n");
}

// ------------------------------------------------------------ threads

TEST(Threads, SynchronizedSectionExcludesOtherThreadAcrossSlices)
{
    // Both threads run the same method and differ only in the number they leave in log. If the
    // second got into the section while the first was still inside, the digits would mix, as in
    // 1212.
    auto vm = program_vm();
    RtMethod& exclusive = static_method(*vm, "Workers", "worker", "(I)V");
    start_thread(*vm, "one", exclusive, { Value::of_int(1) });
    start_thread(*vm, "two", exclusive, { Value::of_int(2) });
    ASSERT_TRUE(vm->run_to_completion(std::chrono::seconds(10)));
    // Each thread's entry and exit markers are adjacent: the second waited
    // for the monitor although the first needed several slices.
    EXPECT_EQ(static_value(*vm, "Workers", "log", "I").as_int(), 1122);
    EXPECT_EQ(static_value(*vm, "Workers", "spins", "I").as_int(), 10000);
    // Guards the test itself. More than three slices' worth of instructions means the threads
    // could not have stayed apart merely because each section fitted into one slice.
    EXPECT_GT(vm->executed_instructions, 3u * 4000u);
}

// Both threads need the static state of Workers$Slow while its initialiser is still running. One
// run of the initialiser and the final value 9000 show that the second thread neither started it
// again nor cut it short; log then holds one digit from each thread.
TEST(Threads, InitializerRunningElsewhereMakesOthersWait)
{
    auto vm = program_vm();
    RtMethod& read = static_method(*vm, "Workers", "readSlow", "(I)I");
    start_thread(*vm, "one", read, { Value::of_int(1) });
    start_thread(*vm, "two", read, { Value::of_int(2) });
    ASSERT_TRUE(vm->run_to_completion(std::chrono::seconds(10)));
    EXPECT_EQ(static_value(*vm, "Workers$Slow", "runs", "I").as_int(), 1);
    EXPECT_EQ(static_value(*vm, "Workers$Slow", "value", "I").as_int(), 9000);
    EXPECT_EQ(static_value(*vm, "Workers", "log", "I").as_int(), 12);
}

// ------------------------------------------------------------ internal faults

TEST(Faults, DanglingReferenceEndsThatMachineOnly)
{
    {
        // An InternalFault is a C++ exception that leaves run_to_completion altogether. It is
        // neither a Java exception that bytecode could catch nor a VmError in the result, which is
        // why the test needs a try block.
        B cls("T");
        cls.field(B::PUBLIC | B::STATIC, "ref", "[I");
        std::uint16_t ref = cls.field_ref("T", "ref", "[I");
        cls.method(B::PUBLIC | B::STATIC, "main", "([Ljava/lang/String;)V",
            { op_getstatic, B::hi(ref), B::lo(ref), op_arraylength, op_pop, op_return });
        auto vm = program_vm();
        vm->class_path.add_files({ { "T.class", cls.bytes() } });
        // Starting main loads T and gives its static field a slot, but runs no instruction yet.
        // The bad reference can therefore be planted between start_main and the run.
        ASSERT_TRUE(vm->start_main("T", {}));
        // A reference to a slot the heap never had, where main reads it.
        RtClass& t = vm->classes[*vm->find_class("T")];
        t.statics[t.fields[0].slot] = Value::of_ref(ObjId { 999999 });
        try {
            (void)vm->run_to_completion(std::chrono::seconds(5));
            ADD_FAILURE() << "no fault";
        } catch (const InternalFault& fault) {
            EXPECT_NE(std::string(fault.what()).find("999999"), std::string::npos) << fault.what();
        }
    }
    // The process and other machines carry on.
    ProgramRun after = run_program("Arith");
    EXPECT_FALSE(after.error);
    EXPECT_EQ(after.console, openjdk_console(ZRV_BINARY_DIR "/tests/java/vm/classes-jdk", "Arith"));
}

// A reference whose object the collector has freed, and the first one past
// every slot the heap has made (whose table entry is there but unused), met
// by each instruction that reads through it: the array forms, and a field
// instruction both at its first run and once its site has been quickened
// with a live object. The fast paths leave both to the checked lookup, the
// freed one through the Free block, the other through their range check.
TEST(Faults, FreedOrNeverMadeObjectIsAFaultForEveryInstructionThatReadsThroughIt)
{
    // The use of the reference on the stack; X stands for the field
    // T.x.
    constexpr std::uint8_t X = 0xEE;
    // One way of reading through a bad reference. The code in use begins with that reference on
    // the stack and must leave the stack empty, because a plain return follows it. With
    // quickened_first the same code runs once on a live object before it meets the bad one.
    struct FreedCase {
        const char* name;
        std::vector<std::uint8_t> use;
        bool quickened_first;
    };
    const std::vector<FreedCase> cases {
        { "arraylength", { op_arraylength, op_pop }, false },
        { "iaload", { op_iconst_0, op_iaload, op_pop }, false },
        { "baload", { op_iconst_0, op_baload, op_pop }, false },
        { "iastore", { op_iconst_0, op_iconst_1, op_iastore }, false },
        { "aastore", { op_iconst_0, op_aconst_null, op_aastore }, false },
        // The pairs of an index or value in a local and the array
        // instruction taking it: a reference past every slot used to reach
        // the plain instructions' slow path from the pair, which read its
        // operands one entry too deep.
        { "index load pair", { op_iconst_0, op_istore, 1, op_iload, 1, op_iaload, op_pop }, false },
        { "one-byte index load pair", { op_iconst_0, op_istore_1, op_iload_1, op_baload, op_pop }, false },
        { "value store pair", { op_iconst_0, op_istore, 1, op_iconst_0, op_iload, 1, op_iastore }, false },
        { "float value store pair", { op_fconst_1, op_fstore, 1, op_iconst_0, op_fload, 1, op_fastore }, false },
        { "getfield", { op_getfield, X, X, op_pop }, false },
        { "putfield", { op_iconst_1, op_putfield, X, X }, false },
        { "quickened getfield", { op_getfield, X, X, op_pop }, true },
        { "quickened putfield", { op_iconst_1, op_putfield, X, X }, true },
    };
    // The outer loop chooses the kind of bad reference: a slot that was freed, or the first index
    // past all slots. The two are caught by different checks, so each case runs with both.
    for (const bool freed_slot : { true, false }) {
        for (const FreedCase& c : cases) {
            B cls("T");
            cls.field(B::PUBLIC | B::STATIC, "ref", "Ljava/lang/Object;");
            cls.field(B::PUBLIC | B::STATIC, "live", "Ljava/lang/Object;");
            cls.field(B::PUBLIC, "x", "I");
            const std::uint16_t ref = cls.field_ref("T", "ref", "Ljava/lang/Object;");
            const std::uint16_t live = cls.field_ref("T", "live", "Ljava/lang/Object;");
            const std::uint16_t x = cls.field_ref("T", "x", "I");
            const std::uint16_t use = cls.method_ref("T", "use", "(Ljava/lang/Object;)V");
            std::vector<std::uint8_t> body { op_aload_0 };
            // A field index is written as X twice. The first X becomes the high byte of the index
            // and the second, seen by the X before it, the low byte. The test looks back into the
            // template and not into body, where the first X has already been replaced. No template
            // may start with X.
            for (std::size_t i = 0; i < c.use.size(); ++i)
                body.push_back(c.use[i] != X ? c.use[i] : c.use[i - 1] == X ? B::lo(x) : B::hi(x));
            body.push_back(op_return);
            cls.method(B::PUBLIC | B::STATIC, "use", "(Ljava/lang/Object;)V", body);
            std::vector<std::uint8_t> main;
            // Both calls go through the one method use, so its field instruction is a single site.
            // The first call, with the live object, quickens that site; the second then meets the
            // bad reference in the quickened form.
            if (c.quickened_first)
                main = { op_getstatic, B::hi(live), B::lo(live), op_invokestatic, B::hi(use), B::lo(use) };
            main.insert(main.end(), { op_getstatic, B::hi(ref), B::lo(ref), op_invokestatic, B::hi(use), B::lo(use), op_return });
            cls.method(B::PUBLIC | B::STATIC, "main", "([Ljava/lang/String;)V", main);
            auto vm = program_vm();
            vm->class_path.add_files({ { "T.class", cls.bytes() } });
            ASSERT_TRUE(vm->start_main("T", {}));
            const ClassIndex t = *vm->find_class("T");
            // The values given are those of T's instance fields, here only x. The live object is
            // made before the array is freed, since a later allocation could take the freed slot
            // again.
            const ObjId instance = vm->heap.alloc_instance(t, vm->heap.layout_of(std::vector { Value::of_int(0) }));
            const ObjId freed = vm->heap.alloc_array(*vm->load_class("[I"), ArrayKind::Int, 4);
            // The slot is released by hand, with no collection, while the old reference is kept.
            // This gives the state a missed root would leave behind.
            vm->heap.release_slot(objid_index(freed));
            // Slots are counted from zero, so the count is the first index beyond them. It has to
            // be read after the allocations above: one more object could turn this index into a
            // real slot.
            const ObjId never = objid_from_index(vm->heap.slot_count());
            RtClass& owner = vm->classes[t];
            // Fields keep the order in which the builder declared them, so position 0 is ref and
            // position 1 is live.
            owner.statics[owner.fields[0].slot] = Value::of_ref(freed_slot ? freed : never);
            owner.statics[owner.fields[1].slot] = Value::of_ref(instance);
            try {
                (void)vm->run_to_completion(std::chrono::seconds(5));
                ADD_FAILURE() << c.name << ": no fault";
            } catch (const InternalFault& fault) {
                // The text tells which check caught the reference. The quickened cases expect the
                // same two texts as the plain ones, so a fast path may not answer in a way of its
                // own.
                EXPECT_EQ(fault.what(), freed_slot ? "dangling object reference" : "object reference out of range: " + debug(never))
                    << c.name;
            }
        }
    }
}

// The label is null, which text_of accepts, so the call gets as far as reading args[1] as an int.
// The fault names both the expected kind and the value found.
TEST(Faults, WrongValueKindForANativeIsAFault)
{
    B cls("BadCall");
    std::uint16_t line = cls.method_ref("Out", "line", "(Ljava/lang/String;I)V");
    // Passes a long where Out.line(String, int) reads an int.
    cls.method(B::PUBLIC | B::STATIC, "main", "([Ljava/lang/String;)V",
        { op_aconst_null, op_lconst_1, op_invokestatic, B::hi(line), B::lo(line), op_return });
    auto vm = program_vm();
    vm->class_path.add_files({ { "BadCall.class", cls.bytes() } });
    ASSERT_TRUE(vm->start_main("BadCall", {}));
    try {
        (void)vm->run_to_completion(std::chrono::seconds(5));
        ADD_FAILURE() << "no fault";
    } catch (const InternalFault& fault) {
        EXPECT_EQ(std::string(fault.what()), "expected int, got Long(1)");
    }
}

// ------------------------------------------------------------ assembled bytecode

// Runs T.main, built from `code`, and answers the console plus the value main
// left in the static field `result` of type `result_desc`.
struct Assembled {
    std::string console;
    Value result;
    std::uint64_t executed = 0; // instructions the machine ran
};

// Adds the field result and the method main to cls, so a caller must not define either, though it
// may refer to T.result before they exist. Extra classes in others are given by name, without the
// .class ending.
Assembled run_main(B& cls, const std::vector<std::uint8_t>& code, const std::string& result_desc = "I",
    std::uint16_t max_stack = 8, std::uint16_t max_locals = 8, std::vector<B::Handler> handlers = {},
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> others = {})
{
    cls.field(B::PUBLIC | B::STATIC, "result", result_desc);
    cls.method(B::PUBLIC | B::STATIC, "main", "([Ljava/lang/String;)V", code, max_stack, max_locals, std::move(handlers));
    auto vm = program_vm();
    std::map<std::string, std::vector<std::uint8_t>> files { { "T.class", cls.bytes() } };
    for (auto& [name, bytes] : others)
        files.emplace(name + ".class", bytes);
    vm->class_path.add_files(files);
    auto started = vm->start_main("T", {});
    // A class that cannot be started is a mistake in the test and is thrown. The outcome of the
    // run itself is dropped below, because many callers expect an uncaught exception and look for
    // it on the console.
    if (!started)
        throw std::runtime_error(started.error().text());
    (void)vm->run_to_completion(std::chrono::seconds(5));
    Assembled a;
    a.console = vm->take_console();
    // If main ends before storing anything, this reads the field's default, zero for the number
    // types. Tests use that zero as proof that some code did not run.
    a.result = static_value(*vm, "T", "result", result_desc);
    a.executed = vm->executed_instructions;
    return a;
}

// Stores `count` int entries from the top of the stack as decimal digits
// (deepest first) into T.result; ends main.
std::vector<std::uint8_t> store_digits(B& cls, int count)
{
    // The top entry goes into the highest local, so the deepest ends up in local 0. The sum is
    // then built as sum * 10 + local: entries 1 and 2, with 2 on top, give 0 * 10 + 1 = 1 and then
    // 1 * 10 + 2 = 12. An entry must be one digit, and main needs count locals.
    std::uint16_t result = cls.field_ref("T", "result", "I");
    std::vector<std::uint8_t> code;
    for (int k = count - 1; k >= 0; --k)
        code.insert(code.end(), { op_istore, std::uint8_t(k) });
    code.push_back(op_iconst_0);
    for (int k = 0; k < count; ++k)
        code.insert(code.end(), { op_bipush, 10, op_imul, op_iload, std::uint8_t(k), op_iadd });
    code.insert(code.end(), { op_putstatic, B::hi(result), B::lo(result), op_return });
    return code;
}

TEST(Slices, InstructionsAfterOneThatLeavesTheLoopAreNotCounted)
{
    // Straight-line code after the instruction that leaves the loop (a
    // throw caught below, or a class initialiser to run first): the nops
    // after a caught throw never run, those after the initialiser do, once.
    auto count = [](bool initialiser, int nops) {
        // Builds one of the two shapes with the given number of nops, checks its result and
        // answers how many instructions ran. Comparing two such counts cancels what the rest of
        // the program costs.
        B cls("T");
        std::uint16_t result = cls.field_ref("T", "result", "I");
        std::vector<std::uint8_t> code;
        std::vector<B::Handler> handlers;
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> others;
        if (initialiser) {
            B other("Other");
            other.field(B::PUBLIC | B::STATIC, "x", "I");
            std::uint16_t x = other.field_ref("Other", "x", "I");
            // The initialiser sets Other.x to 3, and main adds that to the 1 already on its stack.
            // The expected 4 shows that the stack survived the detour into the initialiser.
            other.method(B::STATIC, "<clinit>", "()V", { op_iconst_3, op_putstatic, B::hi(x), B::lo(x), op_return });
            others.emplace_back("Other", other.bytes());
            std::uint16_t ox = cls.field_ref("Other", "x", "I");
            code = { op_iconst_1, op_getstatic, B::hi(ox), B::lo(ox), op_iadd };
        } else {
            code = { op_iconst_1, op_iconst_0, op_idiv };
            // The handler covers the bytes from 1 up to but not including 3, so the idiv at 2 lies
            // inside. It starts after the three leading bytes, the nops, the three bytes of
            // putstatic and the return: at 7 without nops, at 47 with 40. It drops the exception
            // and returns, which leaves result at 0.
            handlers.push_back({ 1, 3, std::uint16_t(3 + nops + 4), 0 });
        }
        code.insert(code.end(), std::size_t(nops), op_nop);
        code.insert(code.end(), { op_putstatic, B::hi(result), B::lo(result), op_return });
        if (!initialiser)
            code.insert(code.end(), { op_pop, op_return });
        Assembled a = run_main(cls, code, "I", 4, 4, handlers, others);
        EXPECT_EQ(a.result.as_int(), initialiser ? 4 : 0) << a.console;
        return a.executed;
    };
    // The nops lie in the same straight run as the throwing idiv. If the loop charges a run before
    // executing it, it must give back the part it did not reach, or the two counts would differ by
    // 40.
    EXPECT_EQ(count(false, 40), count(false, 0));
    // Here the nops do run, after the initialiser has returned. A difference of 0 would mean they
    // were not charged on the way back, and one of 80 that they were charged twice.
    EXPECT_EQ(count(true, 40), count(true, 0) + 40);
}

// The entries left by code must all be ints, since store_digits takes them off with istore.
// expected lists them as digits from the deepest to the top.
struct StackCase {
    const char* name;
    std::vector<std::uint8_t> code; // leaves int entries on the stack
    int entries;
    int expected;
};

// One opcode has several forms, depending on whether a long or two ints lie on top. In "dup2_x1
// long over int" the stack 2, 1L becomes 1L, 2, 1L. The code parks the upper long in local 3 and
// the int in local 2, turns the lowest long into an int and loads the two back, which gives the
// digits 121.
TEST(Bytecode, StackShufflesChooseTheirFormByCategory)
{
    // l2i of a long on the stack keeps cases in int digits: lconst_1 l2i = 1.
    const StackCase cases[] = {
        { "dup", { op_iconst_1, op_dup }, 2, 11 },
        { "dup_x1", { op_iconst_1, op_iconst_2, op_dup_x1 }, 3, 212 },
        { "dup_x2 all category 1", { op_iconst_1, op_iconst_2, op_iconst_3, op_dup_x2 }, 4, 3123 },
        // B is a long: B A -> A B A
        { "dup_x2 long under", { op_lconst_1, op_iconst_2, op_dup_x2, op_istore_3, op_l2i, op_iload_3 }, 3, 212 },
        { "dup2 two ints", { op_iconst_1, op_iconst_2, op_dup2 }, 4, 1212 },
        { "dup2 long", { op_lconst_1, op_dup2, op_ladd, op_l2i }, 1, 2 },
        { "dup2_x1 ints", { op_iconst_1, op_iconst_2, op_iconst_3, op_dup2_x1 }, 5, 23123 },
        // An int under a long: Long, Int, Long.
        { "dup2_x1 long over int", { op_iconst_2, op_lconst_1, op_dup2_x1, op_l2i, op_istore_3, op_istore_2, op_l2i,
                                       op_iload_2, op_iload_3 },
            3, 121 },
        { "dup2_x2 all category 1", { op_iconst_1, op_iconst_2, op_iconst_3, op_iconst_4, op_dup2_x2 }, 6, 341234 },
        { "dup2_x2 long over long", { op_lconst_0, op_lconst_1, op_dup2_x2, op_l2i, op_istore_3, op_l2i, op_istore_2,
                                        op_l2i, op_iload_2, op_iload_3 },
            3, 101 },
        { "dup2_x2 long over ints", { op_iconst_2, op_iconst_3, op_lconst_1, op_dup2_x2, op_l2i, op_istore_3,
                                        op_istore_2, op_istore_1, op_l2i, op_iload_1, op_iload_2, op_iload_3 },
            4, 1231 },
        { "dup2_x2 ints over long", { op_lconst_1, op_iconst_2, op_iconst_3, op_dup2_x2, op_istore_3, op_istore_2,
                                        op_l2i, op_iload_2, op_iload_3 },
            5, 23123 },
        { "pop2 long", { op_iconst_1, op_lconst_0, op_pop2 }, 1, 1 },
        { "pop2 ints", { op_iconst_1, op_iconst_2, op_iconst_3, op_pop2 }, 1, 1 },
        { "swap", { op_iconst_1, op_iconst_2, op_swap }, 2, 21 },
    };
    for (const StackCase& c : cases) {
        B cls("T");
        std::vector<std::uint8_t> code = c.code;
        std::vector<std::uint8_t> tail = store_digits(cls, c.entries);
        // The digits use locals 0..entries-1; cases that park values use 2
        // and 3 before, which the digit store then overwrites in order.
        code.insert(code.end(), tail.begin(), tail.end());
        // The shuffle and the digit store form one method, so the limits must suit both. The
        // longest case keeps six entries, which take locals 0 to 5.
        Assembled a = run_main(cls, code, "I", 16, 8);
        EXPECT_EQ(a.result.as_int(), c.expected) << c.name << "\n" << a.console;
    }
}

// Each visit to the subroutine adds 10 to local 0: 1 + 10 + 10 = 21. The two jsr instructions must
// push different return addresses, 5 and 8; coming back to the wrong one would skip a visit or
// repeat it.
TEST(Bytecode, JsrPushesReturnAddressAndRetComesBack)
{
    B cls("T");
    std::uint16_t result = cls.field_ref("T", "result", "I");
    // 0 iconst_1; 1 istore_0; 2 jsr 11; 5 jsr 11; 8 goto 17;
    // 11 astore_1; 12 iinc 0 10; 15 ret 1; 17 iload_0 ...
    std::vector<std::uint8_t> code { op_iconst_1, op_istore_0, op_jsr, 0, 9, op_jsr, 0, 6, op_goto, 0, 9,
        op_astore_1, op_iinc, 0, 10, op_ret, 1, op_iload_0, op_putstatic, B::hi(result), B::lo(result), op_return };
    Assembled a = run_main(cls, code);
    EXPECT_EQ(a.result.as_int(), 21) << a.console;
}

// Local 300 is written as the bytes 1 and 44, since 1 * 256 + 44 = 300. It does not fit a one-byte
// operand, so both the store of the return address and the ret need the wide prefix.
TEST(Bytecode, RetWithWideIndex)
{
    B cls("T");
    std::uint16_t result = cls.field_ref("T", "result", "I");
    // 0 jsr +6 (6); 3 goto +10 (13); 6 wide astore 300; 10 wide ret 300; 13 ...
    std::vector<std::uint8_t> code { op_jsr, 0, 6, op_goto, 0, 10, op_wide, op_astore, 1, 44, op_wide, op_ret, 1, 44,
        op_bipush, 77, op_putstatic, B::hi(result), B::lo(result), op_return };
    code[4] = 0;
    code[5] = 11; // goto 3 + 11 = 14
    // The frame needs more than 300 locals for that index to be valid, hence the 310.
    Assembled a = run_main(cls, code, "I", 4, 310);
    EXPECT_EQ(a.result.as_int(), 77) << a.console;
}

TEST(Bytecode, TableswitchPaddingFollowsItsOffset)
{
    // The bipush puts the switch at offset nops + 2. Counted from the start of the method, the
    // table then needs 1, 0, 3 and 2 padding bytes in turn, so all four possible paddings are met.
    // Keys -1 and 3 lie just outside the range 0 to 2 and must take the default.
    for (int nops = 0; nops < 4; ++nops) {
        for (int key = -1; key <= 3; ++key) {
            B cls("T");
            std::uint16_t result = cls.field_ref("T", "result", "I");
            std::vector<std::uint8_t> code(std::size_t(nops), op_nop);
            code.insert(code.end(), { op_bipush, std::uint8_t(std::int8_t(key)) });
            const std::size_t at = code.size();
            code.push_back(op_tableswitch);
            while (code.size() % 4 != 0)
                code.push_back(0);
            // default, low 0, high 2, then three targets; each target is
            // "bipush n; goto end".
            const std::size_t table = code.size();
            // Six 32-bit words are set aside now and filled in later, because the offsets of the
            // targets are not known until the code behind the table has been laid out.
            code.resize(table + 24, 0);
            // Class files hold these words with the high byte first, whatever the byte order of
            // the host.
            auto put = [&](std::size_t pos, std::int32_t v) {
                code[pos] = std::uint8_t(v >> 24);
                code[pos + 1] = std::uint8_t(v >> 16);
                code[pos + 2] = std::uint8_t(v >> 8);
                code[pos + 3] = std::uint8_t(v);
            };
            std::vector<std::size_t> targets;
            std::vector<std::size_t> gotos;
            for (int k = 0; k < 4; ++k) {
                targets.push_back(code.size());
                code.insert(code.end(), { op_bipush, std::uint8_t(10 + k), op_goto, 0, 0 });
                // Keeps the position of the goto opcode and not of its operand, since a branch
                // offset counts from the opcode. The distance to the common end is filled in once
                // that end is known.
                gotos.push_back(code.size() - 3);
            }
            const std::size_t end = code.size();
            code.insert(code.end(), { op_putstatic, B::hi(result), B::lo(result), op_return });
            for (std::size_t g : gotos) {
                std::int32_t off = std::int32_t(end) - std::int32_t(g);
                code[g + 1] = B::hi(off);
                code[g + 2] = B::lo(off);
            }
            // Switch offsets count from the tableswitch opcode at `at`, not from the padded table.
            // The fourth block, which pushes 13, serves as the default.
            put(table, std::int32_t(targets[3] - at));
            put(table + 4, 0);
            put(table + 8, 2);
            for (int k = 0; k < 3; ++k)
                put(table + 12 + 4 * std::size_t(k), std::int32_t(targets[std::size_t(k)] - at));
            Assembled a = run_main(cls, code);
            int expected = (key >= 0 && key <= 2) ? 10 + key : 13;
            EXPECT_EQ(a.result.as_int(), expected) << "nops " << nops << " key " << key << "\n" << a.console;
        }
    }
}

// The default offset 15 counts from the switch at 1 and leads to 16. The four returns between the
// table and that target make a wrong landing visible: result would stay 0 and not become 42. A
// first byte of 0x80 makes npairs -2147483648, which must count as having no pairs.
TEST(Bytecode, LookupswitchWithoutPairsTakesDefault)
{
    // npairs 0, and the most negative npairs (no search, no pairs read).
    for (std::uint8_t high : { std::uint8_t(0), std::uint8_t(0x80) }) {
        B cls("T");
        std::uint16_t result = cls.field_ref("T", "result", "I");
        // 0 iconst_5; 1 lookupswitch (pad to 4) default -> 16; npairs
        std::vector<std::uint8_t> code { op_iconst_5, op_lookupswitch, 0, 0, 0, 0, 0, 15, high, 0, 0, 0, op_return,
            op_return, op_return, op_return, op_bipush, 42, op_putstatic, B::hi(result), B::lo(result), op_return };
        Assembled a = run_main(cls, code);
        EXPECT_EQ(a.result.as_int(), 42) << a.console;
    }
}

struct RaiseCase {
    const char* name;
    std::vector<std::uint8_t> code;
    const char* first_line;
};

// These opcodes pass the check made before a method runs and raise only when they are reached. The
// VerifyError for the scan opcode therefore lacks the method name and position that the messages
// of the next test carry.
TEST(Bytecode, UnsupportedAndUnknownOpcodesRaise)
{
    const RaiseCase cases[] = {
        { "invokedynamic", { op_invokedynamic, 0, 1, 0, 0, op_return },
            "Exception in thread \"main\" java.lang.UnsupportedOperationException: invokedynamic" },
        { "scan without record", { op_zrv_scan, op_return }, "Exception in thread \"main\" java.lang.VerifyError: opcode 0xfe" },
        { "monitorexit not owned",
            { op_iconst_1, op_newarray, 10, op_monitorexit, op_return },
            "Exception in thread \"main\" java.lang.IllegalMonitorStateException" },
    };
    for (const RaiseCase& c : cases) {
        B cls("T");
        Assembled a = run_main(cls, c.code);
        EXPECT_EQ(first_line(a.console), c.first_line) << c.name;
    }
}

TEST(Bytecode, BrokenCodeRaisesVerifyErrorBeforeItRuns)
{
    // problem is the part of the message after "T.broken()V: ". Its numbers are byte offsets into
    // code, or the branch target, index or opcode that was refused.
    struct Broken {
        const char* name;
        std::vector<std::uint8_t> code;
        const char* problem;
    };
    // Branch targets are given as absolute offsets: the goto at 0 with operand bytes 0x7f and 0
    // aims at 0x7f00, which is 32512. In "branch into an operand" the goto aims at 2, its own last
    // operand byte, which lies inside the method but does not start an instruction.
    const Broken cases[] = {
        { "falls off the end", { op_iconst_1, op_istore_0 }, "code falls off its end at 1" },
        { "branch into an operand", { op_goto, 0, 2, op_return }, "branch target 2 is not an instruction" },
        { "branch outside", { op_goto, 0x7f, 0, op_return }, "branch target 32512 is not an instruction" },
        { "local out of range", { op_iload, 9, op_pop, op_return }, "local 9 out of range at 0" },
        { "operand past the end", { op_sipush, 1 }, "instruction runs past the end at 0" },
        { "constant out of range", { op_ldc_w, 0x7f, 0, op_pop, op_return }, "constant index 32512 out of range at 0" },
        { "bad wide", { op_wide, op_iadd, op_return }, "bad wide opcode at 0" },
        // The loop's own quickened forms name quick sites a class file has none of.
        { "quickened getfield", { op_aconst_null, op_zrv_getfield, 0, 0, op_pop, op_return }, "reserved opcode 0xf3 at 1" },
        { "quickened invokeinterface", { op_aconst_null, op_zrv_invokeinterface, 0, 0, 1, 0, op_return },
            "reserved opcode 0xf8 at 1" },
        { "quickened invokespecial", { op_aconst_null, op_zrv_invokespecial, 0, 0, op_return }, "reserved opcode 0xfa at 1" },
        { "load pair", { op_zrv_load_load, 0, op_iload, 0, op_pop2, op_return }, "reserved opcode 0xef at 0" },
        { "getfield pair", { op_zrv_aload0_getfield, op_getfield, 0, 1, op_pop, op_return }, "reserved opcode 0xf1 at 0" },
        { "quickened ldc", { op_zrv_ldc_w_number, 0, 1, op_pop, op_return }, "reserved opcode 0xea at 0" },
        { "compare form", { op_zrv_cmp_load_lt, 0, op_iload, 0, op_if_icmplt, 0, 3, op_return }, "reserved opcode 0xd1 at 0" },
        { "real operand pair", { op_fconst_0, op_zrv_real_load_op, 0, op_fadd, op_pop, op_return }, "reserved opcode 0xee at 1" },
        { "constant operand pair", { op_iconst_0, op_zrv_ldc_op, 1, op_iadd, op_pop, op_return },
            "reserved opcode 0xde at 1" },
        { "bipush compare form", { op_zrv_cmp_const, 0, op_bipush, 1, op_if_icmpgt, 0, 3, op_return },
            "reserved opcode 0xda at 0" },
        { "iconst compare form", { op_zrv_cmp_iconst, 0, op_iconst_1, op_if_icmpgt, 0, 3, op_return },
            "reserved opcode 0xdb at 0" },
        { "quickened getstatic and load", { op_zrv_getstatic_load, 0, 0, op_iload, 0, op_pop2, op_return },
            "reserved opcode 0xdc at 0" },
        { "quickened getstatic and element", { op_zrv_getstatic_element, 0, 0, op_zrv_iload_xaload, 0, op_iaload,
            op_pop, op_return }, "reserved opcode 0xdd at 0" },
        { "wide constant operand pair", { op_lconst_0, op_zrv_ldc_w_op, 0, 1, op_ladd, op_pop2, op_return },
            "reserved opcode 0xfb at 1" },
        { "sipush compare form", { op_zrv_cmp_short, 0, op_sipush, 1, 0, op_if_icmplt, 0, 3, op_return },
            "reserved opcode 0xca at 0" },
        { "element pair", { op_aconst_null, op_zrv_iload_xaload, 0, op_iaload, op_pop, op_return },
            "reserved opcode 0xcb at 1" },
        { "one-byte element pair", { op_aconst_null, op_zrv_iload_3_xaload, op_iaload, op_pop, op_return },
            "reserved opcode 0xcf at 1" },
        { "value store pair", { op_aconst_null, op_iconst_0, op_zrv_load_xastore, 0, op_iastore, op_return },
            "reserved opcode 0xdf at 2" },
        { "multiply pair", { op_fconst_0, op_fconst_1, op_fconst_2, op_zrv_mul_add, op_fadd, op_pop, op_return },
            "reserved opcode 0xe0 at 3" },
        { "dup pair", { op_zrv_aload0_dup, op_dup, op_pop2, op_return }, "reserved opcode 0xe1 at 0" },
        { "constant store form", { 0xff, 0, op_iload, 0, op_iconst_1, op_iastore, op_return },
            "reserved opcode 0xff at 0" },
    };
    for (const Broken& c : cases) {
        B cls("T");
        std::uint16_t result = cls.field_ref("T", "result", "I");
        // main calls the broken method inside a handler and records that
        // it was caught: the method's frame is gone before it ran.
        cls.method(B::PUBLIC | B::STATIC, "broken", "()V", c.code, 4, 8);
        std::uint16_t broken = cls.method_ref("T", "broken", "()V");
        std::uint16_t verify = cls.class_ref("java/lang/VerifyError");
        std::uint16_t out = cls.method_ref("Out", "exc", "(Ljava/lang/String;Ljava/lang/Throwable;)V");
        std::uint16_t label = cls.string_const("caught");
        std::vector<std::uint8_t> code { op_invokestatic, B::hi(broken), B::lo(broken), op_return, op_astore_0,
            op_ldc, std::uint8_t(label), op_aload_0, op_invokestatic, B::hi(out), B::lo(out), op_iconst_1,
            op_putstatic, B::hi(result), B::lo(result), op_return };
        // The handler covers the three bytes of the invokestatic at 0, starts at 4 behind the
        // return, and takes VerifyError only. Any other exception would end main uncaught and
        // leave result at 0.
        Assembled a = run_main(cls, code, "I", 4, 4, { { 0, 3, 4, verify } });
        EXPECT_EQ(a.result.as_int(), 1) << c.name << "\n" << a.console;
        // The console is compared as a whole, so the one caught error must be the only output.
        EXPECT_EQ(a.console, std::string("caught: java.lang.VerifyError: T.broken()V: ") + c.problem + "\n") << c.name;
    }
}

// The pair is entered at the index load, but an exception must be charged to the offset of the
// iaload, as if the two had run one after the other. Handler ranges that cover just one of the two
// instructions make that offset visible.
TEST(Bytecode, ElementLoadPairRaisesAtTheElementLoad)
{
    // local 0 an int[2] whose element 1 is 42 (or null), local 1 the index;
    // aload_0, the index load and iaload run as a pair. A handler over the
    // iaload alone catches what the read raises (result 77); one over the
    // index load alone does not, and the thread ends uncaught (result 0).
    struct ElementCase {
        const char* name;
        bool null_array;
        std::int8_t index;
        bool handler_on_load; // else on the index load
        int expected;
    };
    const ElementCase cases[] = {
        { "in range", false, 1, true, 42 },
        { "past the end", false, 2, true, 77 },
        { "negative", false, -1, true, 77 },
        { "null array", true, 0, true, 77 },
        { "not at the index load", false, 2, false, 0 },
        { "null not at the index load", true, 0, false, 0 },
    };
    // The index load exists in a one-byte form and in a form with an operand. The pair starts
    // differently for each, and the distance to the iaload differs as well, so each case runs with
    // both.
    const std::vector<std::uint8_t> index_loads[] = { { op_iload_1 }, { op_iload, 1 } };
    for (const ElementCase& c : cases) {
        for (const std::vector<std::uint8_t>& index_load : index_loads) {
            B cls("T");
            std::uint16_t result = cls.field_ref("T", "result", "I");
            std::vector<std::uint8_t> code = c.null_array
                ? std::vector<std::uint8_t> { op_aconst_null, op_astore_0 }
                : std::vector<std::uint8_t> { op_iconst_2, op_newarray, 10, op_astore_0, op_aload_0, op_iconst_1,
                      op_bipush, 42, op_iastore };
            // bipush extends the sign of its byte, so an index of -1, written as 0xff, arrives as
            // -1. The index is parked in local 1 first, so that the array, the index load and the
            // iaload directly follow one another.
            code.insert(code.end(), { op_bipush, std::uint8_t(c.index), op_istore_1, op_aload_0 });
            const std::uint16_t index_at = std::uint16_t(code.size());
            code.insert(code.end(), index_load.begin(), index_load.end());
            const std::uint16_t load_at = std::uint16_t(code.size());
            code.insert(code.end(), { op_iaload, op_putstatic, B::hi(result), B::lo(result), op_return });
            const std::uint16_t handler_at = std::uint16_t(code.size());
            code.insert(code.end(), { op_pop, op_bipush, 77, op_putstatic, B::hi(result), B::lo(result), op_return });
            // The end of a range is exclusive. The first handler covers the iaload alone, which is
            // one byte long. The second stops exactly where the iaload begins and so covers the
            // index load, whatever its length.
            const B::Handler handler = c.handler_on_load ? B::Handler { load_at, std::uint16_t(load_at + 1), handler_at, 0 }
                                                         : B::Handler { index_at, load_at, handler_at, 0 };
            Assembled a = run_main(cls, code, "I", 4, 4, { handler });
            EXPECT_EQ(a.result.as_int(), c.expected) << c.name << " " << interp::opcode_name(index_load[0]) << "\n" << a.console;
        }
    }
}

// Abs would write 5 into T.result from its initialiser. The result of 0 shows that `new` refuses
// an abstract class before it initialises it.
TEST(Bytecode, InstantiationErrorBeforeTheInitializerRuns)
{
    B abs("Abs", "java/lang/Object", B::PUBLIC | B::SUPER | B::ABSTRACT);
    std::uint16_t marker = abs.field_ref("T", "result", "I");
    abs.method(B::STATIC, "<clinit>", "()V", { op_iconst_5, op_putstatic, B::hi(marker), B::lo(marker), op_return });
    B cls("T");
    std::uint16_t k = cls.class_ref("Abs");
    Assembled a = run_main(cls, { op_new, B::hi(k), B::lo(k), op_return }, "I", 4, 4, {}, { { "Abs", abs.bytes() } });
    EXPECT_EQ(first_line(a.console), "Exception in thread \"main\" java.lang.InstantiationError: Abs");
    EXPECT_EQ(a.result.as_int(), 0);
}

TEST(Bytecode, StaticAndInstanceMismatchesAreIncompatibleClassChange)
{
    struct Mismatch {
        const char* name;
        std::uint8_t op;
        const char* member;
        bool is_field;
        bool is_static;
        const char* line;
    };
    const Mismatch cases[] = {
        { "getstatic of instance field", op_getstatic, "inst", true, false,
            "java.lang.IncompatibleClassChangeError: expected static field" },
        { "putstatic of instance field", op_putstatic, "inst", true, false,
            "java.lang.IncompatibleClassChangeError: expected static field" },
        { "getfield of static field", op_getfield, "stat", true, true,
            "java.lang.IncompatibleClassChangeError: expected instance field" },
        { "invokestatic of instance method", op_invokestatic, "im", false, false,
            "java.lang.IncompatibleClassChangeError: Other.im" },
        { "invokevirtual of static method", op_invokevirtual, "sm", false, true,
            "java.lang.IncompatibleClassChangeError: Other.sm" },
    };
    for (const Mismatch& c : cases) {
        B other("Other");
        other.field(B::PUBLIC, "inst", "I").field(B::PUBLIC | B::STATIC, "stat", "I");
        other.method(B::PUBLIC, "im", "()V", { op_return }).method(B::PUBLIC | B::STATIC, "sm", "()V", { op_return });
        other.method(B::PUBLIC, "<init>", "()V", { op_return });
        B cls("T");
        std::uint16_t ref = c.is_field ? cls.field_ref("Other", c.member, "I") : cls.method_ref("Other", c.member, "()V");
        std::uint16_t k = cls.class_ref("Other");
        // The operands below the access differ by opcode. This first form, an object with an int
        // above it, is kept only for putstatic, which needs the value. The static read and the
        // static call need neither, and getfield and invokevirtual need just the object, so both
        // are replaced below.
        std::vector<std::uint8_t> code { op_new, B::hi(k), B::lo(k), op_iconst_0, c.op, B::hi(ref), B::lo(ref), op_return };
        if (c.op == op_getstatic || c.op == op_invokestatic) // no operands needed below the access
            code = { op_iconst_0, c.op, B::hi(ref), B::lo(ref), op_return };
        if (c.op == op_getfield || c.op == op_invokevirtual)
            code = { op_new, B::hi(k), B::lo(k), c.op, B::hi(ref), B::lo(ref), op_return };
        Assembled a = run_main(cls, code, "I", 4, 4, {}, { { "Other", other.bytes() } });
        // The error is raised when the access is first resolved, so the code behind it does not
        // run and need not leave a tidy stack.
        EXPECT_EQ(first_line(a.console), std::string("Exception in thread \"main\" ") + c.line) << c.name;
    }
}

TEST(Bytecode, InvokeinterfaceUsesWhateverTheReceiverHas)
{
    B iface("Job", "java/lang/Object", B::PUBLIC | B::INTERFACE | B::ABSTRACT);
    iface.declare(B::PUBLIC | B::ABSTRACT, "work", "()I");
    // Neither class implements Job; Lookalike has a method of the same name.
    B look("Lookalike");
    look.method(B::PUBLIC, "<init>", "()V", { op_return });
    look.method(B::PUBLIC, "work", "()I", { op_bipush, 33, op_ireturn });
    B stranger("Stranger");
    stranger.method(B::PUBLIC, "<init>", "()V", { op_return });
    for (const char* receiver : { "Lookalike", "Stranger" }) {
        B cls("T");
        std::uint16_t result = cls.field_ref("T", "result", "I");
        std::uint16_t k = cls.class_ref(receiver);
        std::uint16_t work = cls.interface_method_ref("Job", "work", "()I");
        // The object is used straight after `new`, with no constructor call, which this machine
        // accepts. The 1 and 0 at the end of invokeinterface are its count byte, one entry for the
        // receiver, and a byte that must be zero.
        std::vector<std::uint8_t> code { op_new, B::hi(k), B::lo(k), op_invokeinterface, B::hi(work), B::lo(work), 1, 0,
            op_putstatic, B::hi(result), B::lo(result), op_return };
        Assembled a = run_main(cls, code, "I", 4, 4, {},
            { { "Job", iface.bytes() }, { "Lookalike", look.bytes() }, { "Stranger", stranger.bytes() } });
        if (std::string(receiver) == "Lookalike") {
            EXPECT_EQ(a.result.as_int(), 33) << a.console;
        } else {
            EXPECT_EQ(first_line(a.console), "Exception in thread \"main\" java.lang.AbstractMethodError: Stranger.work()I");
        }
    }
}

// Calling twice shows that the first failure does not alter the call site: the second attempt has
// to look for the native again, or remember the failure, and raise the same error with the same
// text.
TEST(Bytecode, MissingNativeFailsOnEveryCall)
{
    B cls("T");
    cls.declare(B::PUBLIC | B::STATIC | B::NATIVE, "nat", "()V");
    std::uint16_t nat = cls.method_ref("T", "nat", "()V");
    std::uint16_t result = cls.field_ref("T", "result", "I");
    std::uint16_t error = cls.class_ref("java/lang/UnsatisfiedLinkError");
    std::uint16_t out = cls.method_ref("Out", "exc", "(Ljava/lang/String;Ljava/lang/Throwable;)V");
    std::uint16_t label = cls.string_const("link");
    // for (i = 0; i < 2; i++) try { nat(); } catch (UnsatisfiedLinkError e) { Out.exc("link", e); result++; }
    std::vector<std::uint8_t> code {
        op_iconst_0, op_istore_1,                        // 0
        op_iload_1, op_iconst_2, op_if_icmpge, 0, 26,    // 2: -> 30
        op_invokestatic, B::hi(nat), B::lo(nat),         // 7
        op_goto, 0, 17,                                  // 10: -> 27
        op_astore_0, op_ldc, std::uint8_t(label), op_aload_0, op_invokestatic, B::hi(out), B::lo(out), // 13
        op_getstatic, B::hi(result), B::lo(result), op_iconst_1, op_iadd, op_putstatic, B::hi(result), B::lo(result), // 21..?
        op_iinc, 1, 1, op_goto, 0xff, 0xe3,              // 
        op_return,
    };
    // Lay out the offsets: handler at 13; loop back to 2 from the goto.
    std::size_t iinc_at = 0;
    // Finds the iinc by its three bytes, so that the offsets below follow from the real layout and
    // not from the numbers written into the array. The opcode is compared first, which keeps the
    // two reads behind it inside the code. With these instructions the iinc is at 28.
    for (std::size_t p = 0; p < code.size(); ++p)
        if (code[p] == op_iinc && code[p + 1] == 1 && code[p + 2] == 1)
            iinc_at = p;
    std::size_t back = iinc_at + 3;
    // The goto right behind the iinc, at 31, jumps back to the loop test at 2, so its offset is
    // -29.
    std::int32_t to_cond = 2 - std::int32_t(back);
    code[back + 1] = B::hi(to_cond);
    code[back + 2] = B::lo(to_cond);
    std::size_t ret_at = code.size() - 1;
    // The if_icmpge at 4 leaves for the return at 34, which is an offset of 30. The goto at 10,
    // taken when the call succeeds, skips the handler and goes to the iinc at 28, an offset of 18.
    code[5] = B::hi(std::int32_t(ret_at) - 4);
    code[6] = B::lo(std::int32_t(ret_at) - 4);
    code[11] = B::hi(std::int32_t(iinc_at) - 10);
    code[12] = B::lo(std::int32_t(iinc_at) - 10);
    // Only the invokestatic at 7 to 9 is covered. An error raised inside the handler itself would
    // therefore end the program and not loop.
    Assembled a = run_main(cls, code, "I", 4, 4, { { 7, 10, 13, error } });
    EXPECT_EQ(a.result.as_int(), 2) << a.console;
    EXPECT_EQ(a.console, "link: java.lang.UnsatisfiedLinkError: T.nat()V\nlink: java.lang.UnsatisfiedLinkError: T.nat()V\n");
}

TEST(Bytecode, NumberConstantsLoadTheSameValueEveryTime)
{
    // The first load of a constant resolves it; the later ones of the same
    // entry, through ldc and ldc_w alike, must push the very same value. Each
    // sequence runs twice (local 1 counts down from 2), so the second time
    // every site runs in the form it was quickened into.
    auto twice = [](std::vector<std::uint8_t> body) {
        std::vector<std::uint8_t> code { op_iconst_2, op_istore_1 };
        code.insert(code.end(), body.begin(), body.end());
        // The loop starts at 2, behind the two instructions that set the counter. The ifne stands
        // behind the body, the three bytes of iinc and the one of iload_1, so the way back is the
        // body's length plus 4. For the 15-byte body of the int case, the ifne is at 21 and jumps
        // by -19.
        const auto back = std::uint16_t(-std::int16_t(body.size() + 4));
        code.insert(code.end(), { op_iinc, 1, 0xff, op_iload_1, op_ifne, B::hi(back), B::lo(back), op_return });
        return code;
    };
    {
        B cls("T");
        std::uint16_t k = cls.int_const(-123456789);
        std::uint16_t result = cls.field_ref("T", "result", "I");
        // One load is dropped and the other three are combined as k - k + k. If any of those three
        // pushed a different number, the result would no longer be k. Only the store of the second
        // turn survives, the one made with the quickened forms.
        std::vector<std::uint8_t> code = twice({ op_ldc, std::uint8_t(k), op_pop, op_ldc_w, B::hi(k), B::lo(k), op_ldc,
            std::uint8_t(k), op_isub, op_ldc, std::uint8_t(k), op_iadd, op_putstatic, B::hi(result), B::lo(result) });
        Assembled a = run_main(cls, code, "I");
        EXPECT_EQ(a.result, Value::of_int(-123456789)) << a.console;
    }
    // In both numbers the low 32 bits have their top bit set: the first is 0x80000001ffffffff, the
    // second 0x0000000180000000. Joining the two halves with a sign-extended low half would spoil
    // the high one, and these values would show it.
    for (std::int64_t v : { std::int64_t(-0x7ffffffe00000001), std::int64_t(0x0000000180000000) }) {
        B cls("T");
        std::uint16_t k = cls.long_const(v);
        std::uint16_t result = cls.field_ref("T", "result", "J");
        std::vector<std::uint8_t> code = twice({ op_ldc2_w, B::hi(k), B::lo(k), op_pop2, op_ldc2_w, B::hi(k), B::lo(k),
            op_putstatic, B::hi(result), B::lo(result) });
        Assembled a = run_main(cls, code, "J");
        EXPECT_EQ(a.result, Value::of_long(v)) << a.console;
    }
}

TEST(Bytecode, MultianewarrayBudgetCountsArraysReallyCreated)
{
    // new int[100000][100000][0] would create 10^10 arrays although the
    // product of its lengths is 0.
    B cls("T");
    std::uint16_t k = cls.class_ref("[[[I");
    std::uint16_t big = cls.int_const(100000);
    // The lengths are pushed from the outermost to the innermost. The innermost arrays are empty,
    // but each is still an object of its own, so the budget has to count 1 + 100000 + 100000 *
    // 100000 arrays.
    std::vector<std::uint8_t> code { op_ldc, std::uint8_t(big), op_ldc, std::uint8_t(big), op_iconst_0,
        op_multianewarray, B::hi(k), B::lo(k), 3, op_pop, op_return };
    Assembled a = run_main(cls, code);
    EXPECT_EQ(first_line(a.console), "Exception in thread \"main\" java.lang.OutOfMemoryError");
}

// ------------------------------------------------------------ vm-run

struct Command {
    int status;
    std::string out;
};

// popen hands the command to a shell, which is what lets callers put variable settings or a ulimit
// in front of it. stderr is joined to stdout, so the machine's messages and the program's output
// arrive in one text.
Command run_command(const std::string& command)
{
    Command c {};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        c.out.append(buffer, n);
    int status = pclose(pipe);
    // A child ended by a signal has no exit code and is reported as -1, which none of the expected
    // values equals.
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

std::string vm_run()
{
    return std::string(ZRV_BINARY_DIR) + "/bin/vm-run";
}

// Each way of ending has its own exit status: 0 for a normal end, 1 for an uncaught exception, 2
// for a class that cannot be loaded or missing arguments, and 3 for a timeout.
TEST(VmRun, ExitStatusAndConsole)
{
    const std::string cp = " -cp " + program_classes() + " ";
    Command ok = run_command(vm_run() + cp + "Tiny");
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_EQ(ok.out, "");
    Command uncaught = run_command(vm_run() + cp + "Uncaught");
    EXPECT_EQ(uncaught.status, 1);
    // Out is not bound in vm-run: the program's first call fails, and the
    // machine reports it as the uncaught exception it is.
    EXPECT_EQ(first_line(uncaught.out), "Exception in thread \"main\" java.lang.UnsatisfiedLinkError: Out.line(Ljava/lang/String;)V");
    Command missing = run_command(vm_run() + cp + "NoSuchClass");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "vm-run: load error: NotFound(\"NoSuchClass\")\n");
    Command usage = run_command(vm_run());
    EXPECT_EQ(usage.status, 2);
    Command timeout = run_command(vm_run() + " --timeout-ms 100" + cp + "Spin");
    EXPECT_EQ(timeout.status, 3);
    EXPECT_EQ(timeout.out, "vm-run: timeout\n");
}

// A sanitizer's shadow memory needs far more address space than any limit,
// and its slower machine is too slow for ten million objects.
#if defined(ZRV_ADDRESS_SANITIZER)
constexpr const char* ADDRESS_SPACE_LIMIT = "";
constexpr bool SANITIZED = true;
#else
// The shell counts this limit in KiB, so it is about 3 GB of address space. It is set in the shell
// that popen starts and so binds only that shell and its child, not the test process.
constexpr const char* ADDRESS_SPACE_LIMIT = "ulimit -v 3000000; ";
constexpr bool SANITIZED = false;
#endif

// The console and the heap limit do not depend on the load-time rewrites:
// the heavy runs below are not repeated with each one switched off.
bool rewrite_variant()
{
    const EnvSwitches& on = env_switches();
    return !on.fold_constants || !on.scan_loops || !on.memoise;
}

TEST(VmRun, ShowsEveryLineAndEndsWhenOnlyDaemonsAreLeft)
{
    if (rewrite_variant())
        GTEST_SKIP() << "runs once, with the rewrites on";
    const std::string cp = " -cp " + program_classes() + " ";
    // About the console, not the collector: the stress switch would only slow it.
    Command flood = run_command("env -u ZRV_GC_STRESS " + vm_run() + " --timeout-ms 600000" + cp + "Flood");
    // An exit status of 0 also shows that the daemon threads did not keep the machine alive,
    // because running into the timeout would give 3. A failure prints only the last 200 characters
    // of a very long output.
    EXPECT_EQ(flood.status, 0) << flood.out.substr(flood.out.size() > 200 ? flood.out.size() - 200 : 0);
    // Flood counts from 0 to 200000 inclusive, which makes 200001 lines. The number of lines
    // together with both ends of the text shows lines lost at the start, in the middle or at the
    // end.
    EXPECT_EQ(std::count(flood.out.begin(), flood.out.end(), '\n'), 200001);
    EXPECT_TRUE(flood.out.starts_with("0\n1\n2\n"));
    EXPECT_TRUE(flood.out.ends_with("199999\n200000\n"));
}

TEST(VmRun, HostileProgramsEndInOutOfMemoryErrorWithinBoundedMemory)
{
    if (rewrite_variant())
        GTEST_SKIP() << "runs once, with the rewrites on";
    const std::string cp = " -cp " + program_classes() + " ";
    // Each mode is a run of its own, so the memory taken by one does not count against the limit
    // of the next.
    for (const char* mode : { "native-array", "clones", "objects" }) {
        if (SANITIZED && std::string_view(mode) == "objects")
            continue;
        // Millions of objects: the stress switch would collect at each one.
        Command run = run_command(std::string(ADDRESS_SPACE_LIMIT) + "env -u ZRV_GC_STRESS " + vm_run()
            + " --timeout-ms 120000" + cp + "Hostile " + mode);
        EXPECT_EQ(run.status, 0) << mode << ": " << run.out;
        // The line beginning with "after" is printed once the error has been caught. The machine
        // therefore has to stay usable after an OutOfMemoryError and not merely report it.
        EXPECT_EQ(run.out, std::string(mode) + ": java.lang.OutOfMemoryError\nafter: 65536 2890\n") << mode;
    }
}

TEST(VmRun, TraceSwitchReportsMatchingExceptions)
{
    const std::string cp = " -cp " + program_classes() + " ";
    Command traced = run_command("ZRV_TRACE_EXC=Unsatisfied " + vm_run() + cp + "Uncaught");
    // Part of the class name is enough to select an exception. The trace line comes first because
    // it is written when the exception is raised, ahead of the report that it went uncaught.
    EXPECT_EQ(first_line(traced.out), "[ngoại lệ] java.lang.UnsatisfiedLinkError: Out.line(Ljava/lang/String;)V");
    Command empty = run_command("ZRV_TRACE_EXC= " + vm_run() + cp + "Uncaught");
    EXPECT_EQ(empty.out.find("[ngoại lệ]"), std::string::npos);
    // "Null" does not occur in UnsatisfiedLinkError, so the same exception leaves no trace line.
    Command other = run_command("ZRV_TRACE_EXC=Null " + vm_run() + cp + "Uncaught");
    EXPECT_EQ(other.out.find("[ngoại lệ]"), std::string::npos);
}

} // namespace
} // namespace zrv::test

namespace zrv::test {
namespace {

// ------------------------------------------------------------ native results

// State of the natives below; each test resets what it uses.
int g_calls = 0;

// Neither lookup is checked: the natives call this only while main of class N is running, when N
// is loaded and its helper methods are known to exist.
RtMethod& method_of(Vm& vm, const char* cls, const char* name, const char* desc)
{
    return *vm.find_method(*vm.find_class(cls), vm.nd(name, desc));
}

// The native computes nothing itself. It names a method for the machine to run, and what that
// method returns, 21 * 2 = 42, becomes the result of the native call.
NResult call_twice(Vm& vm, Ctx&, std::span<const Value>)
{
    return NResult::call_method(&method_of(vm, "N", "twice", "(I)I"), { Value::of_int(21) });
}

// The last argument replaces the called method's result: twice still runs and computes 42, but the
// caller of the native receives 7.
NResult call_override(Vm& vm, Ctx&, std::span<const Value>)
{
    return NResult::call_method(&method_of(vm, "N", "twice", "(I)I"), { Value::of_int(21) }, Value::of_int(7));
}

// The call is counted before the answer is given, so the attempt that is refused for lack of
// frames counts as well.
NResult call_down(Vm& vm, Ctx&, std::span<const Value>)
{
    ++g_calls;
    return NResult::call_method(&method_of(vm, "N", "down", "()I"), {});
}

// The first call asks for a repeat and returns no value. On the second, g_calls has reached 2 by
// the time it is added, so an argument of 40 gives 42.
NResult reenter_once(Vm&, Ctx&, std::span<const Value> args)
{
    if (g_calls++ == 0)
        return NResult::reenter();
    return NResult::ret(Value::of_int(args[0].as_int() + g_calls));
}

NResult yield_now(Vm&, Ctx&, std::span<const Value>)
{
    ++g_calls;
    return NResult::yield();
}

// The native sets the thread's state itself before answering park, because the answer does not say
// how long to wait. The wake time is taken from the machine's own clock, which a host may replace.
NResult park_briefly(Vm& vm, Ctx& ctx, std::span<const Value>)
{
    ++g_calls;
    vm.threads[ctx.thread].state = ThreadState::sleeping(vm.now() + std::chrono::milliseconds(2));
    return NResult::park();
}

// On the first call the thread is marked as waiting for the host and the call is left unfinished.
// The machine runs it again after the wake, and only that second call returns a value, so the
// native must tell the two apart, here by g_calls.
NResult wait_for_host(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    if (g_calls++ == 0) {
        vm.threads[ctx.thread].state = ThreadState::waiting_host();
        return NResult::wait_host();
    }
    return NResult::ret(Value::of_int(args[0].as_int() + 1));
}

// The status is stored in the machine before the answer stops it, since halt itself carries no
// value.
NResult halt_now(Vm& vm, Ctx&, std::span<const Value>)
{
    vm.exit_status = 3;
    return NResult::halt();
}

// A static synchronized method locks its class's mirror object. A count of exactly 1 shows that
// the machine entered the monitor once for this call; the lookup gives null if there is no such
// monitor.
NResult holds_lock(Vm& vm, Ctx& ctx, std::span<const Value>)
{
    ObjId lock = vm.mirror(*vm.find_class("N"));
    const Monitor* m = vm.monitors.find(lock);
    bool held = m && m->owner == ctx.thread && m->count == 1;
    return NResult::ret(Value::of_int(held ? 1 : 0));
}

// The exception is made with the caller's frames, so its stack trace describes the Java code that
// made the call. It takes effect only when it is returned as the native's answer.
NResult throw_state(Vm& vm, Ctx& ctx, std::span<const Value>)
{
    return NResult::thrown(vm.make_exception(ctx.frames, "java/lang/IllegalStateException", "from native"));
}

// Class N: main calls the native `name` of descriptor `desc` (arguments
// pushed by `args`), stores an int result in N.result and then stores 99 in
// N.after; helper methods for the Call answers.
std::unique_ptr<Vm> native_vm(const char* name, const char* desc, std::vector<std::uint8_t> args, NativeFn fn,
    std::uint16_t native_flags = B::PUBLIC | B::STATIC | B::NATIVE)
{
    B cls("N");
    cls.field(B::PUBLIC | B::STATIC, "result", "I").field(B::PUBLIC | B::STATIC, "after", "I");
    std::uint16_t result = cls.field_ref("N", "result", "I");
    std::uint16_t after = cls.field_ref("N", "after", "I");
    std::uint16_t target = cls.method_ref("N", name, desc);
    std::uint16_t recurse = cls.method_ref("N", "recurse", "()I");
    cls.declare(native_flags, name, desc);
    // down calls recurse in each class built here, so it has to be declared even where a test does
    // not use it. When recurse is itself the native under test, it has been declared just above,
    // and a second declaration would be a duplicate.
    if (std::string(name) != "recurse")
        cls.declare(B::PUBLIC | B::STATIC | B::NATIVE, "recurse", "()I");
    cls.method(B::PUBLIC | B::STATIC, "twice", "(I)I", { op_iload_0, op_iconst_2, op_imul, op_ireturn });
    cls.method(B::PUBLIC | B::STATIC, "down", "()I",
        { op_invokestatic, B::hi(recurse), B::lo(recurse), op_iconst_1, op_iadd, op_ireturn });
    std::vector<std::uint8_t> code = args;
    code.insert(code.end(), { op_invokestatic, B::hi(target), B::lo(target) });
    // The last character of the descriptor is the return type when it is a single letter. A void
    // native leaves nothing on the stack, so the store into result is left out for it.
    if (std::string(desc).back() == 'I')
        code.insert(code.end(), { op_putstatic, B::hi(result), B::lo(result) });
    // The 99 marks that main went on behind the call. A test can thus tell a native that completed
    // from one that stopped, threw or is still waiting.
    code.insert(code.end(), { op_bipush, 99, op_putstatic, B::hi(after), B::lo(after), op_return });
    cls.method(B::PUBLIC | B::STATIC, "main", "([Ljava/lang/String;)V", code, 4, 4);
    auto vm = program_vm();
    vm->class_path.add_files({ { "N.class", cls.bytes() } });
    // The native is bound before main starts, so the first call finds it. The call counter is set
    // back in the same place, since it is shared by all the natives here.
    vm->natives[std::string("N.") + name + desc] = fn;
    g_calls = 0;
    if (!vm->start_main("N", {}))
        throw std::runtime_error("start");
    return vm;
}

int static_int(Vm& vm, const char* name)
{
    return static_value(vm, "N", name, "I").as_int();
}

TEST(NativeResults, CallRunsTheMethodInTheNativesPlace)
{
    auto vm = native_vm("callTwice", "()I", {}, call_twice);
    ASSERT_TRUE(vm->run_to_completion(std::chrono::seconds(5)));
    // 42 is twice(21), stored by main as if the native had returned it. The 99 in after shows that
    // control then came back to main and not to the native.
    EXPECT_EQ(static_int(*vm, "result"), 42);
    EXPECT_EQ(static_int(*vm, "after"), 99);

    auto over = native_vm("callOverride", "()I", {}, call_override);
    ASSERT_TRUE(over->run_to_completion(std::chrono::seconds(5)));
    EXPECT_EQ(static_int(*over, "result"), 7) << "the override replaces the method's own result";
}

TEST(NativeResults, CallPathHasTheFrameLimitToo)
{
    // recurse answers Call(down), down calls recurse again: without the
    // depth check on the Call path this would grow without end.
    auto vm = native_vm("recurse", "()I", {}, call_down);
    auto done = vm->run_to_completion(std::chrono::seconds(10));
    ASSERT_FALSE(done);
    EXPECT_EQ(first_line(done.error().text()), "uncaught exception: java.lang.StackOverflowError");
    // main and 1499 frames of down: the 1500th answer finds the stack full.
    EXPECT_EQ(g_calls, 1500);
}

TEST(NativeResults, ReenterRunsTheSameCallAgainWithItsArguments)
{
    auto vm = native_vm("again", "(I)I", { op_bipush, 40 }, reenter_once);
    ASSERT_TRUE(vm->run_to_completion(std::chrono::seconds(5)));
    EXPECT_EQ(g_calls, 2);
    // The second call still finds the 40 that main pushed once, so the machine must keep or
    // restore the arguments when a call is to be repeated.
    EXPECT_EQ(static_int(*vm, "result"), 42);
}

// A void native without arguments makes the call main's very first instruction. One executed
// instruction therefore means that the slice ended right there, with most of its budget unused,
// while the call itself counts as done.
TEST(NativeResults, YieldCompletesTheCallAndEndsTheSlice)
{
    auto vm = native_vm("yieldNow", "()V", {}, yield_now);
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(vm->executed_instructions, 1u) << "the slice ended at the call";
    EXPECT_EQ(static_int(*vm, "after"), 0);
    ASSERT_TRUE(vm->run_to_completion(std::chrono::seconds(5)));
    EXPECT_EQ(g_calls, 1) << "not called again";
    EXPECT_EQ(static_int(*vm, "after"), 99);
}

// The slice answers Ran although the thread falls asleep in it. The resume flag records that the
// call is over, so after the two milliseconds the thread goes on with the next instruction;
// g_calls staying at 1 confirms that the native was not run again.
TEST(NativeResults, ParkResumesBehindTheCall)
{
    auto vm = native_vm("park", "()V", {}, park_briefly);
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    EXPECT_EQ(vm->threads[0].state.kind, ThreadState::Sleeping);
    EXPECT_TRUE(vm->threads[0].resume);
    ASSERT_TRUE(vm->run_to_completion(std::chrono::seconds(5)));
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(static_int(*vm, "after"), 99);
}

TEST(NativeResults, WaitHostRunsTheCallAgainOnceWoken)
{
    auto vm = native_vm("host", "(I)I", { op_bipush, 41 }, wait_for_host);
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    EXPECT_EQ(vm->threads[0].state.kind, ThreadState::WaitingHost);
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::WakeAt) << "nothing runs until the host wakes it";
    // The test plays the host here: making the thread runnable is all that waking it takes. The
    // machine then repeats the call by itself.
    vm->threads[0].state = ThreadState::runnable();
    ASSERT_TRUE(vm->run_to_completion(std::chrono::seconds(5)));
    EXPECT_EQ(g_calls, 2);
    EXPECT_EQ(static_int(*vm, "result"), 42) << "the second call saw the same argument";
}

// A halt counts as a normal end, so run_to_completion succeeds even though main was cut short. The
// thread does not continue afterwards: the 99 is missing and a further slice finds nothing to run.
TEST(NativeResults, HaltStopsTheMachineAtTheCall)
{
    auto vm = native_vm("halt", "()V", {}, halt_now);
    ASSERT_TRUE(vm->run_to_completion(std::chrono::seconds(5)));
    EXPECT_EQ(vm->exit_status, 3);
    EXPECT_EQ(static_int(*vm, "after"), 0);
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Idle);
}

TEST(NativeResults, SynchronizedNativeHoldsItsLockOnlyDuringTheCall)
{
    auto vm = native_vm("locked", "()I", {}, holds_lock, B::PUBLIC | B::STATIC | B::NATIVE | B::SYNCHRONIZED);
    ASSERT_TRUE(vm->run_to_completion(std::chrono::seconds(5)));
    EXPECT_EQ(static_int(*vm, "result"), 1);
    // The lock was held inside the call, as the result of 1 shows, and no monitor is left once the
    // machine has ended. The release must happen when the native returns, since no bytecode does
    // it.
    EXPECT_TRUE(vm->monitors.empty());
}

// main has no handler, so the exception leaves it and becomes the error of the run. The
// instructions behind the call are skipped, which is why after keeps its 0.
TEST(NativeResults, ThrowUnwindsFromTheCall)
{
    auto vm = native_vm("fail", "()V", {}, throw_state);
    auto done = vm->run_to_completion(std::chrono::seconds(5));
    ASSERT_FALSE(done);
    EXPECT_EQ(first_line(done.error().text()), "uncaught exception: java.lang.IllegalStateException: from native");
    EXPECT_EQ(static_int(*vm, "after"), 0);
}

} // namespace
} // namespace zrv::test
