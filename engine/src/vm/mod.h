// vm/mod: the virtual machine object, the VM's door.
//
// A Vm is one complete Java virtual machine for one game: class table, heap,
// green threads and monitors, native map, properties, console, the MIDP
// state and the collector's thresholds. Nothing is global: two Vms share only
// the process-wide environment switches and the per-OS-thread value-vector
// pool. The owner builds it with Vm::create, may set properties, starts the
// main class once and then calls run_slice() over and over on one host
// thread; each call wakes threads, collects when the heap has grown past its
// thresholds and runs at most one Java thread for at most 4000 instructions.
//
// The fields are grouped as the modules that use them see them; every module
// reaches state through Vm& (and Ctx& inside natives), never through globals.
//
// Thread: one host thread at a time; no locks, no atomics. Natives run to
// completion between bytecode instructions, which is what makes Java-level
// atomicity hold.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/expected.h"
#include "vm/call.h"
#include "vm/class.h"
#include "vm/env_switches.h"
#include "vm/frame.h"
#include "vm/heap.h"
#include "vm/midp/midp.h"
#include "vm/native.h"
#include "vm/slots.h"
#include "vm/thread.h"
#include "vm/value.h"

namespace zrv {

struct MemoLookup;
struct Snap;

// The answer of one scheduling step.
struct SliceOutcome {
    enum Kind : std::uint8_t {
        Ran,    // a Java thread executed; more work may be ready at once
        WakeAt, // nothing could run, a live non-daemon thread exists; wake at `at` (none: outside event)
        Idle,   // the VM has exited, or no live non-daemon thread is left
    };
    Kind kind = Idle;
    std::optional<Instant> at; // WakeAt

    static SliceOutcome ran() { return { Ran, std::nullopt }; }
    static SliceOutcome wake_at(std::optional<Instant> at) { return { WakeAt, at }; }
    static SliceOutcome idle() { return { Idle, std::nullopt }; }
};

// The failure of building or running a VM.
struct VmError {
    enum Kind : std::uint8_t { Load, NoMain, Uncaught, Timeout };
    Kind kind = Load;
    std::string payload;

    // "load error: ", "no main method: ", "uncaught exception: " followed by
    // the payload, or "timeout".
    std::string text() const;
};

// Classes whose index the VM keeps for allocating without a name lookup.
struct KnownClasses {
    ClassIndex string = 0;       // java/lang/String
    ClassIndex class_ = 0;       // java/lang/Class
    ClassIndex thread = 0;       // java/lang/Thread
    ClassIndex char_array = 0;   // [C
    ClassIndex byte_array = 0;   // [B
    ClassIndex string_array = 0; // [Ljava/lang/String;
    ClassIndex integer = 0;      // java/lang/Integer
};

// Instance-field slots the VM and the natives read and write directly.
struct KnownSlots {
    std::size_t string_value = 0;            // String.value [C
    std::size_t class_vm_class = 0;          // Class.vmClass I: class index of a mirror
    std::size_t thread_vm_thread = 0;        // Thread.vmThread I: thread index + 1, 0 for none
    std::size_t thread_name = 0;             // Thread.name
    std::size_t thread_priority = 0;         // Thread.priority
    std::size_t thread_daemon = 0;           // Thread.daemon
    std::size_t thread_started = 0;          // Thread.started
    std::size_t thread_target = 0;           // Thread.target
    std::size_t throwable_detail_message = 0; // Throwable.detailMessage
    std::size_t throwable_backtrace = 0;     // Throwable.backtrace: String[] of stack lines
    std::size_t integer_value = 0;           // Integer.value
    std::size_t vector_element_data = 0;     // Vector.elementData
    std::size_t vector_element_count = 0;    // Vector.elementCount
    std::size_t hashtable_table = 0;         // Hashtable.table
    std::size_t entry_hash = 0;              // Hashtable$Entry.hash
    std::size_t entry_key = 0;               // Hashtable$Entry.key
    std::size_t entry_next = 0;              // Hashtable$Entry.next
    std::size_t enumeration_table = 0;       // HashtableEnumeration.table
    std::size_t enumeration_index = 0;       // HashtableEnumeration.index
    std::size_t enumeration_entry = 0;       // HashtableEnumeration.entry
};

// A field found by lookup: the declaring class and the position in its fields.
struct FieldPos {
    ClassIndex owner = 0;
    std::uint32_t position = 0;
};

// A resolved field reference, as cached in a CpSlot.
struct ResolvedField {
    std::size_t slot = 0;
    ClassIndex owner = 0;
    bool is_static = false;
};

// What ensure_init could do for a class.
enum class InitOutcome : std::uint8_t {
    Done,       // initialised, or being initialised by this thread
    Pushed,     // a <clinit> frame was pushed: run it, then try again
    Busy,       // another thread is initialising it: wait and try again
    Failed,     // its initialisation failed before; the exception is set
};

class Vm {
public:
    static constexpr std::uint32_t SLICE_BUDGET = 4000;
    static constexpr std::uint64_t LIVE_THRESHOLD_FLOOR = 50000;
    static constexpr std::uint64_t BYTE_THRESHOLD_FLOOR = 16u << 20;
    static constexpr std::uint64_t HEAP_LIMIT = 512u << 20;

