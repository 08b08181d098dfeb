// classfile tests: error texts, constant pool shapes and lookups, attributes,
// modified UTF-8, descriptors and line numbers, on class files built byte by
// byte here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classfile/classfile.h"

using namespace zrv;

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes go out in big-endian order, as the class file format wants: u2(0x1234) appends 0x12, then
// 0x34. Each call returns the same object, so a chain written left to right appends in that order.
struct Out {
    Bytes b;
    // The cast keeps only the low eight bits. u2 counts on this when it passes the whole value for
    // its second byte.
    Out& u1(uint32_t v) { b.push_back(uint8_t(v)); return *this; }
    Out& u2(uint32_t v) { return u1(v >> 8).u1(v); }
    Out& u4(uint32_t v) { return u2(v >> 16).u2(v); }
    Out& raw(const Bytes& v) { b.insert(b.end(), v.begin(), v.end()); return *this; }
    Out& raw(std::string_view v) { b.insert(b.end(), v.begin(), v.end()); return *this; }
};

// An attribute: u2 name index, u4 length, content.
Bytes attribute(uint16_t name, const Bytes& content)
{
    return Out().u2(name).u4(uint32_t(content.size())).raw(content).b;
}

// The length is written as given and need not match the content, so a test can declare more bytes
// than it supplies.
Bytes attribute_with_length(uint16_t name, uint32_t length, const Bytes& content)
{
    return Out().u2(name).u4(length).raw(content).b;
}

// Code attribute content.
Bytes code_content(const Bytes& code, const std::vector<Bytes>& attrs = {}, const std::vector<ExceptionEntry>& handlers = {})
{
    Out o;
    // The stack and local limits are fixed at 3 and 2, and MembersAndAttributes expects exactly
    // these two values back.
    o.u2(3).u2(2).u4(uint32_t(code.size())).raw(code);
    // The handler table has to come before the attribute list. Its count is written even when
    // there are no handlers, because the reader finds each part only by what precedes it.
    o.u2(uint32_t(handlers.size()));
    for (const auto& h : handlers)
        o.u2(h.start_pc).u2(h.end_pc).u2(h.handler_pc).u2(h.catch_type);
    o.u2(uint32_t(attrs.size()));
    for (const auto& a : attrs)
        o.raw(a);
    return o.b;
}

// Content of a LineNumberTable: a u2 count and then four bytes per entry, so two entries take 10
// bytes.
Bytes line_table(const std::vector<LineNumber>& lines)
{
    Out o;
    o.u2(uint32_t(lines.size()));
    for (const auto& l : lines)
        o.u2(l.start_pc).u2(l.line);
    return o.b;
}

// Builds a class file. Constants are added in order and return their index.
struct ClassBuilder {
    // Holds the encoded entries without their count, which build() writes in front of them.
    Out pool;
    // Index the next constant will get. It starts at 1 because entry 0 of a constant pool is
    // reserved, and every helper that adds a constant must move it on.
    uint16_t next = 1;
    uint16_t major = 52;
    uint16_t minor = 0;
    uint16_t this_class = 0;
    uint16_t super_class = 0;
    std::vector<uint16_t> interfaces;
    std::vector<Bytes> fields, methods, attrs;

    // The length counts bytes, not characters. The bytes are written unchecked, which lets tests
    // put in sequences that are not well-formed text.
    uint16_t utf8_bytes(const Bytes& bytes)
    {
        pool.u1(1).u2(uint32_t(bytes.size())).raw(bytes);
        return next++;
    }
    uint16_t utf8(std::string_view text) { return utf8_bytes(Bytes(text.begin(), text.end())); }
    uint16_t klass(uint16_t name) { pool.u1(7).u2(name); return next++; }
    // Adds two constants, the Utf8 and then the Class, and returns the index of the Class. On an
    // empty pool the name is #1 and the result is 2.
    uint16_t klass(std::string_view name) { return klass(utf8(name)); }
    uint16_t integer(int32_t v) { pool.u1(3).u4(uint32_t(v)); return next++; }
    uint16_t float_bits(uint32_t bits) { pool.u1(4).u4(bits); return next++; }
    // Long and Double take two pool indexes but are encoded as a single entry, high word first.
    // The index returned is the first of the two, and the next constant lands two further on.
    uint16_t wide(uint8_t tag, uint64_t bits)
    {
        pool.u1(tag).u4(uint32_t(bits >> 32)).u4(uint32_t(bits));
        uint16_t at = next;
        next += 2;
        return at;
    }
    // Operands are written without any check, so an entry may point at a wrong kind of constant,
    // at a later one or past the end of the pool.
    uint16_t two(uint8_t tag, uint16_t a, uint16_t b) { pool.u1(tag).u2(a).u2(b); return next++; }
    uint16_t one(uint8_t tag, uint16_t a) { pool.u1(tag).u2(a); return next++; }
    uint16_t handle(uint8_t kind, uint16_t reference) { pool.u1(15).u1(kind).u2(reference); return next++; }

