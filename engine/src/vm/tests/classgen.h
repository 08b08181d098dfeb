// vm tests: a minimal class-file writer for shapes javac refuses to produce
// (circular hierarchies, a file stored under another class's name, references
// to members that do not exist, mismatched constants).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zrv::test {

// Builds a class file in memory. Each call that names something adds entries to the constant pool
// at once and keeps their indices, and bytes() then writes pool, header, members and attributes in
// file order. Since bytes() adds nothing to the pool, constants and references used in
// hand-written code must be requested before it is called.
class ClassGen {
public:
    static constexpr std::uint16_t PUBLIC = 0x0001;
    static constexpr std::uint16_t PRIVATE = 0x0002;
    static constexpr std::uint16_t STATIC = 0x0008;
    static constexpr std::uint16_t FINAL = 0x0010;
    static constexpr std::uint16_t SUPER = 0x0020;
    static constexpr std::uint16_t NATIVE = 0x0100;
    static constexpr std::uint16_t INTERFACE = 0x0200;
    static constexpr std::uint16_t ABSTRACT = 0x0400;

    explicit ClassGen(std::string name, std::string super = "java/lang/Object", std::uint16_t flags = PUBLIC | SUPER)
        : m_flags(flags)
    {
        // The member initialisers have run by now, so the attribute names hold pool indices 1 to
        // 3. The class name becomes 4 and its class entry 5, then the superclass takes 6 and 7 if
        // those texts are new. An empty super writes index 0, the class-file form for having no
        // superclass.
        m_this = class_ref(name);
        m_super = super.empty() ? 0 : class_ref(super);
    }

    ClassGen& implements(const std::string& iface)
    {
        m_interfaces.push_back(class_ref(iface));
        return *this;
    }

    // A field; `constant` is the pool index of its ConstantValue, if any.
    ClassGen& field(std::uint16_t flags, const std::string& name, const std::string& desc,
        std::optional<std::uint16_t> constant = std::nullopt)
    {
        // The constant is stored without comparing it with the descriptor, which is what lets a
        // test put an Integer on a long field.
        m_fields.push_back({ flags, utf8(name), utf8(desc), constant, {} });
        return *this;
    }

    // A method; those that are neither abstract nor native get a body that
    // returns at once (a void descriptor is expected for those).
    ClassGen& method(std::uint16_t flags, const std::string& name, const std::string& desc)
    {
        // Code left empty makes put_members omit the Code attribute, as abstract and native
        // methods require.
        std::vector<std::uint8_t> code;
        if (!(flags & (ABSTRACT | NATIVE)))
            code = { 0xB1 }; // return
        m_methods.push_back({ flags, utf8(name), utf8(desc), std::nullopt, code });
        return *this;
    }

    // A method with the given code (max_stack 2, max_locals 8, no handlers).
    ClassGen& method_code(std::uint16_t flags, const std::string& name, const std::string& desc,
        std::vector<std::uint8_t> code)
    {
        m_methods.push_back({ flags, utf8(name), utf8(desc), std::nullopt, std::move(code) });
        return *this;
    }

    ClassGen& source_file(const std::string& name)
    {
        m_source_file = utf8(name);
        return *this;
    }

    // The entry is tag 1, a two-byte length and the bytes as given: "ab" becomes 01 00 02 61 62.
    // The text must therefore fit in 65535 bytes.
    std::uint16_t utf8(const std::string& text)
    {
        std::vector<std::uint8_t> e { 1 };
        put16(e, static_cast<std::uint16_t>(text.size()));
        e.insert(e.end(), text.begin(), text.end());
        return intern(e);
    }
    std::uint16_t class_ref(const std::string& name) { return ref16(7, utf8(name)); }
    std::uint16_t string_const(const std::string& text) { return ref16(8, utf8(text)); }
    std::uint16_t int_const(std::int32_t v)
    {
        std::vector<std::uint8_t> e { 3 };
        put32(e, static_cast<std::uint32_t>(v));
        return intern(e);
    }
    std::uint16_t long_const(std::int64_t v)
    {
        std::vector<std::uint8_t> e { 5 };
        put32(e, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
        put32(e, static_cast<std::uint32_t>(v));
        // A Long uses up two pool indices although it is a single entry: placed at 10, it makes
        // the next new entry 12.
        return intern(e, 2);
    }
    std::uint16_t field_ref(const std::string& cls, const std::string& name, const std::string& desc)
    {
        return member_ref(9, cls, name, desc);
    }
    std::uint16_t method_ref(const std::string& cls, const std::string& name, const std::string& desc)
    {
        return member_ref(10, cls, name, desc);
    }

    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> out;
        put32(out, 0xCAFEBABE);
        put16(out, 0);
        put16(out, 52);
        // The class-file format wants one more than the highest index in use, because index 0 is
        // reserved. m_next is that number: with 1 to 7 taken it is 8.
        put16(out, m_next);
        for (const auto& e : m_pool)
            out.insert(out.end(), e.begin(), e.end());
        put16(out, m_flags);
        put16(out, m_this);
        put16(out, m_super);
        put16(out, static_cast<std::uint16_t>(m_interfaces.size()));
        for (auto i : m_interfaces)
            put16(out, i);
        put_members(out, m_fields);
        put_members(out, m_methods);
        if (m_source_file) {
            put16(out, 1);
            put16(out, m_source_file_name);
            // The attribute body is a single two-byte pool index, hence length 2.
            put32(out, 2);
            put16(out, *m_source_file);
        } else {
            put16(out, 0);
        }
        return out;
    }

private:
    // Shared by fields and methods: fields may set constant, methods may set code. Whatever is
    // left unset produces no attribute.
    struct Member {
        std::uint16_t flags, name, desc;
        std::optional<std::uint16_t> constant;
        std::vector<std::uint8_t> code;
    };