    // Builds a machine over a class path whose system source is the built-in
    // class library: merges the native tables, sets the default properties,
    // loads the VM-known classes and looks up the VM-known field slots. No
    // Java code runs. A VM-known class that does not load gives VmError::Load
    // with the LoadError's debug form.
    static Expected<std::unique_ptr<Vm>, VmError> create(ClassPath class_path);

    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;
    ~Vm();

    // --- Time slices (mod.cpp) ---

    // Loads a class (dots or slashes) and starts its static
    // main([Ljava/lang/String;)V on a new thread named "main".
    Expected<void, VmError> start_main(std::string_view class_name, std::span<const std::string> arguments);
    // One scheduling step.
    SliceOutcome run_slice();
    // Steps until idle or until the timeout has passed (headless runs).
    Expected<void, VmError> run_to_completion(std::chrono::nanoseconds timeout);
    // Loads a class; a failure in words ("thiếu lớp ...", "lỗi định dạng: ...").
    Expected<void, std::string> load(std::string_view name);
    // Binding keys of the class library's native methods with no entry in
    // `natives`, sorted.
    std::vector<std::string> missing_natives() const;
    // The member id of a name plus descriptor: consecutive from 0 in order of
    // first request.
    MemberId nd(std::string_view name, std::string_view descriptor);

    // --- Classes (class.cpp) ---

    // The one way classes come into existence (besides primitive_class).
    Expected<ClassIndex, LoadError> load_class(std::string_view name);
    std::optional<ClassIndex> find_class(std::string_view name) const;
    // The class of a primitive type code letter B C D F I J S V Z.
    std::optional<ClassIndex> primitive_class(char letter);

    // --- Member lookup and resolution (lookup.cpp) ---

    std::optional<FieldPos> find_field(ClassIndex c, MemberId id) const;
    RtMethod* find_method(ClassIndex c, MemberId id) const;
    RtMethod* find_interface_method(ClassIndex c, MemberId id) const;
    // The method a virtual call on a receiver of class r selects; cached per
    // receiver class, absence included. Null when there is none.
    RtMethod* find_virtual(ClassIndex r, MemberId id);
    // The interface method body a class inherits when no class declares one.
    RtMethod* default_method(ClassIndex r, MemberId id) const;
    // The slot of a field the class library declares; a missing field is the
    // internal fault "missing field <name> <descriptor>".
    std::size_t instance_slot(ClassIndex c, std::string_view name, std::string_view descriptor);
    bool is_assignable(ClassIndex from, ClassIndex to) const;
    bool implements(ClassIndex target, ClassIndex c) const;
    // Resolve entry k of c's constant pool and cache it in c's cp_slots; a
    // failure answers the exception object to throw and caches nothing.
    Expected<ResolvedField, ObjId> resolve_field_slow(std::vector<Frame>& frames, ClassIndex c, std::uint16_t k);
    Expected<RtMethod*, ObjId> resolve_method_slow(std::vector<Frame>& frames, ClassIndex c, std::uint16_t k);

    // --- Strings, objects, mirrors, console, properties (strings.cpp) ---
    // None runs Java code, initialises a class or collects. While a native
    // runs (natives_capped), the array, string and clone makers throw
    // HeapExhausted instead of passing the heap limit; the native call
    // turns that into OutOfMemoryError.
    struct HeapExhausted {};
    bool natives_capped = false;
    void charge_native(std::uint64_t bytes) const;

