// vm/class: runtime classes, their members, and the class path.
//
// A class index is the position of an RtClass in Vm::classes; classes are
// never unloaded, so an index, an RtClass& and an RtMethod* stay valid for the
// life of the Vm (the class table is a deque: appending never moves a class).
// A member id is the number Vm::nd gives a name plus descriptor, the same in
// every class, so the per-class member maps work across a hierarchy.
//
// Caches (cp_slots, vcache, dispatch_memo, special_memo) hold raw RtMethod
// pointers: the methods are owned by their class's `methods` and live as
// long as the Vm.
//
// Thread: the owning Vm's host thread only; nothing here locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "common/expected.h"
#include "vm/call.h"
#include "vm/heap.h"
#include "vm/value.h"

namespace zrv {

struct ClassFile;
struct Constant;
struct Code;
struct RtClass;
struct MemoPlan;
struct CpSlot;

using ClassIndex = std::uint32_t;
using MemberId = std::uint32_t;

// Hash of text-keyed maps that are looked up with string_view (no temporary
// std::string per lookup).
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
};
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

// Why a class could not be loaded. Loading never throws; Vm::load_error turns
// NotFound into NoClassDefFoundError (text with dots) and Format into
// ClassFormatError (text as it is).
struct LoadError {
    enum Kind : std::uint8_t {
        NotFound, // no source holds the class, or its file defines another class
        Format,   // malformed array name, unparsable class file, circularity
    };
    Kind kind = NotFound;
    std::string text;

    // Variant name and quoted text: NotFound("java/lang/Thread").
    std::string debug() const;
};

// Initialisation state; classes from class files start Pending, array and
// primitive classes Done. The transitions belong to class initialisation.
struct ClassInit {
    enum State : std::uint8_t { Pending, Running, Done, Failed };
    State state = Pending;
    std::uint32_t thread = 0; // Running: the thread that runs <clinit>
};

// Return kind of a method descriptor: the Value variant order plus one, 0 void.
enum class RetKind : std::uint8_t { Void, Int, Long, Float, Double, Ref };

struct RtField {
    std::string name;
    std::string descriptor;
    std::size_t slot = 0; // instance: index into the object's fields; static: into statics
    std::uint16_t access_flags = 0;

    bool is_static() const { return access_flags & 0x0008; }
};

// The last receiver class and target of a virtual dispatch through a method.
struct DispatchMemo {
    static constexpr ClassIndex NONE = 0xFFFFFFFFu;
    ClassIndex receiver = NONE;
    RtMethod* target = nullptr;
};

// One field or call instruction of a method that the loop has resolved and
// now runs in its quickened form (vm/opcodes.def: zrv_getfield ...): the
// instruction's operand is the site's number in RtMethod::quick_sites. The
// site keeps what the instruction would otherwise look up again every time,
// and for instance fields and virtual calls a cache of the last receiver
// shape or class it met.
struct QuickSite {
    static constexpr std::uint64_t NO_SHAPE = UINT64_MAX; // no HeapObj::shape_key is all ones
    // Instance field: the receiver shape last seen, and the field's kind in
    // it. Static field: the declaring class. Both: the slot.
    std::uint64_t shape = NO_SHAPE;
    RtClass* owner = nullptr;
    std::uint32_t slot = 0;
    Tag tag = Tag::Int;
    // Static field: its entry in the owner's statics, which stay where they
    // are for the class's life (a slot reset copies the initial values in).
    Value* cell = nullptr;
    // Call: the resolved method, its argument count with the receiver, and
    // the method the receiver class last seen selected (none yet: null).
    std::uint32_t nargs = 0;
    RtMethod* method = nullptr;
    ClassIndex receiver = 0;
    RtMethod* target = nullptr;
};

// Where a quick site's instruction stands and what it was before it was
// quickened, so that it can be put back (vm/interp_calls:
// unquicken_static_sites). Apart from QuickSite, which the loop reads.
struct QuickOrigin {
    std::uint32_t at = 0;
    std::uint8_t bytes[3] = {}; // opcode and operand
};

