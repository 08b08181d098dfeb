// Compares the classes and members in the class-library archive with the
// checked-in list engine/classlib/api-surface.txt (its header explains the
// format and the rules). A member the library must not have is as much a
// fault as a missing one: games compiled against Java SE must fail with
// NoSuchMethodError exactly where the library lacks a member.
//
// The listing of the archive is written to
// <build>/tests/classlib/api-surface.actual.txt for diffing.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive.h"

namespace zrv::classlib_test {
namespace {

constexpr std::uint16_t ACC_PUBLIC = 0x0001;
constexpr std::uint16_t ACC_PRIVATE = 0x0002;
constexpr std::uint16_t ACC_PROTECTED = 0x0004;
constexpr std::uint16_t ACC_STATIC = 0x0008;
constexpr std::uint16_t ACC_SYNCHRONIZED = 0x0020;
constexpr std::uint16_t ACC_BRIDGE = 0x0040;
constexpr std::uint16_t ACC_NATIVE = 0x0100;
constexpr std::uint16_t ACC_INTERFACE = 0x0200;
constexpr std::uint16_t ACC_ABSTRACT = 0x0400;
constexpr std::uint16_t ACC_SYNTHETIC = 0x1000;

// One class in comparable form. private_members repeats the keys of the private entries in
// members, so that the comparison can excuse a private member the checked-in list leaves out. Only
// list_archive fills it; a listing read from the text file has it empty.
struct Listing {
    std::string header;
    std::map<std::string, std::string> members; // name and descriptor -> whole line
    std::set<std::string> private_members;
};

// At most one access flag is set on a valid member, and none at all means package access. Other
// bits do not matter: 0x0009, public and static, gives "public".
std::string access_word(std::uint16_t flags)
{
    if (flags & ACC_PUBLIC)
        return "public";
    if (flags & ACC_PRIVATE)
        return "private";
    if (flags & ACC_PROTECTED)
        return "protected";
    return "package";
}

// The member's key: name and descriptor as one text (":" before a field's
// descriptor), which is how the checked-in lines begin.
std::string member_key(std::string_view name, std::string_view descriptor, bool field)
{
    // The field "value" of type "[C" becomes "value:[C", and the method "run" becomes "run()V". A
    // method needs no separator because its descriptor opens with "(".
    return std::string(name) + (field ? ":" : "") + std::string(descriptor);
}

// Renders each parsed class as the very text the checked-in list uses, since the comparison is
// plain string equality. The order of the words and the single spaces between them are therefore
// part of the format: changing either here makes every affected line differ.
std::map<std::string, Listing> list_archive()
{
    std::map<std::string, Listing> classes;
    for (ParsedClass const& c : parsed_classes()) {
        ClassFile const& f = c.file;
        bool interface = f.access_flags & ACC_INTERFACE;
        std::string name(f.name().value());
        std::string header = std::string(interface ? "interface " : "class ") + name + " "
                             + (f.access_flags & ACC_PUBLIC ? "public" : "package");
        // The class file format sets the abstract flag on interfaces too, so the word is written
        // only where it tells something.
        if (!interface && (f.access_flags & ACC_ABSTRACT))
            header += " abstract";
        if (f.access_flags & ACC_SYNTHETIC)
            header += " synthetic";
        auto interfaces = f.interface_names().value();
        // In a class file an interface names java/lang/Object as its superclass and keeps the
        // interfaces it extends in the interface table. "extends" is therefore built from that
        // table here. The names keep their class file order, so reordering them changes the line.
        if (interface) {
            if (!interfaces.empty())
                header += " extends";
            for (auto i : interfaces)
                header += " " + std::string(i);
        } else {
            // java/lang/Object has no superclass, so its line goes without "extends".
            if (auto super = f.super_name().value())
                header += " extends " + std::string(*super);
            if (!interfaces.empty())
                header += " implements";
            for (auto i : interfaces)
                header += " " + std::string(i);
        }
        Listing& listing = classes[name];
        listing.header = header;

        auto add = [&](MemberInfo const& m, bool field) {
            auto nd = f.member_name(m).value();
            // Bit 0x0040 means bridge on a method but volatile on a field, hence the !field test:
            // without it volatile fields would vanish from the listing. A static initialiser is
            // skipped because no program can call it by name.
            if ((m.access_flags & ACC_SYNTHETIC) || (!field && (m.access_flags & ACC_BRIDGE))
                || nd.name == "<clinit>")
                return;
            std::string key = member_key(nd.name, nd.descriptor, field);
            std::string line = "  " + key + " " + access_word(m.access_flags);
            if (m.access_flags & ACC_STATIC)
                line += " static";
            // These words apply to methods alone. "abstract" is left out for interface methods,
            // where it would stand on practically every line.
            if (!field) {
                if ((m.access_flags & ACC_ABSTRACT) && !interface)
                    line += " abstract";
                if (m.access_flags & ACC_NATIVE)
                    line += " native";
                if (m.access_flags & ACC_SYNCHRONIZED)
                    line += " synchronized";
            }
            // Private members go into both containers: members lets a listed private member be
            // checked like any other, and private_members keeps an unlisted one from being
            // reported.
            listing.members[key] = line;
            if (m.access_flags & ACC_PRIVATE)
                listing.private_members.insert(key);
        };
        for (MemberInfo const& m : f.fields)
            add(m, true);
        for (MemberInfo const& m : f.methods)
            add(m, false);
    }
    return classes;
}

// Reads the list line by line: two leading spaces mark a member of the class line last seen, while
// blank lines and lines starting with "#" are skipped. Faulty lines are recorded as failures with
// their line number and reading goes on, so one run shows them all. An unreadable file records a
// failure and gives an empty map.
std::map<std::string, Listing> read_expected(std::string const& path)
{
    std::map<std::string, Listing> classes;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::string line;
    // Points into the map. That is sound while classes are being added, because std::map does not
    // move its elements on insertion.
    Listing* current = nullptr;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.starts_with("  ")) {
            if (!current) {
                ADD_FAILURE() << path << ":" << number << ": member before any class";
                continue;
            }
            // For "  run()V public" the first space after the indent is at 8, so 8 - 2 = 6
            // characters give "run()V". With no such space the count is huge and substr takes the
            // rest of the line.
            std::string key = line.substr(2, line.find(' ', 2) - 2);
            // emplace keeps the first line when a key comes twice; the second is only reported.
            if (!current->members.emplace(key, line).second)
                ADD_FAILURE() << path << ":" << number << ": " << key << " listed twice";
            continue;
        }
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        if ((kind != "class" && kind != "interface") || name.empty()) {
            ADD_FAILURE() << path << ":" << number << ": not a class line: " << line;
            // Forgetting the previous class makes the members below a bad class line fail as
            // "member before any class" instead of being credited to the wrong class.
            current = nullptr;
            continue;
        }
        if (classes.contains(name))
            ADD_FAILURE() << path << ":" << number << ": " << name << " listed twice";
        current = &classes[name];
        current->header = line;
    }
    return classes;
}