    // Fields and methods share this layout, so one helper serves both. The attributes must already
    // be encoded with their name index and length.
    static Bytes member(uint16_t flags, uint16_t name, uint16_t desc, const std::vector<Bytes>& attributes = {})
    {
        Out o;
        o.u2(flags).u2(name).u2(desc).u2(uint32_t(attributes.size()));
        for (const auto& a : attributes)
            o.raw(a);
        return o.b;
    }

    // Passing pool_count changes only the declared count; the pool bytes stay as they are. Nothing
    // in the builder is consumed, so a test can change a member and build again.
    Bytes build(std::optional<uint16_t> pool_count = std::nullopt)
    {
        Out o;
        o.u4(0xCAFEBABE).u2(minor).u2(major).u2(pool_count.value_or(next)).raw(pool.b);
        o.u2(0x21).u2(this_class).u2(super_class).u2(uint32_t(interfaces.size()));
        for (uint16_t i : interfaces)
            o.u2(i);
        // The format puts all fields before all methods, each list with its own count, so the
        // order of these two pointers matters.
        for (auto* list : {&fields, &methods}) {
            o.u2(uint32_t(list->size()));
            for (const auto& m : *list)
                o.raw(m);
        }
        o.u2(uint32_t(attrs.size()));
        for (const auto& a : attrs)
            o.raw(a);
        return o.b;
    }
};

// A minimal valid class "A" with superclass "java/lang/Object".
ClassBuilder minimal()
{
    // The pool is always #1 Utf8 "A", #2 Class, #3 Utf8 "java/lang/Object", #4 Class. Several
    // tests write these numbers directly, so another constant added here would shift their indexes
    // and break them.
    ClassBuilder cb;
    cb.this_class = cb.klass("A");
    cb.super_class = cb.klass("java/lang/Object");
    return cb;
}

// A file that parses gives "(parsed)", so a missing error shows up as an ordinary text mismatch
// naming the row.
std::string error_of(const Bytes& bytes)
{
    auto r = classfile::parse(bytes);
    return r ? std::string("(parsed)") : r.error().message;
}

// Callers pass a temporary from build() that is gone before they use the result, so these tests
// rely on the ClassFile not pointing into its input bytes.
ClassFile parsed(const Bytes& bytes)
{
    auto r = classfile::parse(bytes);
    // ADD_FAILURE records the failure without leaving the test, and the caller then goes on with
    // an empty ClassFile. The fatal ASSERT macros cannot be used here because they need a function
    // returning void.
    if (!r)
        ADD_FAILURE() << r.error().message;
    return r ? std::move(*r) : ClassFile{};
}