// What the loop charges and checks once for the straight-line run of
// instructions that starts at one instruction (vm/bytecode: plan_runs). A
// run ends at the first instruction that leaves it: a branch, switch, jsr or
// ret, a call, a return, athrow. Entries of RtMethod::runs are indexed by pc.
struct RunInfo {
    // Instructions from this one to the end of its run, this one included;
    // RUN_ALWAYS_CAREFUL for a run whose bounds did not fit below or
    // exceed the method's max_stack.
    std::uint16_t length = 0;
    // Most entries the run can take from below the operand stack's depth at
    // its start (fall), and that plus the most it can leave above it (span),
    // over every path its instructions may take (pop2 and the dup2 forms move
    // one or two entries by the values' kinds at run time). A run that ends
    // at a branch (if*, goto, goto_w) also covers the runs the branch goes on
    // into, and theirs, round every loop, so that a charged run proves the
    // next one's bounds and the branch checks only the budget. A run may
    // start unchecked at depth d when fall <= d <= room - (span - fall); span
    // is at most max_stack, so room - span cannot wrap.
    std::uint8_t fall = 0;
    std::uint8_t span = 0;
};
// Longer than any budget the loop is given: a run of this length is always
// counted and checked instruction by instruction.
inline constexpr std::uint16_t RUN_ALWAYS_CAREFUL = 0xFFFF;

// Where a method's code stands with the interpreter's check.
enum class CodeCheck : std::uint8_t {
    Unchecked, // no frame of it has run yet
    Sound,     // checked; frames run
    Broken,    // checked and refused; every run raises VerifyError
};

struct RtMethod {
    static constexpr std::uint16_t ACC_STATIC = 0x0008;
    static constexpr std::uint16_t ACC_SYNCHRONIZED = 0x0020;
    static constexpr std::uint16_t ACC_NATIVE = 0x0100;
    static constexpr std::uint16_t ACC_ABSTRACT = 0x0400;

    std::vector<std::uint8_t> param_codes; // I J F D L per declared parameter
    bool wide_params = false;              // a J or D among them
    std::string name;
    std::string descriptor;
    std::shared_ptr<Code> code;            // rewritten copy; null for native and abstract methods
    NativeFn native = nullptr;             // bound on first call
    PureNativeFn pure_native = nullptr;    // bound with `native` when it only computes from its arguments
    DispatchMemo dispatch_memo;
    // The quickened instructions of `code`, numbered as their operands name
    // them; only the loop appends, and only while it runs this method.
    std::vector<QuickSite> quick_sites;
    std::vector<QuickOrigin> quick_origins; // numbered as quick_sites
    // invokespecial of this method: the method it selects, keyed by the class
    // whose code makes the call (the receiver class plays no part).
    DispatchMemo special_memo;
    std::unique_ptr<MemoPlan> memo;        // result-memoisation plan, when the method has one
    ClassIndex class_index = 0;            // declaring class
    MemberId nd = 0;
    std::uint16_t access_flags = 0;
    RetKind ret_kind = RetKind::Void;
    // The interpreter's one-time check of `code` before its first frame runs.
    CodeCheck code_check = CodeCheck::Unchecked;
    // Made with a Sound check: the runs of `code` by pc, and the constant-pool
    // cache of the declaring class (which never moves), so that entering a
    // frame of the method looks neither up again.
    std::vector<RunInfo> runs;
    // runs.data() less sizeof(RunInfo) times the code's address (unsigned,
    // wrapping): the run of pc is at runs_bias + sizeof(RunInfo) * pc. Kept
    // here because every frame entry needs it.
    std::uintptr_t runs_bias = 0;
    CpSlot* cp = nullptr;
    // Made with a Sound check too, for a plain Java method (code, neither
    // synchronized nor memoised, no long or double parameter, so that its
    // arguments are its first locals as they lie): what a call needs to push
    // its frame without looking at the method's code again. A call site
    // compares its argument count with `site_key`: equal, it pushes the
    // frame; equal with LEAF set, it runs the method as a leaf
    // (interp::leaf_charge); otherwise (NOT_PLAIN for every other method) it
    // takes the general path. So a plain call asks nothing more for leaves.
    struct PlainCall {
        static constexpr std::uint32_t NOT_PLAIN = UINT32_MAX;
        static constexpr std::uint32_t LEAF = 0x80000000u;
        std::uint32_t site_key = NOT_PLAIN;
        std::uint32_t nargs = NOT_PLAIN; // with the receiver
        std::uint32_t locals = 0;        // entries its locals take (the arguments first)
        std::uint32_t max_stack = 0;
        std::uint64_t fit_slots = 0;     // budget slots the fits check counts it as
        std::uint64_t frame_slots = 0;   // budget slots its frame is counted as
        std::uint64_t entries = 0;       // free value-stack entries a call must find above the arguments
        const std::uint8_t* code_bytes = nullptr;
        // Instructions a leaf's body charges (interp::leaf_charge); 0 for a
        // method that is not a leaf, interp::LEAF_PENDING for one that may
        // become one once its field and constant instructions are quickened.
        // Set with set_leaf_charge, which keeps site_key in step.
        std::uint32_t leaf_charge = 0;
        // Calls until a pending leaf is looked at again (settle_leaf).
        std::uint32_t leaf_wait = 1;
        // What a leaf's call must find free, counted as the frames of the
        // leaf and of the leaves it calls nested would be, so that those
        // calls need not look: frames beyond its own (and the bytes of
        // frames below which it fits), budget slots (at least fit_slots)
        // and value-stack entries above its arguments (at least entries).
        std::uint32_t leaf_frames = 0;
        std::uint64_t leaf_frame_bytes = 0;
        std::uint64_t leaf_slots = 0;
        std::uint64_t leaf_entries = 0;