// Writes the form read_expected accepts, so the output can be diffed against the checked-in list.
// Fields come before methods, each group in key order from the map; the ":" that member_key puts
// into field keys tells them apart. The blank line after each class is skipped on reading.
void write_listing(std::map<std::string, Listing> const& classes, std::string const& path)
{
    std::ofstream out(path);
    for (auto const& [name, listing] : classes) {
        out << listing.header << "\n";
        std::vector<std::string> fields, methods;
        for (auto const& [key, line] : listing.members)
            (key.find(':') != std::string::npos ? fields : methods).push_back(line);
        for (auto const& l : fields)
            out << l << "\n";
        for (auto const& l : methods)
            out << l << "\n";
        out << "\n";
    }
}

TEST(ClasslibApiSurface, MatchesTheCheckedInList)
{
    auto actual = list_archive();
    // With an empty archive every listed class would be reported missing, so the test stops here
    // with the real cause.
    ASSERT_FALSE(actual.empty());
    // Written before the comparison so that the file is there when the comparison fails.
    write_listing(actual, ZRV_BINARY_DIR "/tests/classlib/api-surface.actual.txt");
    auto expected = read_expected(ZRV_SOURCE_DIR "/engine/classlib/api-surface.txt");

    // Differences are collected and reported together, so one run shows everything that has to
    // change.
    std::vector<std::string> problems;
    for (auto const& [name, want] : expected) {
        auto it = actual.find(name);
        if (it == actual.end()) {
            problems.push_back("missing class " + name);
            continue;
        }
        Listing const& have = it->second;
        if (have.header != want.header)
            problems.push_back("class line differs:\n    want: " + want.header + "\n    have: " + have.header);
        // A listed member must exist with the same line, private or not. A changed modifier, such
        // as a lost "native", is a difference even though the key still matches.
        for (auto const& [key, line] : want.members) {
            auto m = have.members.find(key);
            if (m == have.members.end())
                problems.push_back("missing member " + name + "." + key);
            else if (m->second != line)
                problems.push_back("member differs in " + name + ":\n    want:" + line + "\n    have:" + m->second);
        }
        for (auto const& [key, line] : have.members) {
            // The substr drops the indent and the key, leaving the modifiers: "  run()V public" is
            // cut at 2 + 6 = 8, which leaves " public" and prints as "( public )".
            if (!want.members.contains(key) && !have.private_members.contains(key))
                problems.push_back("unlisted member " + name + "." + key + " (" + line.substr(2 + key.size()) + " )");
        }
    }
    // The opposite direction: classes only the archive has. Package-level and synthetic classes
    // count too, since nothing exempts them.
    for (auto const& [name, have] : actual) {
        if (!expected.contains(name))
            problems.push_back("unlisted class: " + have.header);
    }
    std::string report;
    for (auto const& p : problems)
        report += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " differences from engine/classlib/api-surface.txt:\n"
                                  << report;
}

// The checker itself: a member the list does not name must be reported
// unless it is private, and a listed private member must exist. Guards the
// rule above against a lister that silently drops members.
TEST(ClasslibApiSurface, ListsNonPrivateAndSkipsCompilerMadeMembers)
{
    auto actual = list_archive();
    // at() throws when the class is absent, which GoogleTest reports as a failure of this test.
    Listing const& state = actual.at("java/lang/Thread$State");
    EXPECT_TRUE(state.members.contains("values()[Ljava/lang/Thread$State;"));
    EXPECT_FALSE(state.members.contains("$VALUES:[Ljava/lang/Thread$State;")) << "synthetic field listed";
    Listing const& string = actual.at("java/lang/String");
    EXPECT_EQ(string.members.at("value:[C"), "  value:[C private");
    EXPECT_TRUE(string.private_members.contains("value:[C"));
    EXPECT_EQ(string.members.at("indexOf(Ljava/lang/String;I)I"), "  indexOf(Ljava/lang/String;I)I public native");
    Listing const& runnable = actual.at("java/lang/Runnable");
    // run() is abstract in the class file; the line lacks that word because its owner is an
    // interface.
    EXPECT_EQ(runnable.members.at("run()V"), "  run()V public");
}

}
}
