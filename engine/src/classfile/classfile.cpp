// classfile: parsing class files, constant-pool and member lookups, descriptors.
#include "classfile/classfile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "common/utf8.h"

namespace zrv {

namespace {

// Thrown inside the parser only; parse() turns it into its result.
struct ParseFailure {
    ClassFormatError error;
};

// Ends the parse from however deep in the readers it is called, so they can return plain values
// instead of a result that has to be checked after each read. It must run beneath
// classfile::parse(), which catches the exception.
[[noreturn]] void fail(std::string message)
{
    throw ParseFailure{ClassFormatError{std::move(message)}};
}

// A read cursor over a byte range (the whole file, or one attribute's
// content), so that no read can leave that range.
class Reader {
public:
    // The reader keeps a pointer and does not copy the bytes, so the buffer has to outlive it and
    // any span handed out by bytes(). Positions count from the start of this range, also when the
    // range is a single attribute.
    explicit Reader(std::span<const uint8_t> bytes) : m_data(bytes.data()), m_length(bytes.size()) {}

    size_t pos() const { return m_pos; }
    size_t remaining() const { return m_length - m_pos; }

    uint8_t u1()
    {
        need(1);
        return m_data[m_pos++];
    }
    uint16_t u2()
    {
        need(2);
        // Class files store numbers with the high byte first, so the bytes 01 02 give 0x0102 = 258
        // on any host.
        uint16_t v = uint16_t((m_data[m_pos] << 8) | m_data[m_pos + 1]);
        m_pos += 2;
        return v;
    }
    uint32_t u4()
    {
        need(4);
        // Each byte is widened to uint32_t before the shift: as a plain int, a top byte of 0x80 or
        // more, such as the 0xCA of the magic number, would be shifted into the sign bit.
        uint32_t v = (uint32_t(m_data[m_pos]) << 24) | (uint32_t(m_data[m_pos + 1]) << 16) |
                     (uint32_t(m_data[m_pos + 2]) << 8) | uint32_t(m_data[m_pos + 3]);
        m_pos += 4;
        return v;
    }
    std::span<const uint8_t> bytes(size_t count)
    {
        need(count);
        std::span<const uint8_t> v(m_data + m_pos, count);
        m_pos += count;
        return v;
    }

private:
    void need(size_t count) const
    {
        // Compares with what is left rather than testing m_pos + count, which could wrap for a
        // huge count. The subtraction cannot go below zero, because m_pos moves on only after this
        // check has passed. A count equal to the remainder is fine.
        if (count > m_length - m_pos)
            fail("truncated class file at byte " + std::to_string(m_pos));
    }

    const uint8_t* m_data;
    size_t m_length;
    size_t m_pos = 0;
};

bool is_high_surrogate(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void append_escaped(std::string& out, std::string_view text)
{
    for (char ch : text) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative, fall under
        // the c < 0x20 test and be escaped one at a time, breaking non-ASCII names apart.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[16];
                auto res = std::to_chars(buf, buf + sizeof buf, unsigned(c), 16);
                out += "\\u{";
                out.append(buf, res.ptr);
                out += "}";
            } else {
                out.push_back(ch);
            }
        }
    }
}