        void set_leaf_charge(std::uint32_t charge)
        {
            leaf_charge = charge;
            site_key = charge ? nargs | LEAF : nargs;
        }
    };
    PlainCall plain_call;

    RtMethod();
    RtMethod(RtMethod&&) noexcept;
    RtMethod& operator=(RtMethod&&) noexcept;
    ~RtMethod();

    bool is_static() const { return access_flags & ACC_STATIC; }
    bool is_native() const { return access_flags & ACC_NATIVE; }
    bool is_abstract() const { return access_flags & ACC_ABSTRACT; }
    bool is_synchronized() const { return access_flags & ACC_SYNCHRONIZED; }
};

// The Value of an Integer, Float, Long or Double pool constant; none for
// every other kind.
std::optional<Value> number_constant(const Constant& constant);

// The resolution cache of one constant-pool entry (16 bytes). A Constant
// slot holds the Value of an int, float, long or double constant, so that ldc
// pushes it without going back to the class file.
struct CpSlot {
    enum Kind : std::uint8_t { Unresolved, Class, Field, Method, String, Constant };
    Kind kind = Unresolved;
    bool is_static = false; // Field
    Tag tag = Tag::Int;     // Constant: the value's tag
    std::uint32_t index = 0; // Class: class index; Field: declaring class; String: ObjId
    union {
        std::size_t slot;    // Field: the RtField slot
        RtMethod* method;    // Method
        std::uint64_t bits;  // Constant: the value's eight payload bytes
    };

    CpSlot() : slot(0) {}
    static CpSlot of_class(ClassIndex c)
    {
        CpSlot s;
        s.kind = Class;
        s.index = c;
        return s;
    }
    static CpSlot of_field(bool is_static, ClassIndex owner, std::size_t slot)
    {
        CpSlot s;
        s.kind = Field;
        s.is_static = is_static;
        s.index = owner;
        s.slot = slot;
        return s;
    }
    static CpSlot of_method(RtMethod* m)
    {
        CpSlot s;
        s.kind = Method;
        s.method = m;
        return s;
    }
    static CpSlot of_string(ObjId id)
    {
        CpSlot s;
        s.kind = String;
        s.index = objid_raw(id);
        return s;
    }
    static CpSlot of_constant(const Value& v)
    {
        CpSlot s;
        s.kind = Constant;
        s.tag = v.tag;
        std::memcpy(&s.bits, &v, sizeof s.bits);
        return s;
    }
    ObjId string_id() const { return ObjId { index }; }
    // A Constant slot's value, byte for byte the Value it was made of (the
    // bytes after the tag are zero, as in every Value::of_* result).
    Value constant() const { return Value::from_words(bits, tag); }
};
static_assert(sizeof(CpSlot) == 16);

// Array classes: the component class (absent for primitive elements) and the
// element code (B C D F I J S Z, or L for every reference element).
struct ArrayInfo {
    std::optional<ClassIndex> component;
    char element = 'L';
};

struct RtClass {
    static constexpr std::uint16_t ACC_INTERFACE = 0x0200;
    static constexpr std::uint16_t ACC_ABSTRACT = 0x0400;
    static constexpr std::uint16_t ACC_SUPER = 0x0020;

