// classfile tests against real compilers: the Java sources under
// tests/java/classfile are compiled at build time by ecj (45.3, plain and
// CLDC-preverified) and javac (--release 7, 8 and 17), and `javap -v -p` of
// every class is written beside them. Each class is parsed here and compared
// with what javap reads from the same bytes: versions, names, the constant
// pool, members, arg_slots (against javap's args_size), exception tables,
// line number tables and line_at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "classfile/classfile.h"

using namespace zrv;

namespace {

// ---- What javap printed for one class ----

struct JavapConstant {
    std::string kind;  // "Utf8", "Class", "Long", ...
    std::string rest;  // the text after the kind column, without the comment
};

// Byte positions and type text as the listing prints them, kept wider than the parser's uint16_t
// fields, which compare_class checks them against.
struct JavapHandler {
    uint32_t from, to, target;
    std::string type;  // "Class java/lang/Exception" or "any"
};

// Filled piece by piece as read_javap meets the member's lines, so a value left at its default
// means the listing had no such line.
struct JavapMember {
    std::string declaration;
    std::string descriptor;
    uint32_t flags = 0;
    bool has_code = false;
    int args_size = -1;
    bool has_constant_value = false;
    std::vector<JavapHandler> handlers;
    std::vector<LineNumber> lines;
    // Slots after the receiver and the arguments, from the LocalVariableTable
    // entries that start at pc 0 (the receiver and the parameters, except
    // synthetic ones); -1 when the method has no such table.
    int param_slot_end = -1;
    // How many table rows went into param_slot_end. compare_class trusts that slot end only when
    // this equals the parameter count plus the receiver, because a table that leaves out a
    // parameter could end too early.
    int params_listed = 0;
};

// The -1 versions can never equal a parsed uint16_t, so a header line that was not recognised
// fails the comparison instead of passing by accident.
struct JavapClass {
    std::string path;
    int minor = -1, major = -1;
    uint32_t flags = 0;
    uint32_t this_class = 0, super_class = 0;
    size_t interface_count = 0, field_count = 0, method_count = 0;
    // Ordered by index, so the last key tells how long the pool must be. Indices absent here are
    // the ones the parser must report as unusable.
    std::map<uint32_t, JavapConstant> pool;
    std::vector<JavapMember> members;  // fields, then methods, in file order
    std::string source_file;
};

bool starts_with(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// A line of blanks counts as indented by its whole length, and an empty line by 0, which is enough
// to close an open table in read_javap.
size_t indent_of(const std::string& line)
{
    size_t n = line.find_first_not_of(' ');
    return n == std::string::npos ? line.size() : n;
}

std::string trim(std::string s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// For "flags: (0x0021) ACC_PUBLIC, ACC_SUPER" the parse starts after "(0x" and stops at the
// closing parenthesis, giving 0x21. A line without "(0x" gives 0.
uint32_t hex_flags(const std::string& line)
{
    size_t open = line.find("(0x");
    return open == std::string::npos ? 0 : uint32_t(std::strtoul(line.c_str() + open + 3, nullptr, 16));
}

// Reads a listing of many classes as a state machine: Header until "Constant pool:", Pool until
// "{", Members until "}", then Tail. Handlers, Lines and Locals are short detours from Members
// while a table is being read. A file that cannot be opened yields an empty vector, which the
// caller must check.
std::vector<JavapClass> read_javap(const std::string& file)
{
    std::ifstream in(file);
    std::vector<JavapClass> classes;
    std::string line;
    enum class Mode { Header, Pool, Members, Handlers, Lines, Locals, Tail } mode = Mode::Header;
    while (std::getline(in, line)) {
        // Tested before the mode, so a new class starts from any state. The match is on the
        // untrimmed line, which keeps indented text that happens to begin with the same word from
        // starting one.
        if (starts_with(line, "Classfile ")) {
            classes.emplace_back();
            classes.back().path = line.substr(10);
            mode = Mode::Header;
            continue;
        }
        if (classes.empty())
            continue;
        JavapClass& c = classes.back();
        std::string t = trim(line);
        size_t ind = indent_of(line);
        if (mode == Mode::Header) {
            // Each substr offset is the length of the prefix just matched, such as 15 for "minor
            // version: ". The number parsers stop at the first non-digit, so a trailing comment
            // after the index does no harm.
            if (starts_with(t, "minor version: "))
                c.minor = std::stoi(t.substr(15));
            else if (starts_with(t, "major version: "))
                c.major = std::stoi(t.substr(15));
            else if (starts_with(t, "flags: "))
                c.flags = hex_flags(t);
            else if (starts_with(t, "this_class: #"))
                c.this_class = uint32_t(std::stoul(t.substr(13)));
            else if (starts_with(t, "super_class: #"))
                c.super_class = uint32_t(std::stoul(t.substr(14)));
            else if (starts_with(t, "interfaces: ")) {
                std::sscanf(t.c_str(), "interfaces: %zu, fields: %zu, methods: %zu", &c.interface_count,
                            &c.field_count, &c.method_count);
            } else if (t == "Constant pool:")
                mode = Mode::Pool;
            continue;
        }
        if (mode == Mode::Pool) {
            // The braces are compared with the untrimmed line, so only one in the first column
            // changes the mode; the indented closing brace of a switch in a method's code does
            // not.
            if (line == "{") {
                mode = Mode::Members;
                continue;
            }
            // "   #12 = Utf8               text": the kind is padded to 19 columns.
            size_t eq = line.find(" = ");
            // Dropping the "#" leaves "12 = Utf8 ...", from which stoul takes 12. The text column
            // is cut from the raw line below rather than from the trimmed one, so blanks at the
            // end of a Utf8 text survive this step.
            uint32_t index = uint32_t(std::stoul(t.substr(1)));
            std::string column = line.substr(eq + 3);
            JavapConstant k;
            k.kind = trim(column.substr(0, 19));
            k.rest = column.size() > 19 ? column.substr(19) : "";
            // A Utf8 text may itself contain "//" or start with blanks, so it is kept whole. For
            // the other kinds "//" starts javap's explanation of the index, as in "#7 //
            // java/lang/Object", which leaves "#7".
            if (k.kind != "Utf8") {
                size_t comment = k.rest.find("//");
                if (comment != std::string::npos)
                    k.rest = k.rest.substr(0, comment);
                k.rest = trim(k.rest);
            }
            c.pool[index] = k;
            continue;
        }
        if (line == "}") {
            mode = Mode::Tail;
            continue;
        }
        if (mode == Mode::Tail) {
            // The prefix with its opening quote is 13 characters, and one more is taken off for
            // the closing quote: a 20-character line holding "A.java" gives 20 - 14 = 6
            // characters.
            if (starts_with(line, "SourceFile: \""))
                c.source_file = line.substr(13, line.size() - 14);
            continue;
        }
        // Members: a declaration at indent 2, its items at 4, Code items at 6.
        if (ind == 2 && !t.empty()) {
            // Setting the mode back to Members also closes a table the previous member left open.
            c.members.emplace_back();
            c.members.back().declaration = t;
            mode = Mode::Members;
            continue;
        }
        if (c.members.empty())
            continue;
        JavapMember& m = c.members.back();
        // Table rows sit deeper than 6, so a shallower line ends the table. There is no continue
        // here: the same line may be the heading of the next table and must still reach the checks
        // below.
        if ((mode == Mode::Handlers || mode == Mode::Lines || mode == Mode::Locals) && ind <= 6)
            mode = Mode::Members;
        if (mode == Mode::Handlers) {
            JavapHandler h{};
            char type[512] = {0};
            // The column heading row does not start with a number, so it scans fewer than four
            // values and is skipped. The last conversion takes the rest of the line because the
            // type contains a space, and its limit of 511 leaves room for the terminator.
            if (std::sscanf(t.c_str(), "%u %u %u %511[^\n]", &h.from, &h.to, &h.target, type) == 4) {
                h.type = trim(type);
                m.handlers.push_back(h);
            }
            continue;
        }
        if (mode == Mode::Lines) {
            unsigned line_no, pc;
            if (std::sscanf(t.c_str(), "line %u: %u", &line_no, &pc) == 2)
                m.lines.push_back({uint16_t(pc), uint16_t(line_no)});
            continue;
        }
        if (mode == Mode::Locals) {
            unsigned start, length, slot;
            char local_name[512], signature[512];
            // Rows with a later start are locals declared in the body and are passed over. The
            // first signature character decides the width: a long in slot 3 ends at 5, while a
            // long array starts with "[" and takes one slot.
            if (std::sscanf(t.c_str(), "%u %u %u %511s %511s", &start, &length, &slot, local_name, signature) == 5 &&
                start == 0) {
                int end = int(slot) + (signature[0] == 'J' || signature[0] == 'D' ? 2 : 1);
                m.param_slot_end = std::max(m.param_slot_end, end);
                ++m.params_listed;
            }
            continue;
        }
        // The exact indent keeps an attribute's nested text from being taken for a member item. In
        // "stack=2, locals=3, args_size=2" the number begins 10 characters after the start of
        // "args_size=".
        if (ind == 4 && starts_with(t, "descriptor: "))
            m.descriptor = t.substr(12);
        else if (ind == 4 && starts_with(t, "flags: "))
            m.flags = hex_flags(t);
        else if (ind == 4 && starts_with(t, "ConstantValue: "))
            m.has_constant_value = true;
        else if (ind == 4 && t == "Code:")
            m.has_code = true;
        else if (ind == 6 && starts_with(t, "stack="))
            m.args_size = std::stoi(t.substr(t.find("args_size=") + 10));
        else if (ind == 6 && t == "Exception table:")
            mode = Mode::Handlers;
        else if (ind == 6 && t == "LineNumberTable:")
            mode = Mode::Lines;
        else if (ind == 6 && t == "LocalVariableTable:") {
            mode = Mode::Locals;
            // Lifts -1 to 0 once a table is present, so a static method without parameters is
            // still checked, against zero slots.
            m.param_slot_end = std::max(m.param_slot_end, 0);
        }
    }
    return classes;
}

// The member name javap's declaration line shows: "<init>" for constructors
// (shown under the class's dotted name), "<clinit>" for "static {}".
std::string member_name_of(const JavapMember& m, const std::string& dotted_class)
{
    if (m.declaration == "static {};")
        return "<clinit>";
    // "public int add(int, long);" is cut at the parenthesis and its last word is "add"; a field
    // loses its semicolon instead. When no space is left, as in "a.b.C();", find_last_of returns
    // npos and npos + 1 wraps to 0, so the whole head is the name.
    std::string head = m.declaration;
    if (!m.descriptor.empty() && m.descriptor[0] == '(')
        head = head.substr(0, head.find('('));
    else if (!head.empty() && head.back() == ';')
        head.pop_back();
    std::string name = head.substr(head.find_last_of(' ') + 1);
    return name == dotted_class ? "<init>" : name;
}

// A constant text the way javap prints it: tab, newline, CR, BS, FF, quotes and backslash
// escaped, other ISO control characters as \uXXXX, unpaired surrogates as
// '?' (the UTF-8 encoder's replacement), everything else as UTF-8.
std::string javap_text(const Utf8& u)
{
    // Works on the exact UTF-16 units, since the text field already has U+FFFD where an unpaired
    // surrogate stood and javap shows "?" there.
    std::vector<uint16_t> units = u.to_utf16();
    std::string out;
    // Appends one code point as one to four UTF-8 bytes. U+00E9 takes the second branch: 0xC0 | 3
    // and 0x80 | 0x29 give C3 A9.
    auto put = [&](uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    };
    for (size_t i = 0; i < units.size(); ++i) {
        uint16_t c = units[i];
        // The continue statements belong to the for loop, so an escaped character skips the range
        // tests below.
        switch (c) {
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '"': out += "\\\""; continue;
        case '\'': out += "\\'"; continue;
        case '\\': out += "\\\\"; continue;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                   units[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra increment then steps over the low half, which would otherwise be printed
            // again as "?".
            put(0x10000 + ((uint32_t(c) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out.push_back('?');
        } else {
            put(c);
        }
    }
    return out;
}


// javap's form of a constant's payload, from our parsed record.
std::string payload_text(const Constant& c)
{
    auto idx = [](uint32_t v) { return "#" + std::to_string(v); };
    // A Methodref with class 3 and name_and_type 9 becomes "#3.#9", and a MethodHandle of kind 6
    // on entry 12 becomes "6:#12". For Dynamic and InvokeDynamic the first number selects a
    // bootstrap method, not a pool entry, yet it is printed with "#" too.
    switch (c.tag) {
    case ConstantTag::Integer: return std::to_string(c.integer);
    case ConstantTag::Long: return std::to_string(c.long_value) + "l";
    case ConstantTag::Class:
    case ConstantTag::String:
    case ConstantTag::MethodType:
    case ConstantTag::Module:
    case ConstantTag::Package:
        return idx(c.first);
    case ConstantTag::Fieldref:
    case ConstantTag::Methodref:
    case ConstantTag::InterfaceMethodref:
        return idx(c.first) + "." + idx(c.second);
    case ConstantTag::NameAndType:
        return idx(c.first) + ":" + idx(c.second);
    case ConstantTag::MethodHandle:
        return std::to_string(c.kind) + ":" + idx(c.first);
    case ConstantTag::Dynamic:
    case ConstantTag::InvokeDynamic:
        return idx(c.first) + ":" + idx(c.second);
    default:
        // Reached by the tags that compare_class checks separately, Utf8, Float and Double.
        return "";
    }
}

// Java prints floats in its own shortest form; compare by value instead.
template <typename F>
void expect_same_float(F ours, std::string text, char suffix, const std::string& where)
{
    ASSERT_FALSE(text.empty()) << where;
    ASSERT_EQ(text.back(), suffix) << where;
    text.pop_back();
    // A float is parsed with strtof rather than by narrowing a strtod result, which could round
    // twice and end one bit off.
    F theirs;
    if (text == "NaN")
        theirs = std::numeric_limits<F>::quiet_NaN();
    else if (text == "Infinity" || text == "-Infinity")
        theirs = text[0] == '-' ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    else
        theirs = F(sizeof(F) == 4 ? std::strtof(text.c_str(), nullptr) : std::strtod(text.c_str(), nullptr));
    // NaN has many bit patterns and the listing does not tell which, so being NaN is enough. Other
    // values are compared bit by bit, which also tells 0.0 from -0.0.
    if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(ours)) << where;
    } else {
        EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof(F)), 0) << where << ": " << ours << " vs " << text;
    }
}

// A file that cannot be opened gives an empty vector; compare_class asserts on that before
// parsing.
std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Counts how often the arg_slots comparison really ran, as it is skipped for methods without a
// complete table. The test resets it for each listing and demands a minimum at the end.
size_t g_slot_checks = 0;

// Checks one class against its listing. A failed ASSERT leaves only this function, so the
// remaining classes are still compared; it is used where later lines would dereference or index
// the checked value.
void compare_class(const JavapClass& jc)
{
    SCOPED_TRACE(jc.path);
    std::vector<uint8_t> bytes = read_bytes(jc.path);
    ASSERT_FALSE(bytes.empty());
    auto parsed = classfile::parse(bytes);
    ASSERT_TRUE(parsed) << parsed.error().display();
    const ClassFile& cf = *parsed;
    const ConstantPool& cp = cf.constant_pool;

    EXPECT_EQ(cf.minor_version, jc.minor);
    EXPECT_EQ(cf.major_version, jc.major);
    EXPECT_EQ(cf.access_flags, jc.flags);
    EXPECT_EQ(cf.this_class, jc.this_class);
    EXPECT_EQ(cf.super_class, jc.super_class);
    EXPECT_EQ(cf.interfaces.size(), jc.interface_count);
    ASSERT_TRUE(cf.interface_names());

    // The constant pool, entry by entry: javap lists every usable entry.
    ASSERT_FALSE(jc.pool.empty());
    uint32_t last = jc.pool.rbegin()->first;
    const std::string& last_kind = jc.pool.rbegin()->second.kind;
    // The pool ends one past the last listed entry, or two past it for a Long or Double, whose
    // second slot is not listed: a Long at 40 means a size of 42.
    EXPECT_EQ(cp.size(), last + (last_kind == "Long" || last_kind == "Double" ? 2 : 1));
    for (uint32_t i = 1; i < cp.size(); ++i) {
        std::string where = "#" + std::to_string(i);
        auto it = jc.pool.find(i);
        auto ours = cp.get(i);
        // An index missing from the listing must be an Unusable slot, so get has to fail for it.
        if (it == jc.pool.end()) {
            EXPECT_FALSE(ours) << where << " is listed by javap? no; ours: " << (ours ? "usable" : "");
            continue;
        }
        ASSERT_TRUE(ours) << where << ": " << ours.error().message;
        const Constant& c = **ours;
        EXPECT_EQ(tag_name(c.tag), it->second.kind) << where;
        switch (c.tag) {
        case ConstantTag::Utf8: {
            // javap drops trailing blanks from its lines.
            std::string text = javap_text(**cp.utf8_raw(i));
            // For an all-blank text find_last_not_of returns npos, npos + 1 is 0, and the whole
            // text is erased.
            text.erase(text.find_last_not_of(' ') + 1);
            EXPECT_EQ(text, it->second.rest) << where;
            break;
        }
        case ConstantTag::Float:
            expect_same_float(c.float_value, it->second.rest, 'f', where);
            break;
        case ConstantTag::Double:
            expect_same_float(c.double_value, it->second.rest, 'd', where);
            break;
        default:
            EXPECT_EQ(payload_text(c), it->second.rest) << where;
        }
    }

    auto name = cf.name();
    ASSERT_TRUE(name) << name.error().message;
    // Reaches the same name by hand, through the Class entry's name index, to check the accessor
    // against the raw records.
    EXPECT_EQ(*name, *cp.utf8((*cp.get(cf.this_class))->name_index()));
    std::string dotted(*name);
    for (char& ch : dotted)
        if (ch == '/')
            ch = '.';
    auto super = cf.super_name();
    ASSERT_TRUE(super);
    EXPECT_EQ(super->has_value(), jc.super_class != 0);
    if (!jc.source_file.empty()) {
        ASSERT_TRUE(cf.source_file.has_value());
        EXPECT_EQ(*cp.utf8(*cf.source_file), jc.source_file);
    }

    // Members: javap lists fields, then methods, in file order.
    ASSERT_EQ(cf.fields.size(), jc.field_count);
    ASSERT_EQ(cf.methods.size(), jc.method_count);
    // Checks read_javap's own grouping against the header counts. The loop below relies on it when
    // it maps k to a field or, after subtracting the field count, to a method.
    ASSERT_EQ(jc.members.size(), jc.field_count + jc.method_count);
    for (size_t k = 0; k < jc.members.size(); ++k) {
        const JavapMember& jm = jc.members[k];
        bool is_method = k >= cf.fields.size();
        const MemberInfo& m = is_method ? cf.methods[k - cf.fields.size()] : cf.fields[k];
        SCOPED_TRACE(jm.declaration);
        auto nd = cf.member_name(m);
        ASSERT_TRUE(nd) << nd.error().message;
        EXPECT_EQ(nd->name, member_name_of(jm, dotted));
        EXPECT_EQ(nd->descriptor, jm.descriptor);
        EXPECT_EQ(m.access_flags, jm.flags);
        EXPECT_EQ(m.constant_value.has_value(), jm.has_constant_value);
        if (is_method) {
            // Compares addresses: the lookup returns the first match, so this holds because a
            // class file may not repeat a name and descriptor among its methods.
            EXPECT_EQ(cf.find_method(nd->name, nd->descriptor), &m);
            ASSERT_TRUE(classfile::parse_method_descriptor(nd->descriptor));
        } else {
            EXPECT_EQ(cf.find_field(nd->name, nd->descriptor), &m);
            EXPECT_TRUE(classfile::parse_field_descriptor(nd->descriptor));
        }
        ASSERT_EQ(m.code.has_value(), jm.has_code);
        if (!m.code)
            continue;
        const Code& code = *m.code;
        // javap's args_size counts arguments (receiver included), one per
        // long or double; the slots come from the local variable table.
        bool is_static = (m.access_flags & 0x0008) != 0;
        auto md = classfile::parse_method_descriptor(nd->descriptor);
        EXPECT_EQ(int(md->params.size()) + (is_static ? 0 : 1), jm.args_size);
        // For an instance method (JI)V, args_size is 3 (receiver, long, int), while the slots are
        // 1 + 2 + 1 = 4, the value param_slot_end must have.
        if (jm.param_slot_end >= 0 && jm.params_listed == int(md->params.size()) + (is_static ? 0 : 1)) {
            EXPECT_EQ(int(classfile::arg_slots(nd->descriptor)) + (is_static ? 0 : 1), jm.param_slot_end);
            ++g_slot_checks;
        }

        ASSERT_EQ(code.exception_table.size(), jm.handlers.size());
        for (size_t h = 0; h < jm.handlers.size(); ++h) {
            const ExceptionEntry& e = code.exception_table[h];
            EXPECT_EQ(e.start_pc, jm.handlers[h].from);
            EXPECT_EQ(e.end_pc, jm.handlers[h].to);
            EXPECT_EQ(e.handler_pc, jm.handlers[h].target);
            // A catch_type of 0 names no class and must not be looked up; it corresponds to the
            // "any" rows.
            std::string type = "any";
            if (e.catch_type != 0) {
                auto caught = cp.class_name(e.catch_type);
                ASSERT_TRUE(caught);
                type = "Class " + std::string(*caught);
            }
            EXPECT_EQ(type, jm.handlers[h].type);
        }

        EXPECT_EQ(code.line_numbers, jm.lines);
        // line_at at every position: the entry with the greatest start pc not
        // after it, the last one listed when several share that start.
        for (size_t pc = 0; pc < code.code.size(); ++pc) {
            std::optional<uint16_t> expected;
            // Starting below 0 lets an entry at pc 0 qualify, and >= lets a later entry win a tie:
            // with {0, 10}, {4, 12}, {4, 13}, pc 3 gives 10 and pc 5 gives 13.
            int best = -1;
            for (const LineNumber& ln : jm.lines)
                if (ln.start_pc <= pc && int(ln.start_pc) >= best) {
                    best = ln.start_pc;
                    expected = ln.line;
                }
            ASSERT_EQ(code.line_at(pc), expected) << "pc " << pc;
        }
    }
}

// One compiler setup: the base name of its listing, the class-file version expected from it, and
// the least number of classes the listing must hold.
struct FixtureSet {
    const char* name;
    int major;
    int minor;
    size_t min_classes;
};

class CompiledClasses : public ::testing::TestWithParam<FixtureSet> {};

TEST_P(CompiledClasses, AgreeWithJavap)
{
    const FixtureSet& set = GetParam();
    std::string listing = std::string(ZRV_BINARY_DIR) + "/tests/classfile/" + set.name + ".javap";
    std::vector<JavapClass> classes = read_javap(listing);
    // Also catches a missing listing, which reads as no classes and would otherwise let the loop
    // pass without comparing anything.
    ASSERT_GE(classes.size(), set.min_classes) << listing;
    size_t lines_seen = 0, handlers_seen = 0;
    g_slot_checks = 0;
    for (const JavapClass& jc : classes) {
        // Module descriptors exist only from major version 53, above the older sets here, so they
        // are excused from the set's version. compare_class still checks them against the version
        // in their own listing.
        if (jc.path.find("module-info") == std::string::npos) {
            EXPECT_EQ(jc.major, set.major) << jc.path;
            EXPECT_EQ(jc.minor, set.minor) << jc.path;
        }
        for (const JavapMember& m : jc.members) {
            lines_seen += m.lines.size();
            handlers_seen += m.handlers.size();
        }
        compare_class(jc);
    }
    // The listing was read, not skipped: the fixtures have both.
    EXPECT_GT(lines_seen, 50u);
    EXPECT_GT(handlers_seen, 3u);
    EXPECT_GT(g_slot_checks, 20u);
}

INSTANTIATE_TEST_SUITE_P(Compilers, CompiledClasses,
                         ::testing::Values(FixtureSet{"ecj_1.1", 45, 3, 11}, FixtureSet{"ecj_cldc", 45, 3, 11},
                                           FixtureSet{"javac_7", 51, 0, 11}, FixtureSet{"javac_8", 52, 0, 17},
                                           FixtureSet{"javac_17", 61, 0, 22}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "ecj_1.1" becomes "ecj_1_1". The listing path
                             // keeps the dot.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == '.')
                                     ch = '_';
                             return n;
                         });

} // namespace
