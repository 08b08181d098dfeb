// classfile: the Java class-file parser (format major versions 45 to 69), the
// constant-pool and member lookups made on a parsed class, field and method
// descriptors, and line-number lookup.
//
// The parser checks only what it needs to build these records: the magic, the
// version range, the constant-pool tags and shapes, that every read stays
// inside the buffer (and inside the attribute being read), and that the
// class's own name resolves. Indices held by members and interfaces, access
// flags and bytecode are stored as found; the accessors resolve indices and
// report a ClassFormatError when they do not fit.
//
// Every text handed out (string_view) points into the ClassFile's constant
// pool, or into the descriptor text given, and stays valid while that record
// lives. A parsed ClassFile never changes and may be read from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/expected.h"

namespace zrv {

// The one failure of this module: an owned message text.
struct ClassFormatError {
    std::string message;

    // "class format error: <message>"
    std::string display() const { return "class format error: " + message; }
    bool operator==(const ClassFormatError&) const = default;
};

// A result or a ClassFormatError.
template <typename T>
using CfResult = Expected<T, ClassFormatError>;

// One text constant.
struct Utf8 {
    std::string text;  // proper UTF-8; U+FFFD for each unpaired surrogate
    // The exact UTF-16 units, present only when `text` cannot stand for the
    // constant exactly (an unpaired surrogate).
    std::optional<std::vector<uint16_t>> utf16;

    // The exact units: a copy of `utf16` when present, else `text` encoded
    // as UTF-16 (supplementary characters as surrogate pairs).
    std::vector<uint16_t> to_utf16() const;
    bool operator==(const Utf8&) const = default;
};

enum class ConstantTag : uint8_t {
    Unusable,  // index 0 and the slot after every Long and Double
    Utf8,
    Integer,
    Float,
    Long,
    Double,
    Class,
    String,
    Fieldref,
    Methodref,
    InterfaceMethodref,
    NameAndType,
    MethodHandle,
    MethodType,
    Dynamic,
    InvokeDynamic,
    Module,
    Package,
};

// The tag's name as class-file listings print it ("Methodref", "Utf8").
std::string_view tag_name(ConstantTag tag);

// One constant-pool entry. A plain 16-byte record: Utf8 texts are kept in the
// pool beside the entries, and `utf8_slot` finds them.
struct Constant {
    ConstantTag tag = ConstantTag::Unusable;
    uint8_t kind = 0;  // MethodHandle: the reference kind
    // First index: Class, String, MethodType, Module, Package: their one
    // index; Fieldref, Methodref, InterfaceMethodref: class; NameAndType:
    // name; MethodHandle: reference; Dynamic, InvokeDynamic: bootstrap.
    uint16_t first = 0;
    // Second index: member refs, Dynamic, InvokeDynamic: name_and_type;
    // NameAndType: descriptor.
    uint16_t second = 0;
    union {
        int32_t integer = 0;
        float float_value;
        int64_t long_value;
        double double_value;
        uint32_t utf8_slot;
    };

    uint16_t class_index() const { return first; }          // member refs
    uint16_t name_and_type_index() const { return second; }  // member refs, (Invoke)Dynamic
    uint16_t name_index() const { return first; }           // Class, NameAndType, Module, Package
    uint16_t descriptor_index() const { return second; }     // NameAndType
    uint16_t string_index() const { return first; }         // String
    bool is_member_ref() const
    {
        return tag == ConstantTag::Fieldref || tag == ConstantTag::Methodref ||
               tag == ConstantTag::InterfaceMethodref;
    }
};

static_assert(sizeof(Constant) == 16);

struct NameDesc {
    std::string_view name;
    std::string_view descriptor;
};

struct MemberRef {
    std::string_view class_name;
    std::string_view name;
    std::string_view descriptor;
};

// The constants of one class file, indexed as in the file. Position 0 and the
// position after every Long and Double hold Unusable; size() is
// max(constant_pool_count, 1).
class ConstantPool {
public:
    size_t size() const { return m_entries.size(); }

    // The entry at i; "bad constant pool index i" when i is out of range or
    // names an Unusable slot.
    CfResult<const Constant*> get(uint32_t index) const;
    CfResult<std::string_view> utf8(uint32_t index) const;
    CfResult<const Utf8*> utf8_raw(uint32_t index) const;
    // The internal (slash form) name of a Class constant.
    CfResult<std::string_view> class_name(uint32_t index) const;
    CfResult<NameDesc> name_and_type(uint32_t index) const;
    // A Fieldref, Methodref or InterfaceMethodref; the NameAndType is
    // resolved before the class, and the first failure is the result.
    CfResult<MemberRef> member_ref(uint32_t index) const;

    // A constant as error messages show it: Integer(5), Utf8("Code"),
    // Fieldref { class: 3, name_and_type: 9 }, ...
    std::string render(const Constant& constant) const;