template <typename F>
std::string float_text(F v)
{
    char buf[64];
    // Without a precision, std::to_chars writes the shortest text that reads back as the same
    // value: 0.1f gives "0.1" and 1.0 gives "1". That form fits easily in the 64 bytes.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}


// Builds the error for an entry of the wrong kind, showing what was found: asking for a class at
// an entry 5 that holds the text Foo gives: constant #5 is not Class: Utf8("Foo").
Unexpected<ClassFormatError> not_kind(uint32_t index, std::string_view what, const ConstantPool& pool,
                          const Constant& constant)
{
    return unexpected(ClassFormatError{"constant #" + std::to_string(index) + " is not " + std::string(what) +
                                       ": " + pool.render(constant)});
}

// Attribute names are compared by length first, then by bytes.
bool name_is(const CfResult<std::string_view>& name, std::string_view expected)
{
    // A name index that does not resolve counts as no match, so an attribute with a bad name is
    // skipped like an unknown one and does not fail the parse.
    return name.has_value() && name->size() == expected.size() && *name == expected;
}

// Reading a constant pool entry's payload, by tag.
Constant read_constant(Reader& r, uint8_t tag, size_t index, ConstantPool& pool)
{
    // References to other entries are stored as raw indexes and not checked here, because an entry
    // may refer to one further on that has not been read yet. The lookups in ConstantPool check
    // index and kind when they are used.
    Constant c;
    switch (tag) {
    case 1: {
        c.tag = ConstantTag::Utf8;
        uint16_t length = r.u2();
        auto bytes = r.bytes(length);
        // The text goes into the pool's separate list of strings and the entry keeps just its slot
        // there. That slot is not the constant pool index: with a Class entry at #1 and the first
        // text at #2, the text has slot 0.
        c.utf8_slot = pool.append_utf8(classfile::decode_utf8(bytes));
        break;
    }
    case 3:
        c.tag = ConstantTag::Integer;
        c.integer = int32_t(r.u4());
        break;
    case 4:
        c.tag = ConstantTag::Float;
        c.float_value = std::bit_cast<float>(r.u4());
        break;
    case 5:
    case 6: {
        // The two halves are read in separate statements because the operands of | have no fixed
        // order of evaluation, and the high word comes first in the file.
        uint64_t hi = r.u4();
        uint64_t lo = r.u4();
        uint64_t bits = (hi << 32) | lo;
        if (tag == 5) {
            c.tag = ConstantTag::Long;
            c.long_value = int64_t(bits);
        } else {
            c.tag = ConstantTag::Double;
            c.double_value = std::bit_cast<double>(bits);
        }
        break;
    }
    case 7:
        c.tag = ConstantTag::Class;
        c.first = r.u2();
        break;
    case 8:
        c.tag = ConstantTag::String;
        c.first = r.u2();
        break;
    case 9:
    case 10:
    case 11:
        c.tag = tag == 9 ? ConstantTag::Fieldref : tag == 10 ? ConstantTag::Methodref
                                                             : ConstantTag::InterfaceMethodref;
        c.first = r.u2();
        c.second = r.u2();
        break;
    case 12:
        c.tag = ConstantTag::NameAndType;
        c.first = r.u2();
        c.second = r.u2();
        break;
    case 15:
        c.tag = ConstantTag::MethodHandle;
        c.kind = r.u1();
        c.first = r.u2();
        break;
    case 16:
        c.tag = ConstantTag::MethodType;
        c.first = r.u2();
        break;
    case 17:
    case 18:
        c.tag = tag == 17 ? ConstantTag::Dynamic : ConstantTag::InvokeDynamic;
        // For these two tags the first number selects a bootstrap method and is not a constant
        // pool index; the second one is the index of a NameAndType entry.
        c.first = r.u2();
        c.second = r.u2();
        break;
    case 19:
        c.tag = ConstantTag::Module;
        c.first = r.u2();
        break;
    case 20:
        c.tag = ConstantTag::Package;
        c.first = r.u2();
        break;
    default:
        fail("unknown constant tag " + std::to_string(tag) + " at #" + std::to_string(index));
    }
    return c;
}

// Fills the pool so that positions match the numbering in the file: entry 0 is a blank that no
// constant uses, and a Long or Double takes two numbers. With a Long at #1 the next constant is
// therefore #3, and #2 stays blank.
void read_constant_pool(Reader& r, ConstantPool& pool)
{
    uint16_t count = r.u2();
    pool.reserve(std::max<size_t>(count, 1));
    pool.append(Constant{});
    // `size` counts entries appended so far; a Long or Double in the last
    // slot appends one entry too many, cut off below.
    size_t size = 1;
    while (size < count) {
        uint8_t tag = r.u1();
        Constant c = read_constant(r, tag, size, pool);
        pool.append(c);
        ++size;
        if (c.tag == ConstantTag::Long || c.tag == ConstantTag::Double) {
            pool.append(Constant{});
            ++size;
        }
    }
    // The stored count is one more than the highest index. A count of 0 skips the loop and still
    // leaves the blank entry 0, hence the max with 1.
    pool.truncate(std::max<size_t>(count, 1));
}

void read_code(std::span<const uint8_t> content, const ConstantPool& pool, Code& code)
{
    // This reader covers the content of the Code attribute alone, so a wrong length inside it
    // raises an error here and cannot run on into the next member.
    Reader r(content);
    code.max_stack = r.u2();
    code.max_locals = r.u2();
    uint32_t length = r.u4();
    auto bytes = r.bytes(length);
    code.code.assign(bytes.begin(), bytes.end());
    uint16_t handlers = r.u2();
    code.exception_table.reserve(std::min<size_t>(handlers, r.remaining() / 8));
    for (uint16_t k = 0; k < handlers; ++k) {
        ExceptionEntry e;
        e.start_pc = r.u2();
        e.end_pc = r.u2();
        e.handler_pc = r.u2();
        e.catch_type = r.u2();
        code.exception_table.push_back(e);
    }
    uint16_t attributes = r.u2();
    for (uint16_t k = 0; k < attributes; ++k) {
        uint16_t name_index = r.u2();
        uint32_t attr_length = r.u4();
        auto attr = r.bytes(attr_length);
        // A method may carry several LineNumberTable attributes, so their entries are added to one
        // list, in file order and unsorted; line_at() does not rely on an order. Other attributes
        // have already been stepped over by the bytes() call.
        if (attr_length >= 2 && name_is(pool.utf8(name_index), "LineNumberTable")) {
            Reader lines(attr);
            uint16_t count = lines.u2();
            code.line_numbers.reserve(code.line_numbers.size() + std::min<size_t>(count, lines.remaining() / 4));
            for (uint16_t n = 0; n < count; ++n) {
                LineNumber ln;
                ln.start_pc = lines.u2();
                ln.line = lines.u2();
                code.line_numbers.push_back(ln);
            }
        }
    }
}

// Serves for both fields and methods, which share one layout. The constant pool has to be complete
// before this runs, since attributes are recognised by their names in it.
void read_members(Reader& r, const ConstantPool& pool, std::vector<MemberInfo>& members)
{
    uint16_t count = r.u2();
    // A member takes at least 8 bytes; a hostile count must not make us
    // reserve far more than the file could hold.
    members.reserve(std::min<size_t>(count, r.remaining() / 8));
    for (uint16_t k = 0; k < count; ++k) {
        MemberInfo m;
        m.access_flags = r.u2();
        m.name_index = r.u2();
        m.descriptor_index = r.u2();
        uint16_t attributes = r.u2();
        for (uint16_t a = 0; a < attributes; ++a) {
            uint16_t name_index = r.u2();
            uint32_t length = r.u4();
            // Taking the whole content first moves the outer reader to the next attribute whatever
            // is done with this one, so unknown attributes need no code of their own.
            auto content = r.bytes(length);
            auto name = pool.utf8(name_index);
            if (name_is(name, "ConstantValue")) {
                // The value is a constant pool index of two bytes. An attribute of another length
                // is ignored and leaves constant_value unset, and this check is also what makes
                // reading content[0] and content[1] valid.
                if (length == 2)
                    m.constant_value = uint16_t((content[0] << 8) | content[1]);
            } else if (name_is(name, "Code")) {
                Code code;
                read_code(content, pool, code);
                m.code = std::move(code);
            }
        }
        members.push_back(std::move(m));
    }
}

// Reads the sections strictly in file order, since none can be found without having read the ones
// before it. Running out of bytes at any point throws through the reader.
ClassFile parse_class(std::span<const uint8_t> bytes)
{
    Reader r(bytes);
    if (r.u4() != 0xCAFEBABEu)
        fail("bad magic (not a class file)");
    ClassFile cf;
    cf.minor_version = r.u2();
    cf.major_version = r.u2();
    // Both ends are accepted, 45 and 69, and the minor version appears only in the message. The
    // check comes before the pool is read, so a newer format is reported as such and not as an
    // unknown constant tag.
    if (cf.major_version < 45 || cf.major_version > 69)
        fail("unsupported class version " + std::to_string(cf.major_version) + "." +
             std::to_string(cf.minor_version));
    read_constant_pool(r, cf.constant_pool);
    cf.access_flags = r.u2();
    cf.this_class = r.u2();
    cf.super_class = r.u2();
    uint16_t interfaces = r.u2();
    cf.interfaces.reserve(std::min<size_t>(interfaces, r.remaining() / 2));
    for (uint16_t k = 0; k < interfaces; ++k)
        cf.interfaces.push_back(r.u2());
    read_members(r, cf.constant_pool, cf.fields);
    read_members(r, cf.constant_pool, cf.methods);
    uint16_t attributes = r.u2();
    for (uint16_t k = 0; k < attributes; ++k) {
        uint16_t name_index = r.u2();
        uint32_t length = r.u4();
        auto content = r.bytes(length);
        if (length == 2 && name_is(cf.constant_pool.utf8(name_index), "SourceFile"))
            cf.source_file = uint16_t((content[0] << 8) | content[1]);
    }
    // A class whose own name does not resolve is refused here, so a parsed ClassFile has a usable
    // name. Superclass, interface and member names are not checked at this point; their errors
    // appear when super_name(), interface_names() or member_name() is called.
    auto name = cf.name();
    if (!name)
        throw ParseFailure{name.error()};
    return cf;
}

} // namespace