TEST(ClassFileParse, ErrorTexts)
{
    struct Row {
        const char* name;
        Bytes bytes;
        std::string text;
    };
    std::vector<Row> rows;
    // The reported position is where the failed read began, not where the bytes ran out. Two bytes
    // of magic still give byte 0, while a full magic with nothing after it gives byte 4.
    rows.push_back({"empty", {}, "truncated class file at byte 0"});
    rows.push_back({"magic_only", {0xCA, 0xFE, 0xBA, 0xBE}, "truncated class file at byte 4"});
    rows.push_back({"short_magic", {0xCA, 0xFE}, "truncated class file at byte 0"});
    rows.push_back({"bad_magic", {0xCA, 0xFE, 0xBA, 0xBF, 0, 0, 0, 52}, "bad magic (not a class file)"});
    {
        ClassBuilder cb = minimal();
        cb.major = 44;
        rows.push_back({"version_44", cb.build(), "unsupported class version 44.0"});
        cb.major = 70;
        rows.push_back({"version_70", cb.build(), "unsupported class version 70.0"});
        cb.minor = 3;
        rows.push_back({"version_70_3", cb.build(), "unsupported class version 70.3"});
        cb.major = 0xFFFF;
        cb.minor = 0xFFFF;
        rows.push_back({"version_max", cb.build(), "unsupported class version 65535.65535"});
    }
    {
        // Pool counts of 0 and 1 leave only entry 0, so this_class cannot resolve.
        ClassBuilder cb;
        cb.this_class = 1;
        rows.push_back({"pool_count_0", cb.build(0), "bad constant pool index 1"});
        rows.push_back({"pool_count_1", cb.build(1), "bad constant pool index 1"});
    }
    // The Utf8 is #1, the Integer #2 and the Long #3 and #4, so the bad tag is read as #5. This
    // also checks that the Long moves the numbering on by two.
    for (uint8_t tag : {0, 2, 13, 14, 21, 255}) {
        ClassBuilder cb;
        cb.utf8("a");
        cb.integer(1);
        cb.wide(5, 1);  // #3 and #4
        // Writing the raw tag does not advance the builder's index, which stays at 5. The count of
        // 6 is passed to build() so that the parser goes on to read entry #5.
        cb.pool.u1(tag);
        rows.push_back({"tag", cb.build(6), "unknown constant tag " + std::to_string(tag) + " at #5"});
    }
    {
        ClassBuilder cb;
        cb.utf8("abc");
        Bytes b = cb.build(3);
        b.resize(13);  // header and pool count (10), the Utf8 entry's tag and length (3)
        // One of the three declared text bytes is present, yet the error names byte 13, where the
        // text starts, and not byte 14, where the input ends.
        b.push_back('a');
        rows.push_back({"truncated_utf8", b, "truncated class file at byte 13"});
    }
    {
        ClassBuilder cb;
        cb.this_class = cb.utf8("A");
        rows.push_back({"this_class_is_utf8", cb.build(), "constant #1 is not Class: Utf8(\"A\")"});
    }
    {
        ClassBuilder cb;
        uint16_t five = cb.integer(5);
        // The Class entry itself is well formed and only its name index is wrong. The error
        // therefore shows that parsing follows this_class all the way to its Utf8 name.
        cb.this_class = cb.klass(five);
        rows.push_back({"class_name_is_integer", cb.build(), "constant #1 is not Utf8: Integer(5)"});
    }
    {
        ClassBuilder cb;
        uint16_t l = cb.wide(5, 7);
        // The Long is #1, so this gives 2, an index inside the declared count that holds no
        // constant of its own.
        cb.this_class = uint16_t(l + 1);
        rows.push_back({"this_class_second_slot_of_long", cb.build(), "bad constant pool index 2"});
        cb.this_class = 99;
        rows.push_back({"this_class_out_of_range", cb.build(), "bad constant pool index 99"});
    }
    {
        // The declared code length passes the end of the Code attribute; the
        // position counts from the attribute's content.
        ClassBuilder cb = minimal();
        uint16_t code = cb.utf8("Code");
        uint16_t n = cb.utf8("m");
        uint16_t d = cb.utf8("()V");
        // The two limits and the code length take 2 + 2 + 4 = 8 bytes, so the code would start at
        // byte 8. Only five bytes remain there against the declared 100.
        Bytes content = Out().u2(1).u2(1).u4(100).u1(0xB1).u2(0).u2(0).b;
        cb.methods.push_back(ClassBuilder::member(0, n, d, {attribute(code, content)}));
        rows.push_back({"code_length_past_attribute", cb.build(), "truncated class file at byte 8"});
    }
    {
        ClassBuilder cb = minimal();
        uint16_t code = cb.utf8("Code");
        uint16_t lnt = cb.utf8("LineNumberTable");
        uint16_t n = cb.utf8("m");
        uint16_t d = cb.utf8("()V");
        // Claims two entries but holds one: fails inside the table's own content.
        Bytes table = Out().u2(2).u2(0).u2(1).b;
        cb.methods.push_back(
            ClassBuilder::member(0, n, d, {attribute(code, code_content({0xB1}, {attribute(lnt, table)}))}));
        rows.push_back({"line_table_short", cb.build(), "truncated class file at byte 6"});
    }
    {
        ClassBuilder cb = minimal();
        // Name index 1 is "A", which is no known attribute. The declared length is still checked
        // against the bytes left, so even content that would be ignored must be present.
        cb.attrs.push_back(attribute_with_length(1, 1000, {1, 2, 3}));
        Bytes b = cb.build();
        size_t content_at = b.size() - 3;
        rows.push_back({"class_attribute_past_end", b, "truncated class file at byte " + std::to_string(content_at)});
    }
    {
        ClassBuilder cb = minimal();
        Bytes b = cb.build();
        b.resize(b.size() - 1);  // the class attribute count loses a byte
        rows.push_back({"no_attribute_count", b, "truncated class file at byte " + std::to_string(b.size() - 1)});
    }
    // EXPECT_EQ lets the loop carry on after a mismatch, so one run reports every wrong row by
    // name.
    for (const Row& row : rows)
        EXPECT_EQ(error_of(row.bytes), row.text) << row.name;
    EXPECT_EQ(ClassFormatError{"x"}.display(), "class format error: x");
}

TEST(ClassFileParse, VersionRangeIgnoresTheMinor)
{
    // 45 and 69 are the two accepted ends of the range; ErrorTexts covers 44 and 70 just outside
    // it. The extreme minor 65535 must come back unchanged.
    for (auto [major, minor] : {std::pair{45, 3}, {45, 0}, {69, 65535}, {61, 0}}) {
        ClassBuilder cb = minimal();
        cb.major = uint16_t(major);
        cb.minor = uint16_t(minor);
        ClassFile cf = parsed(cb.build());
        EXPECT_EQ(cf.major_version, major);
        EXPECT_EQ(cf.minor_version, minor);
    }
}