    ClassInit init;
    std::optional<ClassIndex> super_class;
    std::vector<ClassIndex> interfaces;
    std::string name;                 // binary name as requested, also the class_ids key
    std::uint16_t access_flags = 0;
    ClassIndex index = 0;
    ObjId mirror = NULL_OBJ;          // its java/lang/Class object once asked for
    std::optional<ArrayInfo> array;
    std::vector<RtField> fields;      // declared here, class-file order
    std::unordered_map<MemberId, std::uint32_t> field_ids;
    std::vector<std::shared_ptr<RtMethod>> methods; // declared here, class-file order
    std::unordered_map<MemberId, std::uint32_t> method_ids;
    std::vector<Value> instance_defaults; // superclass's first, then this class's instance fields
    static constexpr std::uint32_t NO_LAYOUT = UINT32_MAX;
    std::uint32_t heap_layout = NO_LAYOUT; // the heap's layout of instance_defaults, once made
    std::vector<Value> statics;
    std::vector<Value> static_initial;
    std::vector<CpSlot> cp_slots;     // one per constant-pool index, index 0 included
    std::unordered_map<MemberId, RtMethod*, IdHasher> vcache; // null: cached absence
    std::shared_ptr<const ClassFile> class_file;
    std::optional<std::string> source_file;

    bool is_interface() const { return access_flags & ACC_INTERFACE; }
    // The binary name with every '/' replaced by '.'.
    std::string dotted_name() const;
};

// One place class bytes and resources come from: a ZIP archive held in memory,
// or a map of loose entries. Move-only: a Jar owns its archive reader, whose
// cursor moves with every read.
class Source {
public:
    // Largest entry a Jar source hands out; bigger entries read as missing.
    static constexpr std::uint64_t MAX_ENTRY_SIZE = 64u << 20;

    // jar_source: opens the bytes as a ZIP archive; the error is the archive
    // reader's own message.
    static Expected<Source, std::string> jar(std::vector<std::uint8_t> bytes);
    static Source files(std::map<std::string, std::vector<std::uint8_t>> entries);

    Source(Source&&) noexcept;
    Source& operator=(Source&&) noexcept;
    ~Source();

    // The bytes of an entry by exact name; none when it is missing, too large,
    // damaged or unreadable. Nothing is cached: every call reads again.
    std::optional<std::vector<std::uint8_t>> read(std::string_view name) const;
    bool contains(std::string_view name) const;
    // Entry names in archive order (a Files source: in name order).
    std::vector<std::string> entry_names() const;

private:
    struct Archive;
    using Files = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;
    explicit Source(std::unique_ptr<Archive> archive);
    explicit Source(Files files);

    std::unique_ptr<Archive> m_archive; // set for a Jar source
    Files m_files;
};

Expected<Source, std::string> jar_source(std::vector<std::uint8_t> bytes);

// The built-in class library first (always exactly one system source), then
// the game's sources in the order they were added. Names under java/, javax/
// and zrv/ come only from the system sources; resources only from the game.
class ClassPath {
public:
    // A class path over the class library embedded in the engine. An archive
    // that does not open is an internal fault.
    ClassPath();
    ClassPath(ClassPath&&) noexcept = default;
    ClassPath& operator=(ClassPath&&) noexcept = default;

    Expected<void, std::string> add_jar(std::vector<std::uint8_t> bytes);
    void add_files(std::map<std::string, std::vector<std::uint8_t>> files);

    std::optional<std::vector<std::uint8_t>> read_class(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> read_resource(std::string_view path) const;
    // Whether a system source holds "<name>.class".
    bool is_system(std::string_view name) const;

    std::vector<Source> system;
    std::vector<Source> game;
};

// Whether a binary name is reserved for the built-in library.
bool is_system_name(std::string_view name);

// The code letter of a primitive type name (int -> I, void -> V, ...).
std::optional<char> primitive_code(std::string_view type_name);
// One code letter per parameter: I (byte, char, short, int, boolean), J, F, D,
// L (objects and arrays); empty when the descriptor does not parse.
std::vector<std::uint8_t> param_codes(std::string_view method_descriptor);
RetKind ret_kind(std::string_view method_descriptor);

} // namespace zrv