std::string_view tag_name(ConstantTag tag)
{
    switch (tag) {
    case ConstantTag::Unusable: return "Unusable";
    case ConstantTag::Utf8: return "Utf8";
    case ConstantTag::Integer: return "Integer";
    case ConstantTag::Float: return "Float";
    case ConstantTag::Long: return "Long";
    case ConstantTag::Double: return "Double";
    case ConstantTag::Class: return "Class";
    case ConstantTag::String: return "String";
    case ConstantTag::Fieldref: return "Fieldref";
    case ConstantTag::Methodref: return "Methodref";
    case ConstantTag::InterfaceMethodref: return "InterfaceMethodref";
    case ConstantTag::NameAndType: return "NameAndType";
    case ConstantTag::MethodHandle: return "MethodHandle";
    case ConstantTag::MethodType: return "MethodType";
    case ConstantTag::Dynamic: return "Dynamic";
    case ConstantTag::InvokeDynamic: return "InvokeDynamic";
    case ConstantTag::Module: return "Module";
    case ConstantTag::Package: return "Package";
    }
    // Reached for a value outside the enumerators. The switch has no default label, so compilers
    // that warn about unhandled enumerators can point out a newly added tag.
    return "Unknown";
}

// ---- Utf8 ----

std::vector<uint16_t> Utf8::to_utf16() const
{
    // The units are kept only when the text could not express them, that is, when it held an
    // unpaired surrogate. They must win here, because the text has U+FFFD in those places.
    if (utf16)
        return *utf16;
    std::vector<uint16_t> out;
    // An upper bound: one to three bytes make one unit and four bytes make two, so there are never
    // more units than bytes.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    size_t n = text.size();
    // `text` is always proper UTF-8, so lead bytes say the sequence length.
    for (size_t i = 0; i < n;) {
        uint8_t c = s[i];
        uint32_t cp;
        if (c < 0x80) {
            cp = c;
            i += 1;
        } else if (c < 0xE0 && i + 1 < n) {
            cp = (uint32_t(c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            i += 2;
        } else if (c < 0xF0 && i + 2 < n) {
            cp = (uint32_t(c & 0x0F) << 12) | (uint32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            i += 3;
        } else if (i + 3 < n) {
            cp = (uint32_t(c & 0x07) << 18) | (uint32_t(s[i + 1] & 0x3F) << 12) |
                 (uint32_t(s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            i += 4;
        } else {
            // A sequence cut short by the end of the text fails this length test and the ones
            // before it, and ends here. One byte is consumed, so the loop still moves forward.
            cp = 0xFFFD;
            i += 1;
        }
        if (cp >= 0x10000) {
            // Splits the character into a surrogate pair. For U+1F600 the remainder is 0xF600; its
            // upper bits, 0x3D, give D83D and its lower ten bits, 0x200, give DE00.
            cp -= 0x10000;
            out.push_back(uint16_t(0xD800 | (cp >> 10)));
            out.push_back(uint16_t(0xDC00 | (cp & 0x3FF)));
        } else {
            out.push_back(uint16_t(cp));
        }
    }
    return out;
}

Utf8 classfile::decode_utf8(std::span<const uint8_t> bytes)
{
    const uint8_t* s = bytes.data();
    size_t len = bytes.size();
    Utf8 result;
    std::string_view as_text(reinterpret_cast<const char*>(s), len);
    // Text that is already valid UTF-8 without a zero byte is copied as it stands. The empty case
    // is tested first because an empty span may have a null pointer, which memchr must not be
    // given.
    if (len == 0 || (std::memchr(s, 0, len) == nullptr && is_valid_utf8(as_text))) {
        if (len)
            result.text.assign(reinterpret_cast<const char*>(s), len);
        return result;
    }
    // Modified UTF-8 (as the class-file format writes it, with C0 80 for NUL
    // and surrogates as two three-byte sequences) into UTF-16 units.
    // Continuation bytes are taken by their low six bits without a check.
    std::vector<uint16_t> units;
    units.reserve(len);
    for (size_t i = 0; i < len;) {
        uint8_t c = s[i];
        if (c < 0x80) {
            units.push_back(c);
            i += 1;
        } else if (c >= 0xC0 && c <= 0xDF && i + 1 < len) {
            // The pair C0 80 ends up here and yields unit 0, which is how a NUL character gets
            // into the text.
            units.push_back(uint16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F)));
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < len) {
            units.push_back(uint16_t(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F)));
            i += 3;
        } else {
            // Stray continuation bytes, bytes from F0 up and sequences cut off at the end each
            // become one replacement unit per byte, and decoding resumes at the very next byte.
            units.push_back(0xFFFD);
            i += 1;
        }
    }
    bool exact = true;
    result.text.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint16_t u = units[i];
        if (is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            // Joins the pair into one character, so the text holds a normal four-byte sequence.
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra ++i then skips the low
            // half.
            uint32_t cp = 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00);
            append_utf8(result.text, cp);
            ++i;
        } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
            append_utf8(result.text, 0xFFFD);
            // An unpaired surrogate has no UTF-8 form, so the text gets U+FFFD and the original
            // units are kept next to it. Without them, two Java strings that differ only in such a
            // unit could not be told apart.
            exact = false;
        } else {
            append_utf8(result.text, u);
        }
    }
    if (!exact)
        result.utf16 = std::move(units);
    return result;
}