TEST(ClassFileParse, ConstantPoolShapesAndPayloads)
{
    ClassBuilder cb;
    uint16_t name = cb.utf8("A");                              // 1
    cb.this_class = cb.klass(name);                            // 2
    uint16_t i = cb.integer(-5);                               // 3
    uint16_t f = cb.float_bits(0x3FC00000);                    // 4: 1.5f
    uint16_t l = cb.wide(5, 0x0000000100000002ull);            // 5, 6
    uint16_t d = cb.wide(6, 0xBFF8000000000000ull);            // 7, 8: -1.5
    // Index 7 is the Double, not a member reference, and the file still parses: the target of a
    // method handle is stored but not checked at that point.
    uint16_t mh = cb.handle(6, 7);                             // 9
    uint16_t last_long = cb.wide(5, 9);                        // 10, 11 (count 11: no slot 11)
    // The builder would have declared 12. With 11 the last valid index is 10, so the second half
    // of the final Long falls outside the pool.
    ClassFile cf = parsed(cb.build(11));
    const ConstantPool& cp = cf.constant_pool;
    ASSERT_EQ(cp.size(), 11u);  // not one more for the trailing Long
    EXPECT_EQ((*cp.get(i))->integer, -5);
    EXPECT_EQ((*cp.get(f))->float_value, 1.5f);
    EXPECT_EQ((*cp.get(l))->long_value, 0x0000000100000002ll);
    EXPECT_EQ((*cp.get(d))->double_value, -1.5);
    EXPECT_EQ((*cp.get(mh))->kind, 6);
    EXPECT_EQ((*cp.get(mh))->first, 7);
    EXPECT_EQ((*cp.get(last_long))->long_value, 9);
    // These are the reserved entry, the second halves of the Long at 5 and the Double at 7, the
    // first index past the end, and one far beyond it.
    for (uint32_t bad : {0u, 6u, 8u, 11u, 65535u})
        EXPECT_EQ(cp.get(bad).error().message, "bad constant pool index " + std::to_string(bad));
    EXPECT_EQ(*cf.name(), "A");
    // A super_class of 0 means there is no superclass. The lookup succeeds with an empty optional
    // inside, which differs from a failed lookup.
    EXPECT_FALSE(cf.super_name()->has_value());
}

TEST(ConstantPool, RenderedConstantsInMismatchTexts)
{
    ClassBuilder cb = minimal();  // #1 "A", #2 Class, #3 "java/lang/Object", #4 Class
    struct Row {
        uint16_t index;
        std::string rendered;
    };
    // Many of the operands below point at unsuitable or later entries. That does no harm, since
    // the pool is parsed without following them and the texts print the stored indexes.
    std::vector<Row> rows;
    rows.push_back({cb.integer(5), "Integer(5)"});
    rows.push_back({cb.float_bits(0x3FC00000), "Float(1.5)"});
    rows.push_back({cb.wide(5, uint64_t(-5)), "Long(-5)"});
    rows.push_back({cb.wide(6, 0x3FF8000000000000ull), "Double(1.5)"});
    rows.push_back({cb.one(7, 12), "Class(12)"});
    rows.push_back({cb.one(8, 12), "String(12)"});
    rows.push_back({cb.two(9, 3, 9), "Fieldref { class: 3, name_and_type: 9 }"});
    rows.push_back({cb.two(10, 3, 9), "Methodref { class: 3, name_and_type: 9 }"});
    rows.push_back({cb.two(11, 3, 9), "InterfaceMethodref { class: 3, name_and_type: 9 }"});
    rows.push_back({cb.two(12, 1, 2), "NameAndType { name: 1, descriptor: 2 }"});
    rows.push_back({cb.handle(6, 7), "MethodHandle { kind: 6, reference: 7 }"});
    rows.push_back({cb.one(16, 4), "MethodType(4)"});
    rows.push_back({cb.two(17, 0, 5), "Dynamic { bootstrap: 0, name_and_type: 5 }"});
    rows.push_back({cb.two(18, 0, 5), "InvokeDynamic { bootstrap: 0, name_and_type: 5 }"});
    rows.push_back({cb.one(19, 4), "Module(4)"});
    rows.push_back({cb.one(20, 4), "Package(4)"});
    ClassFile cf = parsed(cb.build());
    for (const Row& row : rows) {
        std::string at = "constant #" + std::to_string(row.index);
        // Both lookups must give the same text for a constant of the wrong kind, so a change to
        // one message has to be made in the other.
        EXPECT_EQ(cf.constant_pool.utf8(row.index).error().message, at + " is not Utf8: " + row.rendered);
        EXPECT_EQ(cf.constant_pool.utf8_raw(row.index).error().message, at + " is not Utf8: " + row.rendered);
    }
    EXPECT_EQ(cf.constant_pool.class_name(1).error().message, "constant #1 is not Class: Utf8(\"A\")");
    EXPECT_EQ(cf.constant_pool.name_and_type(2).error().message, "constant #2 is not NameAndType: Class(1)");
    EXPECT_EQ(cf.constant_pool.member_ref(4).error().message, "constant #4 is not a member ref: Class(3)");
}