    ObjId new_object(ClassIndex c);
    ObjId new_array(ClassIndex array_class, std::uint32_t length);
    ObjId new_byte_array(std::span<const std::uint8_t> bytes);
    ObjId new_string(std::string_view utf8);
    ObjId new_string_utf16(std::u16string units);
    // The interned string of a UTF-16 text.
    ObjId intern(std::u16string units);
    // The units of a string's value array, in place (valid until the heap
    // next changes); empty when value is null or not a char[].
    std::span<const std::uint16_t> string_utf16(ObjId string) const;
    // The same units as UTF-8; unpaired surrogates become U+FFFD.
    std::string string_value(ObjId string) const;
    ObjId mirror(ClassIndex c);
    ClassIndex mirror_class(ObjId mirror) const;
    // The fields of an object that must be an instance of class c or of a
    // subclass, for reading and writing it by the known slots. Bytecode is
    // not verified, so a broken class can hand a native any object; another
    // one is the internal fault "expected <class>, got <class>".
    Fields fields_of(ObjId obj, ClassIndex c) const;
    // The shallow copy behind Object.clone().
    ObjId clone_object(ObjId id);
    // Whether the class (loaded by binary name) has the field or method,
    // inherited ones included; a load failure as the LoadError's debug form.
    Expected<bool, std::string> has_member(std::string_view class_name, std::string_view name,
        std::string_view descriptor, bool is_field);
    void set_property(std::string key, std::string value);
    // Everything written to the console since the last call, as UTF-8 with
    // invalid sequences replaced by U+FFFD; the buffer is emptied.
    std::string take_console();
    // A game resource (leading slashes dropped, ".class" names refused).
    std::optional<std::vector<std::uint8_t>> resource(std::string_view path) const;

    // --- Natives (native.cpp) ---

    // The native function of a native method, bound on first success; a miss
    // is not remembered.
    NativeFn bind_native(RtMethod& method);
    // "class/Name.method(desc)" of a method.
    std::string native_key(const RtMethod& method) const;

    // --- Threads (thread.cpp) ---

    // A new Runnable thread with an empty frame stack; without an object a
    // java/lang/Thread is made for it with the given name.
    ThreadIndex spawn_thread(ObjId thread_object, std::string_view name);
    // One pass in index order: deadlines that have passed, ended join
    // targets, and free monitors handed to the lowest blocked index.
    void wake_threads(Instant now);
    // Ends a thread: releases its monitors, wakes its joiners, frees its index.
    void retire_thread(ThreadIndex thread);
    // Takes one level of obj's monitor; false (nothing changed) when another
    // thread owns it, and the caller then blocks.
    bool monitor_enter(ThreadIndex thread, ObjId obj);
    // Leaves one level; false (nothing changed) when the thread is not the owner.
    bool monitor_exit(ThreadIndex thread, ObjId obj);
    // The object a call of the method locks: 0 when not synchronized, the
    // mirror for a static method, else the receiver (0 when null or absent).
    ObjId method_lock(RtMethod& method, std::span<const Value> args);
    // "#i <state>" per thread, then up to four frame lines, top first.
    std::string debug_threads() const;
    // The monotonic clock of deadlines, slices and collections; `clock`
    // replaces it when set (tests).
    Instant now() const { return clock ? clock() : std::chrono::steady_clock::now(); }

    // --- Copies of the MIDlet in their own class namespaces (slots.cpp) ---

    // The suite's slot list: the classes of its numbered MIDlet entries.
    std::vector<std::string> slot_classes() const;
    bool is_slot_class(ClassIndex c) const;
    // The namespace of the copy whose MIDlet class is `name` (index c).
    std::optional<SlotNamespace> slot_namespace(
        std::string_view name, const std::vector<std::string>& list, ClassIndex c) const;
    // The game class a Java thread works for.
    std::optional<ClassIndex> thread_owner(ThreadIndex t) const;
    // Retires the copy's threads (never t), closes its connections, resets
    // its classes when asked, and writes the console line.
    void reset_slot(ThreadIndex t, std::string_view name, const SlotNamespace& ns, std::string_view reason,
        bool reset_classes);
    // Around Class.newInstance: a copy instantiated again is reset first.
    void before_new_instance(ThreadIndex t, ClassIndex c);
    void after_new_instance(ClassIndex c, ObjId object);
    // Stops the copy whose MIDlet is this object.
    void stop_slot_object(ThreadIndex t, ObjId object);
    // Stops the copy whose notifyDestroyed is on this frame stack.
    void slot_check(ThreadIndex t, const std::vector<Frame>& frames);