    // Used by the parser.
    void reserve(size_t entries) { m_entries.reserve(entries); }
    void append(const Constant& constant) { m_entries.push_back(constant); }
    // Stores a text and returns the `utf8_slot` for its Utf8 entry.
    uint32_t append_utf8(Utf8 text);
    void truncate(size_t entries) { m_entries.resize(entries); }

private:
    std::vector<Constant> m_entries;
    std::vector<Utf8> m_utf8s;
};

struct ExceptionEntry {
    uint16_t start_pc = 0;
    uint16_t end_pc = 0;
    uint16_t handler_pc = 0;
    uint16_t catch_type = 0;  // Class constant of the caught class; 0 catches everything
    bool operator==(const ExceptionEntry&) const = default;
};

struct LineNumber {
    uint16_t start_pc = 0;
    uint16_t line = 0;
    bool operator==(const LineNumber&) const = default;
};

// One scan loop replaced by the private opcode 254 at load time. The
// interpreter finds it by `start`. Packed in this order to 24 bytes.
struct FastScan {
    uint32_t start = 0;         // position of opcode 254 (the loop body's array load)
    uint32_t found = 0;         // where execution continues when an element matches
    uint32_t exit = 0;          // where execution continues when the loop ends unmatched
    uint16_t array_local = 0;   // local holding the array
    uint16_t index_local = 0;   // local holding the int index
    uint16_t value_local = 0;   // local holding the int searched for
    uint16_t field_ref = 0;     // Fieldref of the int field compared in each element
    uint8_t replaced_opcode = 0;  // the aload/aload_<n> byte that 254 replaced
    uint8_t null_check = 0;     // 1 when null elements are skipped
    bool operator==(const FastScan&) const = default;
};

static_assert(sizeof(FastScan) == 24 && alignof(FastScan) == 4);

// The load-time rewrites store private opcodes in a method's code: 251 L v
// pushes the signed 8-bit v, 252 L hi lo the signed 16-bit v, 253 L b1..b4
// the signed 32-bit v (big-endian), where L is the byte distance from the
// opcode to the next instruction to execute; 254 runs the FastScan whose
// start is its position. The parser stores code exactly as read.

// The body of one method.
struct Code {
    uint16_t max_stack = 0;
    uint16_t max_locals = 0;
    std::vector<uint8_t> code;  // rewritten in place at load, never resized
    std::vector<ExceptionEntry> exception_table;
    std::vector<LineNumber> line_numbers;  // all LineNumberTables, in file order
    std::vector<FastScan> fast_scans;      // empty after parsing

    // The line of the entry with the greatest start pc <= pc (the last such
    // entry on ties); absent when none qualifies.
    std::optional<uint16_t> line_at(size_t pc) const;
};

struct MemberInfo {
    uint16_t access_flags = 0;
    uint16_t name_index = 0;
    uint16_t descriptor_index = 0;
    std::optional<uint16_t> constant_value;  // ConstantValue attribute of length 2
    std::optional<Code> code;                // the last Code attribute
};

struct ClassFile {
    ConstantPool constant_pool;
    uint16_t minor_version = 0;
    uint16_t major_version = 0;
    uint16_t access_flags = 0;
    uint16_t this_class = 0;
    uint16_t super_class = 0;  // 0: none
    std::vector<uint16_t> interfaces;
    std::vector<MemberInfo> fields;
    std::vector<MemberInfo> methods;
    std::optional<uint16_t> source_file;  // SourceFile attribute of length 2

    CfResult<std::string_view> name() const { return constant_pool.class_name(this_class); }
    // Absent when super_class is 0.
    CfResult<std::optional<std::string_view>> super_name() const;
    CfResult<std::vector<std::string_view>> interface_names() const;
    CfResult<NameDesc> member_name(const MemberInfo& member) const;
    // The first member in file order whose name and descriptor resolve and
    // equal the given ones; null when none does.
    const MemberInfo* find_field(std::string_view name, std::string_view descriptor) const;
    const MemberInfo* find_method(std::string_view name, std::string_view descriptor) const;
};

// A parsed field descriptor.
struct FieldType {
    enum class Kind : uint8_t { Byte, Char, Double, Float, Int, Long, Short, Boolean, Object, Array };

    Kind kind = Kind::Int;
    std::string class_name;              // Object: the text between L and ; (may be empty)
    std::unique_ptr<FieldType> element;  // Array: one level down

    FieldType() = default;
    explicit FieldType(Kind primitive) : kind(primitive) {}
    static FieldType object(std::string name);
    static FieldType array_of(FieldType element);
    FieldType(const FieldType& other);
    FieldType& operator=(const FieldType& other);
    FieldType(FieldType&&) noexcept = default;
    FieldType& operator=(FieldType&&) noexcept = default;
    bool operator==(const FieldType& other) const;

    bool is_reference() const { return kind == Kind::Object || kind == Kind::Array; }
    bool is_wide() const { return kind == Kind::Long || kind == Kind::Double; }
};

struct MethodDescriptor {
    std::vector<FieldType> params;
    std::optional<FieldType> ret;  // absent for V
};

namespace classfile {

CfResult<ClassFile> parse(std::span<const uint8_t> bytes);

// One field type starting at `pos`; on success `pos` is advanced just past
// it, on failure it is left alone. At most 255 array dimensions.
std::optional<FieldType> parse_field_type(std::string_view text, size_t& pos);
// One field type spanning the whole text.
std::optional<FieldType> parse_field_descriptor(std::string_view text);
std::optional<MethodDescriptor> parse_method_descriptor(std::string_view text);
// Local-variable slots taken by the arguments (2 for long and double, the
// receiver not counted); 0 when the descriptor does not parse.
size_t arg_slots(std::string_view method_descriptor);

// Decodes the bytes of a Utf8 constant: plain UTF-8 without zero bytes is kept
// as it is, anything else is read as modified UTF-8.
Utf8 decode_utf8(std::span<const uint8_t> bytes);

} // namespace classfile
} // namespace zrv