TEST(ConstantPool, RenderedTextsAreQuotedAndEscaped)
{
    ClassBuilder cb = minimal();
    // The text holds quotes, a backslash and a newline; in the message each appears as a backslash
    // escape.
    uint16_t quoted = cb.utf8("say \"hi\"\\\n");
    // ED A0 80 encodes the unit 0xD800, which is 55296 in decimal. A high surrogate alone has no
    // UTF-8 form, so the text shows U+FFFD in its place.
    uint16_t lone = cb.utf8_bytes({'a', 0xED, 0xA0, 0x80});
    ClassFile cf = parsed(cb.build());
    EXPECT_EQ(cf.constant_pool.class_name(quoted).error().message,
              "constant #" + std::to_string(quoted) + " is not Class: Utf8(\"say \\\"hi\\\"\\\\\\n\")");
    // An inexact text also shows its exact units.
    EXPECT_EQ(cf.constant_pool.class_name(lone).error().message,
              "constant #" + std::to_string(lone) + " is not Class: Utf8(\"a\xEF\xBF\xBD\" [97, 55296])");
}

TEST(ConstantPool, ResolvedLookups)
{
    ClassBuilder cb = minimal();  // #2 Class A, #4 Class java/lang/Object
    uint16_t n = cb.utf8("run");
    uint16_t d = cb.utf8("(I)V");
    uint16_t nt = cb.two(12, n, d);
    uint16_t field = cb.two(9, 2, nt);
    uint16_t method = cb.two(10, 4, nt);
    uint16_t imethod = cb.two(11, 2, nt);
    uint16_t bad_both = cb.two(10, 1, 99);   // class is a Utf8, NameAndType out of range
    uint16_t bad_class = cb.two(10, 1, nt);  // NameAndType fine, class not a Class
    uint16_t bad_nt_desc = cb.two(12, n, 4); // descriptor index names a Class
    uint16_t bad_nt_both = cb.two(12, 2, 4); // the name fails first
    ClassFile cf = parsed(cb.build());
    const ConstantPool& cp = cf.constant_pool;
    for (uint16_t ref : {field, method, imethod}) {
        auto r = cp.member_ref(ref);
        ASSERT_TRUE(r) << r.error().message;
        EXPECT_EQ(r->class_name, ref == method ? "java/lang/Object" : "A");
        EXPECT_EQ(r->name, "run");
        EXPECT_EQ(r->descriptor, "(I)V");
    }
    // Both halves of this reference are bad, and the error is the one for index 99. So the
    // NameAndType is resolved before the class, and swapping the two steps would change the
    // message.
    EXPECT_EQ(cp.member_ref(bad_both).error().message, "bad constant pool index 99");
    EXPECT_EQ(cp.member_ref(bad_class).error().message, "constant #1 is not Class: Utf8(\"A\")");
    EXPECT_EQ(cp.name_and_type(bad_nt_desc).error().message, "constant #4 is not Utf8: Class(3)");
    EXPECT_EQ(cp.name_and_type(bad_nt_both).error().message, "constant #2 is not Utf8: Class(1)");
    auto ntr = cp.name_and_type(nt);
    ASSERT_TRUE(ntr);
    EXPECT_EQ(ntr->name, "run");
    EXPECT_EQ(ntr->descriptor, "(I)V");
}