    // --- The MIDlet and its host events (midp/events.cpp) ---
    // Each post appends to the host event queue (a REPAINT while one is
    // pending is dropped) and makes the thread waiting for host events
    // runnable.

    void post_event(HostEvent event);
    void post_key(std::int32_t kind, std::int32_t code);
    void post_pointer(std::int32_t kind, std::int32_t x, std::int32_t y);
    void audio_ended(std::int32_t player);
    // Clamps both sides to 16..8192; a new size updates a SIZE_CHANGED still
    // queued, or queues one.
    void resize_screen(std::uint32_t width, std::uint32_t height);
    // Sets up the screen (black, at least 16 by 16), the suite's attributes
    // (a later pair replaces an earlier one of the same key) and the data
    // folder (created; a failure is ignored), then starts
    // javax/microedition/midlet/Launcher.main with the MIDlet class name.
    Expected<void, VmError> start_midlet(std::span<const std::pair<std::string, std::string>> properties,
        std::optional<std::string> data_folder, std::uint32_t width, std::uint32_t height,
        std::string_view midlet_class);
    // Runs Launcher.shutdown on a new thread "shutdown" until it ends or the
    // limit has passed; does nothing when the game exited by other means
    // than notifyDestroyed or the launcher never loaded.
    void shutdown_midlet(std::chrono::nanoseconds limit);
    // The class library's start failure text, else the uncaught exception
    // that ended the thread "main", else none.
    std::optional<std::string> start_failure() const;

    // --- Host-drawn screens (midp/host_screen.cpp) ---

    struct UiTake {
        std::optional<std::string> screen_json;
        std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> images;
    };
    // None unless the published screen or its images changed since the last take.
    std::optional<UiTake> take_ui();
    // Queues host event 14 (a, b, c) with the text that belongs to it.
    void ui_action(std::int32_t a, std::int32_t b, std::int32_t c, std::optional<std::string> text);

    // --- Interpreter, invocation, exceptions (interp) ---

    // Runs one thread for one budget; retires it when its stack runs empty.
    void execute(ThreadIndex thread);
    ObjId make_exception(std::vector<Frame>& frames, std::string_view class_name,
        std::optional<std::string_view> message);
    ObjId load_error(std::vector<Frame>& frames, const LoadError& error);
    std::string describe_exception(ObjId exception);
    // Initialises class c (its superclasses first) as far as this thread can
    // now; on Failed, `exception` holds the NoClassDefFoundError to throw.
    InitOutcome ensure_init(ThreadIndex thread, std::vector<Frame>& frames, ClassIndex c, ObjId& exception);
    // The bytecode loop over a thread's lent frame stack (interp.cpp); the
    // budget is decremented in place, one unit per dispatched instruction.
    FramesOutcome run_frames(ThreadIndex thread, std::vector<Frame>& frames, std::uint32_t& budget);
    // Unwinds to the innermost matching handler (releasing monitors, failing
    // class initialisers), or empties the stack and reports it as uncaught.
    void throw_exception(ThreadIndex thread, std::vector<Frame>& frames, ObjId exception);
    // A String[] of stack lines, top frame first; with an exception, the
    // frames running that object's own constructors are left out.
    ObjId capture_stack(std::span<const Frame> frames, ObjId exception);
    // "pkg.Class.method(File.java:12)".
    std::string frame_line(const Frame& frame) const;
    // Resolves a class constant of c's pool, caching it in cp_slots.
    Expected<ClassIndex, ObjId> resolve_class(std::vector<Frame>& frames, ClassIndex c, std::uint16_t index);
    // The target of invokespecial from class `current`.
    RtMethod* special_target(ClassIndex current, RtMethod* method);
    // The nested arrays of multianewarray, outermost first, depth first.
    ObjId new_multi_array(ClassIndex array_class, std::span<const std::int32_t> lengths);

    // --- Collector ---