// ---- ConstantPool ----

uint32_t ConstantPool::append_utf8(Utf8 text)
{
    m_utf8s.push_back(std::move(text));
    return uint32_t(m_utf8s.size() - 1);
}

// The common gate for the lookups below. Besides indexes past the end it refuses Unusable entries,
// which have a number but hold no constant. The pointer refers into the pool and must not be kept
// once the pool changes or goes away.
CfResult<const Constant*> ConstantPool::get(uint32_t index) const
{
    if (index >= m_entries.size() || m_entries[index].tag == ConstantTag::Unusable)
        return unexpected(ClassFormatError{"bad constant pool index " + std::to_string(index)});
    return &m_entries[index];
}

CfResult<const Utf8*> ConstantPool::utf8_raw(uint32_t index) const
{
    auto c = get(index);
    if (!c)
        return unexpected(c.error());
    if ((*c)->tag != ConstantTag::Utf8)
        return not_kind(index, "Utf8", *this, **c);
    return &m_utf8s[(*c)->utf8_slot];
}

// The view points at the pool's own text and is not a copy, so it is good for as long as the pool
// lives unchanged. The same goes for the names returned by the lookups built on this one.
CfResult<std::string_view> ConstantPool::utf8(uint32_t index) const
{
    auto raw = utf8_raw(index);
    if (!raw)
        return unexpected(raw.error());
    return std::string_view((*raw)->text);
}