TEST(ClassFileParse, MembersAndAttributes)
{
    ClassBuilder cb = minimal();
    uint16_t code = cb.utf8("Code");
    uint16_t cv = cb.utf8("ConstantValue");
    uint16_t lnt = cb.utf8("LineNumberTable");
    uint16_t sf = cb.utf8("SourceFile");
    uint16_t src1 = cb.utf8("A.java");
    uint16_t src2 = cb.utf8("B.java");
    uint16_t lower = cb.utf8("code");  // names are case-sensitive
    uint16_t seven = cb.integer(7);
    uint16_t fx = cb.utf8("x");
    uint16_t fy = cb.utf8("y");
    uint16_t fi = cb.utf8("I");
    uint16_t mm = cb.utf8("m");
    uint16_t mv = cb.utf8("()V");
    uint16_t unrelated = cb.utf8("Deprecated");
    // #4 is java/lang/Object and #2 is A. The reversed order lets the check further down prove
    // that names come back in declared order, not pool order.
    cb.interfaces = {4, 2};

    // x: ConstantValue of length 4 ignored; a second one of length 2 taken.
    cb.fields.push_back(ClassBuilder::member(0x8, fx, fi,
        {attribute(cv, Out().u2(seven).u2(0).b), attribute(cv, Out().u2(seven).b)}));
    // y: attributes named by index 0, by a non-Utf8 and by "code" are ignored;
    // a field may carry a Code attribute.
    cb.fields.push_back(ClassBuilder::member(0x2, fy, fi,
        {attribute(0, {1, 2}), attribute(seven, {1, 2}), attribute(lower, {9}),
         attribute(code, code_content({0x00}))}));
    // m: two Code attributes, the second kept; its two line tables concatenated.
    ExceptionEntry handler{1, 2, 3, 4};
    cb.methods.push_back(ClassBuilder::member(0x1, mm, mv,
        {attribute(code, code_content({0xB1})),
         attribute(unrelated, {}),
         attribute(code, code_content({0x03, 0x3C, 0xB1},
                                      {attribute(lnt, line_table({{0, 10}, {1, 11}})),
                                       attribute(lnt, {0}),  // shorter than 2: ignored
                                       attribute(unrelated, {1, 2, 3}),
                                       attribute(lnt, line_table({{2, 12}}))},
                                      {handler}))}));
    cb.attrs.push_back(attribute(sf, Out().u2(src1).b));
    cb.attrs.push_back(attribute(sf, Out().u2(src2).u1(0).b));  // length 3: ignored
    cb.attrs.push_back(attribute(99, {}));                      // unresolvable name: ignored
    Bytes b = cb.build();
    b.push_back(0xEE);  // bytes after the last attribute are ignored
    ClassFile cf = parsed(b);

    ASSERT_EQ(cf.fields.size(), 2u);
    EXPECT_EQ(cf.fields[0].access_flags, 0x8);
    // The field keeps the pool index of its constant, here 12, and not the Integer's value 7.
    EXPECT_EQ(cf.fields[0].constant_value, seven);
    EXPECT_FALSE(cf.fields[0].code.has_value());
    EXPECT_FALSE(cf.fields[1].constant_value.has_value());
    ASSERT_TRUE(cf.fields[1].code.has_value());
    EXPECT_EQ(cf.fields[1].code->code, Bytes{0x00});

    ASSERT_EQ(cf.methods.size(), 1u);
    // The first Code attribute held one byte and no handlers, so the three bytes, the handler and
    // the line entries below can only come from the second.
    const Code& c = *cf.methods[0].code;
    EXPECT_EQ(c.max_stack, 3);
    EXPECT_EQ(c.max_locals, 2);
    EXPECT_EQ(c.code, (Bytes{0x03, 0x3C, 0xB1}));
    EXPECT_EQ(c.exception_table, std::vector<ExceptionEntry>{handler});
    EXPECT_EQ(c.line_numbers, (std::vector<LineNumber>{{0, 10}, {1, 11}, {2, 12}}));
    EXPECT_TRUE(c.fast_scans.empty());

    // This is a pool index too. It stays at the first name because the later SourceFile attribute
    // has the wrong length and must not replace it.
    EXPECT_EQ(cf.source_file, src1);
    auto ifaces = cf.interface_names();
    ASSERT_TRUE(ifaces);
    EXPECT_EQ(*ifaces, (std::vector<std::string_view>{"java/lang/Object", "A"}));
    EXPECT_EQ(**cf.super_name(), "java/lang/Object");

    // Comparing addresses shows that the lookup returns a pointer into the ClassFile's own list,
    // not a copy, so the pointer is good only while that list lives unchanged.
    EXPECT_EQ(cf.find_field("y", "I"), &cf.fields[1]);
    EXPECT_EQ(cf.find_field("y", "J"), nullptr);
    EXPECT_EQ(cf.find_method("m", "()V"), &cf.methods[0]);
    EXPECT_EQ(cf.find_method("x", "I"), nullptr);  // fields are not methods
}

TEST(ClassFile, LookupsPassOverUnresolvableMembers)
{
    ClassBuilder cb = minimal();
    uint16_t n = cb.utf8("f");
    uint16_t d = cb.utf8("I");
    // The access flags 1 to 4 serve as labels here, telling which of the four fields a lookup
    // found. The first two cannot be resolved, yet neither stops the file from parsing.
    cb.fields.push_back(ClassBuilder::member(1, 99, d));  // name index out of range
    cb.fields.push_back(ClassBuilder::member(2, n, 2));   // descriptor names a Class
    cb.fields.push_back(ClassBuilder::member(3, n, d));
    cb.fields.push_back(ClassBuilder::member(4, n, d));   // same name again: the first wins
    cb.interfaces = {4, 1};
    ClassFile cf = parsed(cb.build());
    EXPECT_EQ(cf.member_name(cf.fields[0]).error().message, "bad constant pool index 99");
    EXPECT_EQ(cf.member_name(cf.fields[1]).error().message, "constant #2 is not Utf8: Class(1)");
    const MemberInfo* f = cf.find_field("f", "I");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->access_flags, 3);
    // Interface #4 resolves and #1 does not, so the whole call fails instead of returning a
    // shortened list.
    EXPECT_EQ(cf.interface_names().error().message, "constant #1 is not Class: Utf8(\"A\")");
}

