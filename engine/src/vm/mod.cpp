// vm/mod: building the machine, starting main, and the scheduling step.
#include "vm/mod.h"

#include <algorithm>
#include <thread>

#include "classfile/classfile.h"
#include "engine/classlib/system_archive.h"
#include "vm/text.h"

namespace zrv {

namespace {

// Loaded in this order by Vm::create.
constexpr std::string_view KNOWN_CLASS_NAMES[] = {
    "java/lang/Object",
    "java/lang/String",
    "java/lang/Class",
    "java/lang/Thread",
    "java/lang/Throwable",
    "[C",
    "[B",
    "[Ljava/lang/String;",
    "java/lang/Integer",
    "java/util/Vector",
    "java/util/Hashtable",
    "java/util/Hashtable$Entry",
    "java/util/HashtableEnumeration",
};

// Ties a member of KnownSlots to the Java field whose position it receives, so Vm::create can fill
// the structure in one loop.
struct KnownSlot {
    std::size_t KnownSlots::*slot;
    std::string_view class_name;
    std::string_view name;
    std::string_view descriptor;
};

// Each class named here must also be in KNOWN_CLASS_NAMES, because Vm::create looks it up without
// checking that it was found.
constexpr KnownSlot KNOWN_SLOTS[] = {
    { &KnownSlots::string_value, "java/lang/String", "value", "[C" },
    { &KnownSlots::class_vm_class, "java/lang/Class", "vmClass", "I" },
    { &KnownSlots::thread_vm_thread, "java/lang/Thread", "vmThread", "I" },
    { &KnownSlots::thread_name, "java/lang/Thread", "name", "Ljava/lang/String;" },
    { &KnownSlots::thread_priority, "java/lang/Thread", "priority", "I" },
    { &KnownSlots::thread_daemon, "java/lang/Thread", "daemon", "Z" },
    { &KnownSlots::thread_started, "java/lang/Thread", "started", "Z" },
    { &KnownSlots::thread_target, "java/lang/Thread", "target", "Ljava/lang/Runnable;" },
    { &KnownSlots::throwable_detail_message, "java/lang/Throwable", "detailMessage", "Ljava/lang/String;" },
    { &KnownSlots::throwable_backtrace, "java/lang/Throwable", "backtrace", "Ljava/lang/Object;" },
    { &KnownSlots::integer_value, "java/lang/Integer", "value", "I" },
    { &KnownSlots::vector_element_data, "java/util/Vector", "elementData", "[Ljava/lang/Object;" },
    { &KnownSlots::vector_element_count, "java/util/Vector", "elementCount", "I" },
    { &KnownSlots::hashtable_table, "java/util/Hashtable", "table", "[Ljava/util/Hashtable$Entry;" },
    { &KnownSlots::entry_hash, "java/util/Hashtable$Entry", "hash", "I" },
    { &KnownSlots::entry_key, "java/util/Hashtable$Entry", "key", "Ljava/lang/Object;" },
    { &KnownSlots::entry_next, "java/util/Hashtable$Entry", "next", "Ljava/util/Hashtable$Entry;" },
    { &KnownSlots::enumeration_table, "java/util/HashtableEnumeration", "table", "[Ljava/util/Hashtable$Entry;" },
    { &KnownSlots::enumeration_index, "java/util/HashtableEnumeration", "index", "I" },
    { &KnownSlots::enumeration_entry, "java/util/HashtableEnumeration", "entry", "Ljava/util/Hashtable$Entry;" },
};

// The platform value is the product's name written as one word.
constexpr std::pair<std::string_view, std::string_view> DEFAULT_PROPERTIES[] = {
    { "microedition.configuration", "CLDC-1.1" },
    { "microedition.profiles", "MIDP-2.0" },
    { "microedition.encoding", "UTF-8" },
    { "microedition.locale", "vi-VN" },
    { "microedition.platform", "Vantorelle" },
    { "file.encoding", "UTF-8" },
    { "line.separator", "\n" },
};

// Takes a String array and returns nothing. A main with another signature is not found by
// start_main.
constexpr std::string_view MAIN_DESCRIPTOR = "([Ljava/lang/String;)V";

} // namespace

std::string VmError::text() const
{
    switch (kind) {
    case Load: return "load error: " + payload;
    case NoMain: return "no main method: " + payload;
    case Uncaught: return "uncaught exception: " + payload;
    case Timeout: return "timeout";
    }
    // Reached only if kind holds a value outside the enumeration; the cases above return for each
    // named one.
    return "timeout";
}

Vm::Vm(ClassPath path) : class_path(std::move(path)) {}

Vm::~Vm() = default;

// Builds a machine ready for start_main: natives and default properties first, then the known
// classes, then the field slots that need those classes. If a class fails to load, the unfinished
// machine is destroyed and a Load error returned.
Expected<std::unique_ptr<Vm>, VmError> Vm::create(ClassPath class_path)
{
    std::unique_ptr<Vm> vm(new Vm(std::move(class_path)));
    vm->natives = build_native_map();
    for (auto [key, value] : DEFAULT_PROPERTIES)
        vm->properties.emplace(key, value);
    vm->started_at = std::chrono::steady_clock::now();
    vm->last_gc = std::chrono::steady_clock::now();

    ClassIndex loaded[std::size(KNOWN_CLASS_NAMES)] = {};
    for (std::size_t i = 0; i < std::size(KNOWN_CLASS_NAMES); ++i) {
        auto c = vm->load_class(KNOWN_CLASS_NAMES[i]);
        if (!c)
            return unexpected(VmError { VmError::Load, c.error().debug() });
        // Kept by position, so loaded[i] belongs to KNOWN_CLASS_NAMES[i].
        loaded[i] = *c;
    }
    // The numbers are positions in KNOWN_CLASS_NAMES: 1 is String, 5 is "[C", 8 is Integer.
    // Inserting or reordering a name there means changing them here. Classes without a field here
    // are loaded all the same, most of them for the slots below.
    vm->known_classes = KnownClasses {
        .string = loaded[1],
        .class_ = loaded[2],
        .thread = loaded[3],
        .char_array = loaded[5],
        .byte_array = loaded[6],
        .string_array = loaded[7],
        .integer = loaded[8],
    };
    for (const KnownSlot& k : KNOWN_SLOTS) {
        // The class was loaded in the loop above, so the lookup is dereferenced directly.
        ClassIndex owner = *vm->find_class(k.class_name);
        vm->known_slots.*k.slot = vm->instance_slot(owner, k.name, k.descriptor);
    }
    return vm;
}

// Gives each pair of name and descriptor one number, so members can be compared by id instead of
// by text. Ids count up from 0 in the order pairs are first asked for, and asking again returns
// the same one.
MemberId Vm::nd(std::string_view name, std::string_view descriptor)
{
    std::string key;
    key.reserve(name.size() + 1 + descriptor.size());
    // A semicolon cannot occur in a Java member name, so the first one marks where the name ends
    // and two different pairs cannot share a key.
    key.append(name).append(";").append(descriptor);
    if (auto it = member_ids.find(key); it != member_ids.end())
        return it->second;
    // The size before the insertion is the next free id. This holds as long as entries are not
    // removed from the map.
    MemberId id = static_cast<MemberId>(member_ids.size());
    member_ids.emplace(std::move(key), id);
    return id;
}

// Loads a class for a caller that wants a readable message: one prefix for a class that was not
// found, another for the remaining load errors.
Expected<void, std::string> Vm::load(std::string_view name)
{
    auto c = load_class(name);
    if (c)
        return {};
    const LoadError& e = c.error();
    return unexpected((e.kind == LoadError::NotFound ? "thiếu lớp " : "lỗi định dạng: ") + e.text);
}

// Prepares the main thread without running any of main; run_slice does that later. The steps are
// loading the class, finding main, building the argument array, then class initialisation with
// main's frame already in the list.
Expected<void, VmError> Vm::start_main(std::string_view class_name, std::span<const std::string> arguments)
{
    std::string binary(class_name);
    // Accepts the dotted form as well as the internal one: "a.b.Main" becomes "a/b/Main".
    std::replace(binary.begin(), binary.end(), '.', '/');
    auto c = load_class(binary);
    if (!c)
        return unexpected(VmError { VmError::Load, c.error().debug() });
    RtMethod* main = find_method(*c, nd("main", MAIN_DESCRIPTOR));
    // A static main without code (native or abstract) cannot run either.
    if (!main || !main->is_static() || !main->code)
        return unexpected(VmError { VmError::NoMain, std::string(class_name) });

    ObjId args = new_array(known_classes.string_array, text::checked_length(arguments.size()));
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        ObjId s = new_string(arguments[i]);
        heap.array_mut(args)->set(i, Value::of_ref(s));
    }