CfResult<std::string_view> ConstantPool::class_name(uint32_t index) const
{
    auto c = get(index);
    if (!c)
        return unexpected(c.error());
    if ((*c)->tag != ConstantTag::Class)
        return not_kind(index, "Class", *this, **c);
    return utf8((*c)->name_index());
}

CfResult<NameDesc> ConstantPool::name_and_type(uint32_t index) const
{
    auto c = get(index);
    if (!c)
        return unexpected(c.error());
    if ((*c)->tag != ConstantTag::NameAndType)
        return not_kind(index, "NameAndType", *this, **c);
    auto name = utf8((*c)->name_index());
    if (!name)
        return unexpected(name.error());
    auto descriptor = utf8((*c)->descriptor_index());
    if (!descriptor)
        return unexpected(descriptor.error());
    return NameDesc{*name, *descriptor};
}

// Follows the whole chain from the reference to its NameAndType and Class entries and on to their
// texts. If both are bad, the error of the NameAndType is the one returned, as it is looked up
// first.
CfResult<MemberRef> ConstantPool::member_ref(uint32_t index) const
{
    auto c = get(index);
    if (!c)
        return unexpected(c.error());
    if (!(*c)->is_member_ref())
        return not_kind(index, "a member ref", *this, **c);
    auto nt = name_and_type((*c)->name_and_type_index());
    if (!nt)
        return unexpected(nt.error());
    auto cls = class_name((*c)->class_index());
    if (!cls)
        return unexpected(cls.error());
    return MemberRef{*cls, nt->name, nt->descriptor};
}