TEST(ModifiedUtf8, Decoding)
{
    struct Row {
        const char* name;
        Bytes bytes;
        std::string text;
        // Set only in the rows where a lone surrogate makes the text lose information. Malformed
        // bytes become U+FFFD in both forms, so nothing extra is kept for them.
        std::optional<std::vector<uint16_t>> utf16;  // the kept exact units
        std::vector<uint16_t> units;                 // to_utf16()
    };
    // C3 41 shows the unchecked decoding: (3 << 6) | 1 is 0xC1, written in UTF-8 as C3 81. Texts
    // containing a zero byte are given a length, since a plain literal would end there. Literals
    // such as "\xBD" "A" are split so that the hex escape does not take in the following letter.
    const std::vector<Row> rows = {
        {"plain_ascii", {'a', 'b'}, "ab", std::nullopt, {'a', 'b'}},
        {"empty", {}, "", std::nullopt, {}},
        {"two_byte_nul", {0xC0, 0x80}, std::string(1, '\0'), std::nullopt, {0}},
        {"raw_zero_byte", {'a', 0, 'b'}, std::string("a\0b", 3), std::nullopt, {'a', 0, 'b'}},
        {"lone_high_surrogate", {0xED, 0xA0, 0x80}, "\xEF\xBF\xBD", std::vector<uint16_t>{0xD800}, {0xD800}},
        {"lone_low_surrogate_then_ascii", {0xED, 0xB0, 0x80, 'A'}, "\xEF\xBF\xBD" "A",
         std::vector<uint16_t>{0xDC00, 'A'}, {0xDC00, 'A'}},
        {"surrogate_pair", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, "\xF0\x9F\x98\x80", std::nullopt,
         {0xD83D, 0xDE00}},
        {"four_byte_utf8_kept", {0xF0, 0x9F, 0x98, 0x80}, "\xF0\x9F\x98\x80", std::nullopt, {0xD83D, 0xDE00}},
        {"lone_lead_at_end", {'x', 0xC3}, "x\xEF\xBF\xBD", std::nullopt, {'x', 0xFFFD}},
        {"three_byte_lead_short", {0xE2, 0x82}, "\xEF\xBF\xBD\xEF\xBF\xBD", std::nullopt, {0xFFFD, 0xFFFD}},
        // Continuation bytes are taken by their low six bits, unchecked.
        {"unchecked_continuation", {0xC3, 0x41}, "\xC3\x81", std::nullopt, {0xC1}},
        {"stray_continuation", {0x80, 'a'}, "\xEF\xBF\xBD" "a", std::nullopt, {0xFFFD, 'a'}},
        {"four_byte_lead_invalid", {0xF0, 0x28}, "\xEF\xBF\xBD(", std::nullopt, {0xFFFD, '('}},
        {"two_byte_with_zero_elsewhere", {0xC3, 0xA9, 0}, std::string("\xC3\xA9\0", 3), std::nullopt, {0xE9, 0}},
        {"overlong_slash", {0xC0, 0xAF}, "/", std::nullopt, {'/'}},
    };
    for (const Row& row : rows) {
        Utf8 u = classfile::decode_utf8(row.bytes);
        EXPECT_EQ(u.text, row.text) << row.name;
        EXPECT_EQ(u.utf16, row.utf16) << row.name;
        EXPECT_EQ(u.to_utf16(), row.units) << row.name;
    }

    // The same path runs inside the parser, and names compare as text.
    ClassBuilder cb;
    cb.this_class = cb.klass(cb.utf8_bytes({'p', '/', 0xC3, 0xA9, 0xC0, 0x80}));
    ClassFile cf = parsed(cb.build());
    // The six name bytes decode to five, because C0 80 becomes a single zero byte. The explicit
    // length keeps that zero in the comparison.
    EXPECT_EQ(*cf.name(), std::string_view("p/\xC3\xA9\0", 5));
}