    ThreadIndex thread = spawn_thread(NULL_OBJ, "main");
    std::vector<Frame> frames;
    // A static method has no receiver, so the argument array is the frame's single argument.
    Value arg = Value::of_ref(args);
    frames.push_back(Frame::make(*main, std::span<const Value>(&arg, 1)));

    ObjId exception = NULL_OBJ;
    if (ensure_init(thread, frames, *c, exception) == InitOutcome::Failed) {
        // Described first, while the thread is still in place; the frames are dropped and the
        // thread retired after that.
        std::string description = describe_exception(exception);
        frames.clear();
        // Nothing will ever run on this thread: end it, so that the machine
        // can become idle.
        retire_thread(thread);
        return unexpected(VmError { VmError::Uncaught, std::move(description) });
    }
    // Until this assignment the thread has no frames of its own, and run_slice passes over such
    // threads.
    threads[thread].frames = std::move(frames);
    return {};
}

// One scheduling step: wakes threads whose time has come, then runs at most one runnable thread.
// With none to run it answers Idle when the program is over, or the time at which the next sleeper
// is due.
SliceOutcome Vm::run_slice()
{
    // Once an exit status is set no more threads are run, even if some are still runnable.
    if (exit_status)
        return SliceOutcome::idle();
    wake_threads(now());
    collection_check();

    std::size_t n = threads.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Looks round the ring starting at the cursor: with 3 threads and the cursor at 2 the
        // order is 2, 0, 1. With no threads the loop body is skipped, so there is no division by
        // zero.
        std::size_t i = (cursor + k) % n;
        const JThread& t = threads[i];
        if (t.state.kind == ThreadState::Runnable && !t.frames.empty()) {
            // Moved past the chosen thread before it runs, so the next step starts with its
            // neighbour and one busy thread cannot starve the rest.
            cursor = i + 1 == n ? 0 : i + 1;
            execute(static_cast<ThreadIndex>(i));
            return SliceOutcome::ran();
        }
    }

    // Daemon threads do not keep the machine alive. A blocked thread that is not a daemon does,
    // even when it has no wake time.
    bool live = std::any_of(threads.begin(), threads.end(),
        [](const JThread& t) { return t.state.kind != ThreadState::Terminated && !t.daemon; });
    if (!live)
        return SliceOutcome::idle();

    // The earliest deadline among the timed threads. It stays empty when they all wait without a
    // limit, and the caller then picks its own pause.
    std::optional<Instant> wake;
    for (const JThread& t : threads) {
        bool timed = t.state.kind == ThreadState::Sleeping || t.state.kind == ThreadState::Waiting ||
                     t.state.kind == ThreadState::Joining;
        if (timed && t.state.until && (!wake || *t.state.until < *wake))
            wake = t.state.until;
    }
    return SliceOutcome::wake_at(wake);
}