    // Class files are big-endian, so 0x1234 is written as 12 34.
    static void put16(std::vector<std::uint8_t>& v, std::uint16_t x)
    {
        v.push_back(static_cast<std::uint8_t>(x >> 8));
        v.push_back(static_cast<std::uint8_t>(x));
    }
    static void put32(std::vector<std::uint8_t>& v, std::uint32_t x)
    {
        put16(v, static_cast<std::uint16_t>(x >> 16));
        put16(v, static_cast<std::uint16_t>(x));
    }

    // Entries are compared as whole encoded byte strings, tag included, so asking twice for the
    // same constant gives the same index and entries of different kinds stay apart. width is the
    // number of indices the entry takes up.
    std::uint16_t intern(const std::vector<std::uint8_t>& entry, std::uint16_t width = 1)
    {
        if (auto it = m_index.find(entry); it != m_index.end())
            return it->second;
        std::uint16_t index = m_next;
        m_next = static_cast<std::uint16_t>(m_next + width);
        m_pool.push_back(entry);
        m_index.emplace(entry, index);
        return index;
    }
    std::uint16_t ref16(std::uint8_t tag, std::uint16_t index)
    {
        std::vector<std::uint8_t> e { tag };
        put16(e, index);
        return intern(e);
    }
    // Adds the class and the name-and-type entry (tag 12) first, because the reference stores
    // their indices. Nothing checks that the member exists, so dangling references can be written.
    std::uint16_t member_ref(std::uint8_t tag, const std::string& cls, const std::string& name, const std::string& desc)
    {
        std::uint16_t c = class_ref(cls);
        std::vector<std::uint8_t> nt { 12 };
        put16(nt, utf8(name));
        put16(nt, utf8(desc));
        std::uint16_t nat = intern(nt);
        std::vector<std::uint8_t> e { tag };
        put16(e, c);
        put16(e, nat);
        return intern(e);
    }

    void put_members(std::vector<std::uint8_t>& out, const std::vector<Member>& members) const
    {
        put16(out, static_cast<std::uint16_t>(members.size()));
        for (const Member& m : members) {
            put16(out, m.flags);
            put16(out, m.name);
            put16(out, m.desc);
            // This count must agree with the two blocks below, or a reader would take the
            // following bytes for the wrong structure.
            std::uint16_t attrs = (m.constant ? 1 : 0) + (m.code.empty() ? 0 : 1);
            put16(out, attrs);
            if (m.constant) {
                put16(out, m_constant_value_name);
                put32(out, 2);
                put16(out, *m.constant);
            }
            if (!m.code.empty()) {
                put16(out, m_code_name);
                // The 12 fixed bytes are max_stack (2), max_locals (2), the code length (4), the
                // exception table count (2) and the attribute count (2). A lone return instruction
                // gives 13.
                put32(out, static_cast<std::uint32_t>(12 + m.code.size()));
                put16(out, 2);  // max_stack
                put16(out, 8);  // max_locals
                put32(out, static_cast<std::uint32_t>(m.code.size()));
                out.insert(out.end(), m.code.begin(), m.code.end());
                put16(out, 0); // exception table
                put16(out, 0); // attributes
            }
        }
    }

    // The pool, its index and m_next must stay declared above the attribute names: members are
    // initialised in declaration order, and those names call utf8, which uses all three.
    std::vector<std::vector<std::uint8_t>> m_pool;
    std::map<std::vector<std::uint8_t>, std::uint16_t> m_index;
    std::uint16_t m_next = 1;
    std::uint16_t m_flags;
    std::uint16_t m_this = 0;
    std::uint16_t m_super = 0;
    std::vector<std::uint16_t> m_interfaces;
    std::vector<Member> m_fields, m_methods;
    std::optional<std::uint16_t> m_source_file;
    // Attribute names live in the pool from the start.
    std::uint16_t m_code_name = utf8("Code");
    std::uint16_t m_constant_value_name = utf8("ConstantValue");
    std::uint16_t m_source_file_name = utf8("SourceFile");
};

} // namespace zrv::test
