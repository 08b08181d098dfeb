// The shape of the class-library archive: what the VM's loader and rules
// expect of every class in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "archive.h"

namespace zrv::classlib_test {
namespace {

constexpr std::uint16_t ACC_STATIC = 0x0008;
constexpr std::uint16_t ACC_INTERFACE = 0x0200;
constexpr std::uint16_t ACC_ABSTRACT = 0x0400;
constexpr std::uint8_t INVOKEDYNAMIC = 0xba;

// Names a member in failure messages, for example "java/lang/Runnable.run()V". When its name or
// descriptor cannot be read, the entry's path stands in.
std::string member_text(ParsedClass const& c, MemberInfo const& m)
{
    auto nd = c.file.member_name(m);
    if (!nd)
        return c.entry + " <unreadable member>";
    return std::string(*c.file.name()) + "." + std::string(nd->name) + std::string(nd->descriptor);
}

TEST(ClasslibArchive, EveryEntryIsADeflatedVersion52ClassNamedByItsPath)
{
    auto entries = archive_entries();
    // A lower bound, so that a nearly empty archive cannot pass by giving the loop little to
    // check.
    ASSERT_GT(entries.size(), 90u);
    std::set<std::string> names;
    for (Entry const& entry : entries) {
        SCOPED_TRACE(entry.name);
        // The ZIP format itself does not forbid two entries with the same name, so uniqueness has
        // to be checked here.
        EXPECT_TRUE(names.insert(entry.name).second) << "duplicate entry";
        ASSERT_TRUE(entry.name.ends_with(".class")) << "not a class file";
        EXPECT_EQ(entry.compression, 8) << "not deflated";
        auto parsed = classfile::parse(entry.bytes);
        // Ends the whole test, since the checks below read the parsed class.
        ASSERT_TRUE(parsed) << parsed.error().display();
        // Major version 52 is the class file format of Java 8.
        EXPECT_EQ(parsed->major_version, 52);
        EXPECT_EQ(parsed->minor_version, 0);
        auto name = parsed->name();
        ASSERT_TRUE(name);
        // The class java/lang/String, for instance, must sit at "java/lang/String.class".
        EXPECT_EQ(std::string(*name) + ".class", entry.name);
    }
}

// Looks for invokedynamic in two places: as a constant in the pool, even one no instruction uses,
// and as an instruction in each method body. Entries that do not parse are absent here and are
// caught by the test above.
TEST(ClasslibArchive, EveryMethodWalksCleanlyWithoutInvokedynamic)
{
    for (ParsedClass const& c : parsed_classes()) {
        for (std::size_t i = 0; i < c.file.constant_pool.size(); ++i) {
            auto constant = c.file.constant_pool.get(static_cast<std::uint32_t>(i));
            // Some indexes hold no constant: by the class file format, index 0 and the slot after
            // each long or double are unusable.
            if (constant) {
                EXPECT_NE((*constant)->tag, ConstantTag::InvokeDynamic) << c.entry << " constant " << i;
            }
        }
        for (MemberInfo const& m : c.file.methods) {
            // Abstract and native methods have no code to walk.
            if (!m.code)
                continue;
            auto offsets = instruction_offsets(m.code->code);
            ASSERT_TRUE(offsets) << member_text(c, m) << ": code does not walk";
            // Only instruction starts are compared. The byte 0xba can also occur as an operand, as
            // in bipush with the value -70, and a plain scan of the bytes would report it wrongly.
            for (std::size_t pc : *offsets)
                EXPECT_NE(m.code->code[pc], INVOKEDYNAMIC) << member_text(c, m) << " at " << pc;
        }
    }
}

// Default and static interface methods are not supported by the VM's lookup;
// only an initialiser may carry code in an interface.
TEST(ClasslibArchive, InterfaceMethodsAreAbstractAndHaveNoCode)
{
    // Counted so that the test fails if the loop meets hardly any interfaces, instead of passing
    // without having checked anything.
    int interfaces = 0;
    for (ParsedClass const& c : parsed_classes()) {
        if (!(c.file.access_flags & ACC_INTERFACE))
            continue;
        ++interfaces;
        for (MemberInfo const& m : c.file.methods) {
            auto nd = c.file.member_name(m);
            ASSERT_TRUE(nd);
            // The initialiser of an interface's constants has code and is not abstract, so neither
            // check fits it.
            if (nd->name == "<clinit>")
                continue;
            EXPECT_FALSE(m.code.has_value()) << member_text(c, m);
            EXPECT_TRUE(m.access_flags & ACC_ABSTRACT) << member_text(c, m);
        }
    }
    EXPECT_GE(interfaces, 5);
}

// The classes the VM loads at start and the instance fields it reads and
// writes by slot.
TEST(ClasslibArchive, HoldsTheVmKnownClassesAndFields)
{
    static const char* const classes[] = {
        "java/lang/Object", "java/lang/String", "java/lang/Class", "java/lang/Thread", "java/lang/Throwable",
        "java/lang/Integer", "java/util/Vector", "java/util/Hashtable", "java/util/Hashtable$Entry",
        "java/util/HashtableEnumeration",
    };
    struct Field {
        const char* owner;
        const char* name;
        const char* descriptor;
    };
    // Owner, name and descriptor must all match, so changing a field's type in the library's
    // sources fails here just as removing the field does.
    static const Field known_fields[] = {
        {"java/lang/String", "value", "[C"},
        {"java/lang/Class", "vmClass", "I"},
        {"java/lang/Thread", "vmThread", "I"},
        {"java/lang/Thread", "name", "Ljava/lang/String;"},
        {"java/lang/Thread", "priority", "I"},
        {"java/lang/Thread", "daemon", "Z"},
        {"java/lang/Thread", "started", "Z"},
        {"java/lang/Thread", "target", "Ljava/lang/Runnable;"},
        {"java/lang/Throwable", "detailMessage", "Ljava/lang/String;"},
        {"java/lang/Throwable", "backtrace", "Ljava/lang/Object;"},
        {"java/lang/Integer", "value", "I"},
        {"java/util/Vector", "elementData", "[Ljava/lang/Object;"},
        {"java/util/Vector", "elementCount", "I"},
        {"java/util/Hashtable", "table", "[Ljava/util/Hashtable$Entry;"},
        {"java/util/Hashtable$Entry", "hash", "I"},
        {"java/util/Hashtable$Entry", "key", "Ljava/lang/Object;"},
        {"java/util/Hashtable$Entry", "next", "Ljava/util/Hashtable$Entry;"},
        {"java/util/HashtableEnumeration", "table", "[Ljava/util/Hashtable$Entry;"},
        {"java/util/HashtableEnumeration", "index", "I"},
        {"java/util/HashtableEnumeration", "entry", "Ljava/util/Hashtable$Entry;"},
    };
    auto parsed = parsed_classes();
    // Searches by the name inside the class file, not by the entry's path. The result points into
    // parsed and is null when no class matches.
    auto find = [&](std::string_view name) -> ParsedClass const* {
        for (ParsedClass const& c : parsed) {
            if (auto n = c.file.name(); n && *n == name)
                return &c;
        }
        return nullptr;
    };
    // Each absent class is reported, whereas the loop below stops at the first absent owner or
    // field because it goes on to use the pointer.
    for (const char* name : classes)
        EXPECT_NE(find(name), nullptr) << name;
    for (Field const& f : known_fields) {
        ParsedClass const* c = find(f.owner);
        ASSERT_NE(c, nullptr) << f.owner;
        MemberInfo const* m = c->file.find_field(f.name, f.descriptor);
        ASSERT_NE(m, nullptr) << f.owner << "." << f.name << " " << f.descriptor;
        // A static field belongs to the class and has no slot in the instance.
        EXPECT_FALSE(m->access_flags & ACC_STATIC) << f.owner << "." << f.name;
    }
}

}
}