// Describes one entry without following its references: a Class shows the index of its name, not
// the name. This lets not_kind() use it on a pool with bad indexes, as it cannot fail or run in
// circles.
std::string ConstantPool::render(const Constant& c) const
{
    std::string out(tag_name(c.tag));
    auto one = [&](uint64_t v) { out += "(" + std::to_string(v) + ")"; };
    auto two = [&](const char* a, uint64_t va, const char* b, uint64_t vb) {
        out += " { ";
        out += a;
        out += ": " + std::to_string(va) + ", ";
        out += b;
        out += ": " + std::to_string(vb) + " }";
    };
    switch (c.tag) {
    case ConstantTag::Unusable:
        break;
    case ConstantTag::Utf8: {
        const Utf8* u = c.utf8_slot < m_utf8s.size() ? &m_utf8s[c.utf8_slot] : nullptr;
        out += "(\"";
        if (u)
            append_escaped(out, u->text);
        out += "\"";
        if (u && u->utf16) {
            out += " [";
            for (size_t k = 0; k < u->utf16->size(); ++k) {
                if (k)
                    out += ", ";
                out += std::to_string((*u->utf16)[k]);
            }
            out += "]";
        }
        out += ")";
        break;
    }
    case ConstantTag::Integer:
        out += "(" + std::to_string(c.integer) + ")";
        break;
    case ConstantTag::Float:
        out += "(" + float_text(c.float_value) + ")";
        break;
    case ConstantTag::Long:
        out += "(" + std::to_string(c.long_value) + ")";
        break;
    case ConstantTag::Double:
        out += "(" + float_text(c.double_value) + ")";
        break;
    case ConstantTag::Class:
    case ConstantTag::String:
    case ConstantTag::MethodType:
    case ConstantTag::Module:
    case ConstantTag::Package:
        one(c.first);
        break;
    case ConstantTag::Fieldref:
    case ConstantTag::Methodref:
    case ConstantTag::InterfaceMethodref:
        two("class", c.first, "name_and_type", c.second);
        break;
    case ConstantTag::NameAndType:
        two("name", c.first, "descriptor", c.second);
        break;
    case ConstantTag::MethodHandle:
        two("kind", c.kind, "reference", c.first);
        break;
    case ConstantTag::Dynamic:
    case ConstantTag::InvokeDynamic:
        two("bootstrap", c.first, "name_and_type", c.second);
        break;
    }
    return out;
}