    // A full collection with the result tables included, then the threshold
    // update; answers the number of slots freed.
    std::size_t gc();
    // The collection a program asks for (Runtime.gc): none within 100 ms of
    // the last collection, else a collection with the caller's frames as
    // extra roots; answers the slots freed when it collected.
    std::optional<std::size_t> gc_requested(std::span<const Frame> extra_frames);
    // The slice check: collects when the heap has passed a threshold.
    void collection_check();
    // The array budget of newarray, anewarray and multianewarray, of plain
    // new past the heap limit and of the natives that make arrays of a
    // size they are given: collects (with the running thread's frames) when
    // the estimate would pass the byte threshold or the heap limit, then
    // answers whether the heap limit still holds.
    bool array_budget(std::span<const Frame> running_frames, std::uint64_t estimate);
    // Every root in collection order: thread objects, thread frames then the
    // extra frames, class statics, mirrors, result tables (MemoRoots::Included) and
    // string constants, interned strings, monitor objects, pinned objects,
    // the running copies' MIDlets.
    enum class MemoRoots : std::uint8_t { Included, Left };
    std::vector<ObjId> roots(std::span<const Frame> extra_frames, MemoRoots memo) const;

    // --- Result memoisation (memo.cpp) ---

    // At an invokestatic of a method with a plan, after resolution and class
    // initialisation; the caller's operand stack holds the arguments on top.
    // Either answers from the cache (arguments replaced by the result, pc
    // moved past the call) or says to run the call, with the pending entry
    // its frame is to carry when there is one.
    MemoLookup memo_lookup(Frame& caller, ClassIndex c, MemoPlan& plan);
    // When a frame carrying a pending entry returns a value; `frames` are
    // the thread's frames left after it (extra roots for counting).
    void memo_store(std::span<const Frame> frames, ClassIndex c, MemoPlan& plan, MemoPending&& pending,
        Value result);
    // Whether the class's current statics agree with a snapshot list.
    bool memo_matches(ClassIndex c, const MemoPlan& plan, std::span<const Snap> snaps) const;

    // ---------------------------------------------------------------- fields

    // device services
    MidpState midp;

    // classes
    ClassPath class_path;
    std::deque<RtClass> classes;       // the class index is the position
    TextMap<ClassIndex> class_ids;     // binary name / array descriptor
    std::vector<std::string> loading;  // definitions under way, innermost last
    TextMap<MemberId> member_ids;      // "name;descriptor"

    // heap
    Heap heap;
    std::unordered_map<std::u16string, ObjId> interned;
    std::vector<ObjId> pinned;
    std::uint64_t live_threshold = LIVE_THRESHOLD_FLOOR;
    std::uint64_t byte_threshold = BYTE_THRESHOLD_FLOOR;
    std::uint64_t heap_limit = HEAP_LIMIT;
    Instant last_gc;
    std::uint64_t collections = 0; // statistic: collections run so far
    // Collect at every point that may collect and keep freed slots out of
    // reuse for a while, so that a missed root faults instead of silently
    // aliasing a new object. Test builds take it from ZRV_GC_STRESS.
    bool gc_stress = gc_stress_default();
    // The load-time rewrites of the classes this VM defines from now on
    // (switched off to compare results with and without them).
    bool scan_loops = env_switches().scan_loops;
    bool fold_constants = env_switches().fold_constants;

    // threads
    std::function<Instant()> clock; // empty: std::chrono::steady_clock; set, also currentTimeMillis
    std::vector<JThread> threads;
    std::vector<ThreadIndex> free_threads;
    std::size_t cursor = 0;
    MonitorTable monitors;

    // natives
    NativeMap natives;

    // properties and console
    TextMap<std::string> properties;
    std::vector<std::uint8_t> console;

    // lifecycle
    std::optional<std::int32_t> exit_status; // once set, the VM has exited
    // The uncaught exception that ended the thread "main", described.
    std::optional<std::string> main_failure;
    Instant started_at;
    std::uint64_t executed_instructions = 0;

    // well-known
    KnownClasses known_classes;
    KnownSlots known_slots;

    // interpreter caches (interp.cpp)
    InterpCache interp_cache;

private:
    explicit Vm(ClassPath class_path);

    // Whether ZRV_GC_STRESS asks for stress collections (test builds only).
    static bool gc_stress_default();
    // Collects from every root plus the extra frames and updates thresholds.
    std::size_t collect(std::span<const Frame> extra_frames);
    // Whether a stress run collects at this point.
    bool stress_due() const;

    Expected<ClassIndex, LoadError> define_class(const std::string& name);
    Expected<ClassIndex, LoadError> define_array_class(const std::string& name);
};

} // namespace zrv