Expected<void, VmError> Vm::run_to_completion(std::chrono::nanoseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    Instant deadline = Clock::now() + timeout;
    for (;;) {
        SliceOutcome outcome = run_slice();
        if (outcome.kind == SliceOutcome::Idle)
            break;
        if (outcome.kind == SliceOutcome::WakeAt) {
            Instant t = Clock::now();
            // Without a known wake time it looks again after 5 ms. The pause is cut at the
            // deadline, so a sleep of 10 s under a 2 s timeout ends after 2 s.
            Instant wake = outcome.at.value_or(t + std::chrono::milliseconds(5));
            wake = std::min(wake, deadline);
            if (wake > t)
                std::this_thread::sleep_for(wake - t);
        }
        // Checked after running slices as well as after pauses, so a program that never sleeps
        // also times out. A slice already under way is finished first.
        if (Clock::now() >= deadline)
            return unexpected(VmError { VmError::Timeout, {} });
    }
    if (main_failure) {
        // Moved out and reset, so the failure is reported once and a later call does not see it
        // again.
        std::string failure = std::move(*main_failure);
        main_failure.reset();
        return unexpected(VmError { VmError::Uncaught, std::move(failure) });
    }
    return {};
}

// Lists the native methods declared by the embedded class library that have no entry in the native
// map. An unreadable archive is a fatal fault, while an entry that cannot be read or parsed is
// passed over.
std::vector<std::string> Vm::missing_natives() const
{
    std::span<const std::uint8_t> embedded = system_archive();
    auto archive = Source::jar(std::vector<std::uint8_t>(embedded.begin(), embedded.end()));
    if (!archive)
        internal_fault("the embedded class library is not a readable archive");
    std::vector<std::string> missing;
    for (const std::string& entry : archive->entry_names()) {
        if (!entry.ends_with(".class"))
            continue;
        auto bytes = archive->read(entry);
        if (!bytes)
            continue;
        auto cf = classfile::parse(*bytes);
        if (!cf)
            continue;
        auto name = cf->name();
        if (!name)
            continue;
        for (const MemberInfo& m : cf->methods) {
            if (!(m.access_flags & RtMethod::ACC_NATIVE))
                continue;
            auto nt = cf->member_name(m);
            if (!nt)
                continue;
            // Must have the form of the keys in the native tables, for example
            // "zrv/vm/Tls.verifyHost([BLjava/lang/String;)Z".
            std::string key = std::string(*name) + "." + std::string(nt->name) + std::string(nt->descriptor);
            if (natives.find(key) == natives.end())
                missing.push_back(std::move(key));
        }
    }
    // Sorted so the list does not depend on the order of entries in the archive.
    std::sort(missing.begin(), missing.end());
    return missing;
}

} // namespace zrv