// ---- Code ----

std::optional<uint16_t> Code::line_at(size_t pc) const
{
    const LineNumber* best = nullptr;
    for (const LineNumber& ln : line_numbers)
        if (ln.start_pc <= pc && (!best || ln.start_pc >= best->start_pc))
            best = &ln;
    if (!best)
        return std::nullopt;
    return best->line;
}

// ---- ClassFile ----

CfResult<std::optional<std::string_view>> ClassFile::super_name() const
{
    // Index 0 means that the class has no superclass, as with java/lang/Object. That is a success
    // holding an empty optional, distinct from the error returned for an index that does not
    // resolve.
    if (super_class == 0)
        return std::optional<std::string_view>{};
    auto name = constant_pool.class_name(super_class);
    if (!name)
        return unexpected(name.error());
    return std::optional<std::string_view>{*name};
}

CfResult<std::vector<std::string_view>> ClassFile::interface_names() const
{
    std::vector<std::string_view> names;
    names.reserve(interfaces.size());
    // Names come out in the order of the file. One bad index fails the whole call, so a caller
    // never gets a shortened list.
    for (uint16_t index : interfaces) {
        auto name = constant_pool.class_name(index);
        if (!name)
            return unexpected(name.error());
        names.push_back(*name);
    }
    return names;
}

CfResult<NameDesc> ClassFile::member_name(const MemberInfo& member) const
{
    auto name = constant_pool.utf8(member.name_index);
    if (!name)
        return unexpected(name.error());
    auto descriptor = constant_pool.utf8(member.descriptor_index);
    if (!descriptor)
        return unexpected(descriptor.error());
    return NameDesc{*name, *descriptor};
}

namespace {

// Name and descriptor must both match, since overloaded methods differ in the descriptor alone.
// Members whose names do not resolve are passed over, the first match wins, and the result points
// into the class's own list, or is null when nothing matches.
const MemberInfo* find_member(const ClassFile& cf, const std::vector<MemberInfo>& members,
                              std::string_view name, std::string_view descriptor)
{
    for (const MemberInfo& m : members) {
        auto nd = cf.member_name(m);
        if (nd && nd->name == name && nd->descriptor == descriptor)
            return &m;
    }
    return nullptr;
}

} // namespace

const MemberInfo* ClassFile::find_field(std::string_view name, std::string_view descriptor) const
{
    return find_member(*this, fields, name, descriptor);
}

// Looks at the methods declared in this class file alone; going on to superclasses or interfaces
// is up to the caller.
const MemberInfo* ClassFile::find_method(std::string_view name, std::string_view descriptor) const
{
    return find_member(*this, methods, name, descriptor);
}

// ---- FieldType ----

FieldType FieldType::object(std::string name)
{
    FieldType t(Kind::Object);
    t.class_name = std::move(name);
    return t;
}

FieldType FieldType::array_of(FieldType element)
{
    FieldType t(Kind::Array);
    t.element = std::make_unique<FieldType>(std::move(element));
    return t;
}

// The element is held by a unique_ptr, so a copy has to clone it. This calls itself once per array
// dimension and gives the copy a chain of its own.
FieldType::FieldType(const FieldType& other)
    : kind(other.kind), class_name(other.class_name),
      element(other.element ? std::make_unique<FieldType>(*other.element) : nullptr)
{
}

FieldType& FieldType::operator=(const FieldType& other)
{
    // Copies first and then moves the temporary in, so an exception while copying leaves this
    // object as it was. It depends on FieldType having a move assignment: without one, this line
    // would call the same operator again without end.
    if (this != &other)
        *this = FieldType(other);
    return *this;
}

bool FieldType::operator==(const FieldType& other) const
{
    if (kind != other.kind)
        return false;
    if (kind == Kind::Object)
        return class_name == other.class_name;
    // Two present elements are compared by content, which recurses through the dimensions. If
    // either is missing, comparing the pointers gives true only when both are null.
    if (kind == Kind::Array)
        return element && other.element ? *element == *other.element : element == other.element;
    return true;
}

