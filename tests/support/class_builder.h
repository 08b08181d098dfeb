// Test support: a small class-file writer for shapes javac refuses to produce
// (circular hierarchies, a file stored under another class's name, references
// to members that do not exist, mismatched constants) and for bytecode it
// never emits (jsr/ret, chosen dup forms, unknown opcodes, calls the verifier
// would refuse). Methods take raw code bytes; branch offsets are written by
// hand.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zrv::test {

// Collects the parts of a class and serializes them as a class file. Names, descriptors and
// constants are interned into the constant pool as they are mentioned, and the fields, methods and
// interfaces keep only the resulting indices. The chaining calls return the builder itself, while
// the pool calls return an index that goes into code bytes, a handler or a field's constant. So an
// index must be obtained before the code that embeds it is written. bytes() only reads this state,
// so it can be called repeatedly, with more members added in between.
class ClassBuilder {
public:
    static constexpr std::uint16_t PUBLIC = 0x0001;
    static constexpr std::uint16_t PRIVATE = 0x0002;
    static constexpr std::uint16_t STATIC = 0x0008;
    static constexpr std::uint16_t FINAL = 0x0010;
    static constexpr std::uint16_t SUPER = 0x0020;
    // Same bit as SUPER: the format reads 0x0020 as one or the other depending on whether it
    // stands in class flags or method flags.
    static constexpr std::uint16_t SYNCHRONIZED = 0x0020;
    static constexpr std::uint16_t NATIVE = 0x0100;
    static constexpr std::uint16_t INTERFACE = 0x0200;
    static constexpr std::uint16_t ABSTRACT = 0x0400;

    // One exception table row. The offsets count bytes into the method's code, with start
    // inclusive and end exclusive; catch_type is an index from class_ref(), or 0 to catch
    // everything.
    struct Handler {
        std::uint16_t start, end, handler, catch_type;
    };

    // An empty `super` leaves the superclass index 0, as java/lang/Object has it.
    explicit ClassBuilder(const std::string& name, const std::string& super = "java/lang/Object",
        std::uint16_t flags = PUBLIC | SUPER)
        : m_flags(flags)
    {
        m_this = class_ref(name);
        m_super = super.empty() ? 0 : class_ref(super);
        m_code_name = utf8("Code");
    }

    // Interfaces are written in call order, and a repeated call lists the same one twice.
    ClassBuilder& implements(const std::string& iface)
    {
        m_interfaces.push_back(class_ref(iface));
        return *this;
    }

    // A field; `constant` is the pool index of its ConstantValue, if any.
    ClassBuilder& field(std::uint16_t flags, const std::string& name, const std::string& desc,
        std::optional<std::uint16_t> constant = std::nullopt)
    {
        // Zero can mean "not interned yet" because the pool never hands out index 0.
        if (constant && !m_constant_value_name)
            m_constant_value_name = utf8("ConstantValue");
        m_fields.push_back({ flags, utf8(name), utf8(desc), constant, {}, 0, 0, {} });
        return *this;
    }

    // A method without code, whatever its flags say.
    ClassBuilder& declare(std::uint16_t flags, const std::string& name, const std::string& desc)
    {
        m_methods.push_back({ flags, utf8(name), utf8(desc), std::nullopt, {}, 0, 0, {} });
        return *this;
    }

    // A method; those that are neither abstract nor native get a body that
    // returns at once (a void descriptor is expected for those).
    ClassBuilder& method(std::uint16_t flags, const std::string& name, const std::string& desc)
    {
        // Tests the flags passed here only; a method given explicit code through the other
        // overload gets a Code attribute even when it is abstract or native.
        if (flags & (ABSTRACT | NATIVE))
            return declare(flags, name, desc);
        return method(flags, name, desc, { 0xB1 }, 2, 8); // return
    }

    // A method with the given code.
    ClassBuilder& method(std::uint16_t flags, const std::string& name, const std::string& desc,
        std::vector<std::uint8_t> code, std::uint16_t max_stack = 8, std::uint16_t max_locals = 8,
        std::vector<Handler> handlers = {})
    {
        m_methods.push_back({ flags, utf8(name), utf8(desc), std::nullopt, std::move(code), max_stack, max_locals,
            std::move(handlers) });
        return *this;
    }

    // The last call wins, though names from earlier calls stay in the pool as unused entries.
    ClassBuilder& source_file(const std::string& name)
    {
        if (!m_source_file_name)
            m_source_file_name = utf8("SourceFile");
        m_source_file = utf8(name);
        return *this;
    }