TEST(Descriptors, FieldTypes)
{
    using K = FieldType::Kind;
    const FieldType int_type(K::Int);
    const FieldType string_type = FieldType::object("java/lang/String");
    struct Row {
        std::string text;
        std::optional<FieldType> expected;
    };
    const std::vector<Row> rows = {
        {"I", int_type},
        {"Z", FieldType(K::Boolean)},
        {"[[I", FieldType::array_of(FieldType::array_of(int_type))},
        {"Ljava/lang/String;", string_type},
        {"[Ljava/lang/String;", FieldType::array_of(string_type)},
        {"L;", FieldType::object("")},
        {"Lp/\xC3\xA9;", FieldType::object("p/\xC3\xA9")},
        {"Lp/\xC3;", std::nullopt},  // class names must be valid UTF-8
        {"V", std::nullopt},
        {"Ljava/lang/String", std::nullopt},
        {"", std::nullopt},
        {"[", std::nullopt},
        {"II", std::nullopt},  // one type must span the whole text
        {"X", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(classfile::parse_field_descriptor(row.text), row.expected) << row.text;

    // 255 array dimensions are accepted and 256 are refused, so this pair of tests fixes the limit
    // from both sides.
    auto nested = classfile::parse_field_descriptor(std::string(255, '[') + "I");
    ASSERT_TRUE(nested);
    const FieldType* t = &*nested;
    int dims = 0;
    // Each array type owns its element type, so following the element pointers peels off one
    // dimension per step until the int is reached.
    for (; t->kind == K::Array; t = t->element.get())
        ++dims;
    EXPECT_EQ(dims, 255);
    EXPECT_EQ(t->kind, K::Int);
    EXPECT_FALSE(classfile::parse_field_descriptor(std::string(256, '[') + "I"));

    // The position moves just past one type, and stays put on failure.
    std::string_view text = "J[BLx;V";
    // The same position is passed to each call, which starts where the previous one stopped: J
    // moves it from 0 to 1, [B to 3 and Lx; to 6.
    size_t pos = 0;
    EXPECT_EQ(classfile::parse_field_type(text, pos), FieldType(K::Long));
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(classfile::parse_field_type(text, pos), FieldType::array_of(FieldType(K::Byte)));
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(classfile::parse_field_type(text, pos), FieldType::object("x"));
    EXPECT_EQ(pos, 6u);
    // V is left at position 6. Void is not a field type, so the call fails, and a caller can still
    // examine that character itself.
    EXPECT_FALSE(classfile::parse_field_type(text, pos));
    EXPECT_EQ(pos, 6u);

    FieldType copy = FieldType::array_of(string_type);
    FieldType other = copy;
    EXPECT_EQ(other, copy);
    // The copies are equal in value but have separate element objects, so a copy must clone the
    // whole chain and not share it.
    EXPECT_NE(other.element.get(), copy.element.get());
}

TEST(Descriptors, MethodDescriptorsAndArgSlots)
{
    using K = FieldType::Kind;
    struct Row {
        const char* text;
        bool parses;
        // Long and double count two slots and every other parameter one: (IJ)V gives 1 + 2 = 3. A
        // malformed descriptor gives 0, just like one without parameters, so the count alone
        // cannot reveal a parse failure.
        size_t slots;
    };
    const Row rows[] = {
        {"(IJ)V", true, 3},
        {"()V", true, 0},
        {"()[J", true, 0},
        {"(DLjava/lang/Object;[[JZ)I", true, 5},  // long arrays are references: 1 slot
        {"([D[J)Ljava/lang/String;", true, 2},
        {"(I", false, 0},
        {"()", false, 0},
        {"()VX", false, 0},
        {"(V)V", false, 0},
        {"I", false, 0},
        {"", false, 0},
        {"(Ljava/lang/String)V", false, 0},
        {"()II", false, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(classfile::parse_method_descriptor(row.text).has_value(), row.parses) << row.text;
        EXPECT_EQ(classfile::arg_slots(row.text), row.slots) << row.text;
    }
    auto md = classfile::parse_method_descriptor("(IJ)V");
    ASSERT_TRUE(md);
    EXPECT_EQ(md->params, (std::vector<FieldType>{FieldType(K::Int), FieldType(K::Long)}));
    // A void return is an empty ret inside a descriptor that did parse, whereas a parse failure
    // leaves md itself empty.
    EXPECT_FALSE(md->ret.has_value());
    md = classfile::parse_method_descriptor("()[J");
    ASSERT_TRUE(md);
    EXPECT_TRUE(md->params.empty());
    EXPECT_EQ(md->ret, FieldType::array_of(FieldType(K::Long)));
}

TEST(Code, LineAt)
{
    Code code;
    EXPECT_FALSE(code.line_at(0));  // an empty table
    code.line_numbers = {{0, 10}, {5, 11}, {5, 12}};
    struct Row {
        size_t pc;
        std::optional<uint16_t> line;
    };
    // No upper limit is applied to the pc: 1000000 still gets the line of the last start, although
    // this Code holds no bytes at all.
    const Row rows[] = {{7, 12}, {4, 10}, {5, 12}, {0, 10}, {1000000, 12}};
    for (const Row& row : rows)
        EXPECT_EQ(code.line_at(row.pc), row.line) << row.pc;
    // Entries need not be sorted; below every start there is no line.
    code.line_numbers = {{9, 3}, {3, 1}, {6, 2}};
    EXPECT_FALSE(code.line_at(2));
    EXPECT_EQ(code.line_at(7), 2);
    EXPECT_EQ(code.line_at(12), 3);
}

} // namespace