// ---- Descriptors ----

std::optional<FieldType> classfile::parse_field_type(std::string_view text, size_t& pos)
{
    size_t p = pos;
    size_t dims = 0;
    for (;;) {
        if (p >= text.size())
            return std::nullopt;
        if (text[p] != '[')
            break;
        ++p;
        // The class-file format allows at most 255 dimensions, so the 256th bracket is refused.
        // This also bounds the recursion in copying and comparing a parsed type.
        if (++dims == 256)
            return std::nullopt;
    }
    FieldType element;
    switch (text[p++]) {
    case 'B': element = FieldType(FieldType::Kind::Byte); break;
    case 'C': element = FieldType(FieldType::Kind::Char); break;
    case 'D': element = FieldType(FieldType::Kind::Double); break;
    case 'F': element = FieldType(FieldType::Kind::Float); break;
    case 'I': element = FieldType(FieldType::Kind::Int); break;
    case 'J': element = FieldType(FieldType::Kind::Long); break;
    case 'S': element = FieldType(FieldType::Kind::Short); break;
    case 'Z': element = FieldType(FieldType::Kind::Boolean); break;
    case 'L': {
        // p already stands after the L. For "Lfoo/Bar;" the semicolon is at 8, the name is the
        // seven characters from 1, and reading goes on at 9.
        size_t semi = text.find(';', p);
        if (semi == std::string_view::npos)
            return std::nullopt;
        std::string_view name = text.substr(p, semi - p);
        if (!is_valid_utf8(name))
            return std::nullopt;
        element = FieldType::object(std::string(name));
        p = semi + 1;
        break;
    }
    default:
        return std::nullopt;
    }
    // Wraps from the inside out: "[[I" starts as Int, becomes an array of Int and then an array of
    // that.
    for (size_t k = 0; k < dims; ++k)
        element = FieldType::array_of(std::move(element));
    pos = p;
    return element;
}

std::optional<FieldType> classfile::parse_field_descriptor(std::string_view text)
{
    size_t pos = 0;
    auto t = parse_field_type(text, pos);
    // The type must use up the whole text, so "II" is refused after its first letter.
    if (!t || pos != text.size())
        return std::nullopt;
    return t;
}

std::optional<MethodDescriptor> classfile::parse_method_descriptor(std::string_view text)
{
    if (text.empty() || text[0] != '(')
        return std::nullopt;
    MethodDescriptor md;
    size_t pos = 1;
    for (;;) {
        if (pos >= text.size())
            return std::nullopt;
        if (text[pos] == ')')
            break;
        // For "(I[J)V" the first call moves pos from 1 to 2 and the second from 2 to 4, where the
        // closing bracket ends the loop.
        auto param = parse_field_type(text, pos);
        if (!param)
            return std::nullopt;
        md.params.push_back(std::move(*param));
    }
    ++pos;
    // Void is recognised here, as parse_field_type() refuses it, and md.ret is then left as it was
    // constructed.
    if (pos < text.size() && text[pos] == 'V') {
        ++pos;
    } else {
        auto ret = parse_field_type(text, pos);
        if (!ret)
            return std::nullopt;
        md.ret = std::move(*ret);
    }
    if (pos != text.size())
        return std::nullopt;
    return md;
}

// Counts stack slots, where long and double take two: "(IJ)V" gives 1 + 2 = 3. The receiver of an
// instance method is not included. A malformed descriptor gives 0, the same as one without
// parameters, so a caller that needs the difference must parse it first.
size_t classfile::arg_slots(std::string_view method_descriptor)
{
    auto md = parse_method_descriptor(method_descriptor);
    if (!md)
        return 0;
    size_t slots = 0;
    for (const FieldType& p : md->params)
        slots += p.is_wide() ? 2 : 1;
    return slots;
}

// ---- Parsing ----

CfResult<ClassFile> classfile::parse(std::span<const uint8_t> bytes)
{
    try {
        return parse_class(bytes);
    } catch (ParseFailure& failure) {
        return unexpected(std::move(failure.error));
    }
}

} // namespace zrv