    // The length prefix counts bytes, not characters, and the text is copied as it stands: "Hi"
    // becomes 01 00 02 48 69.
    std::uint16_t utf8(const std::string& text)
    {
        std::vector<std::uint8_t> e { 1 };
        put16(e, static_cast<std::uint16_t>(text.size()));
        e.insert(e.end(), text.begin(), text.end());
        return intern(e);
    }
    // Takes the internal form with slashes, such as java/lang/Object. The name is interned first,
    // so it gets a lower index than the class entry pointing to it.
    std::uint16_t class_ref(const std::string& name) { return ref(7, utf8(name)); }
    std::uint16_t string_const(const std::string& text) { return ref(8, utf8(text)); }
    std::uint16_t int_const(std::int32_t v)
    {
        std::vector<std::uint8_t> e { 3 };
        put32(e, static_cast<std::uint32_t>(v));
        return intern(e);
    }
    // Stored as high word, then low word: 0x100000002 gives tag 5, then 00000001 and 00000002.
    std::uint16_t long_const(std::int64_t v)
    {
        std::vector<std::uint8_t> e { 5 };
        put32(e, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
        put32(e, static_cast<std::uint32_t>(v));
        // A long takes two pool indices in the class-file format, so the entry after it must be
        // numbered two higher.
        return intern(e, 2);
    }
    // Nothing checks that the class or the member exists, which lets a test refer to missing ones.
    std::uint16_t field_ref(const std::string& cls, const std::string& name, const std::string& desc)
    {
        return member(9, cls, name, desc);
    }
    std::uint16_t method_ref(const std::string& cls, const std::string& name, const std::string& desc)
    {
        return member(10, cls, name, desc);
    }
    std::uint16_t interface_method_ref(const std::string& cls, const std::string& name, const std::string& desc)
    {
        return member(11, cls, name, desc);
    }

    // The class file.
    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> out;
        put32(out, 0xCAFEBABE);
        put16(out, 0);
        put16(out, 52);
        // The format wants the highest index plus one here, not the number of entries. A pool
        // holding a single long has one entry but writes 3.
        put16(out, m_next);
        for (const auto& e : m_pool)
            out.insert(out.end(), e.begin(), e.end());
        put16(out, m_flags);
        put16(out, m_this);
        put16(out, m_super);
        put16(out, static_cast<std::uint16_t>(m_interfaces.size()));
        for (std::uint16_t i : m_interfaces)
            put16(out, i);
        put_members(out, m_fields);
        put_members(out, m_methods);
        if (m_source_file) {
            put16(out, 1);
            put16(out, m_source_file_name);
            // The attribute body is a single two-byte pool index.
            put32(out, 2);
            put16(out, *m_source_file);
        } else {
            put16(out, 0);
        }
        return out;
    }

    // Big-endian operand helpers for code vectors.
    static std::uint8_t hi(std::int32_t v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
    // For a branch of -3, hi gives 0xFF and lo gives 0xFD, the two's complement operand.
    static std::uint8_t lo(std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

private:
    // Serves fields and methods alike: name and desc are pool indices, constant is set only
    // through field(), and code is filled only through method().
    struct Member {
        std::uint16_t flags, name, desc;
        std::optional<std::uint16_t> constant;
        std::vector<std::uint8_t> code;
        std::uint16_t max_stack, max_locals;
        std::vector<Handler> handlers;
    };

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
    // Returns the existing index when the same bytes were added before. The tag is part of the
    // key, so entries of different kinds never merge. Width is how many indices a new entry uses
    // up; it has no effect on a repeat.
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
    std::uint16_t ref(std::uint8_t tag, std::uint16_t index)
    {
        std::vector<std::uint8_t> e { tag };
        put16(e, index);
        return intern(e);
    }
    // Interns the class, then the name-and-type pair (tag 12), then the reference joining them;
    // two members with equal name and descriptor share one pair.
    std::uint16_t member(std::uint8_t tag, const std::string& cls, const std::string& name, const std::string& desc)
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
            // The count must match the attributes written below: 1 for a field with a constant or
            // a method with code, 0 for a plain field or a declared method.
            put16(out, static_cast<std::uint16_t>((m.constant ? 1 : 0) + (m.code.empty() ? 0 : 1)));
            if (m.constant) {
                put16(out, m_constant_value_name);
                put32(out, 2);
                put16(out, *m.constant);
            }
            // Empty code means no Code attribute at all, which is how declare() and the fields
            // pass through here.
            if (m.code.empty())
                continue;
            put16(out, m_code_name);
            // The fixed 12 bytes are the stack and locals limits (2 each), the code length (4),
            // the handler count (2) and the nested attribute count (2). Each handler adds 8, so a
            // one-byte body with one handler gives 21.
            put32(out, static_cast<std::uint32_t>(12 + m.code.size() + 8 * m.handlers.size()));
            put16(out, m.max_stack);
            put16(out, m.max_locals);
            put32(out, static_cast<std::uint32_t>(m.code.size()));
            out.insert(out.end(), m.code.begin(), m.code.end());
            put16(out, static_cast<std::uint16_t>(m.handlers.size()));
            for (const Handler& h : m.handlers) {
                put16(out, h.start);
                put16(out, h.end);
                put16(out, h.handler);
                put16(out, h.catch_type);
            }
            put16(out, 0); // attributes
        }
    }

    // Encoded entries in index order. Position and index drift apart after a long, so look indices
    // up in m_index.
    std::vector<std::vector<std::uint8_t>> m_pool;
    std::map<std::vector<std::uint8_t>, std::uint16_t> m_index;
    // Next free index; it starts at 1 because the format reserves 0 to mean "none", as for a
    // missing superclass.
    std::uint16_t m_next = 1;
    std::uint16_t m_flags;
    std::uint16_t m_this = 0;
    std::uint16_t m_super = 0;
    std::vector<std::uint16_t> m_interfaces;
    std::vector<Member> m_fields;
    std::vector<Member> m_methods;
    std::optional<std::uint16_t> m_source_file;
    // Pool indices of the attribute names; those other than Code enter the
    // pool only once something uses them.
    std::uint16_t m_code_name = 0;
    std::uint16_t m_constant_value_name = 0;
    std::uint16_t m_source_file_name = 0;
};

} // namespace zrv::test
