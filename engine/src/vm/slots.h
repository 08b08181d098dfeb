// vm/slots: copies of a game's MIDlet that run side by side in one Vm, each
// under its own class-name prefix, and the namespace that says which loaded
// classes belong to one copy. The Vm members that start, stop and reset a
// copy are declared in vm/mod.h and defined in slots.cpp.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zrv {

namespace slots {

// Names of the built-in library: java/, javax/, zrv/.
bool system_name(std::string_view name);
// The text up to and including the last '/', or "" in the unnamed package.
std::string_view package(std::string_view name);

} // namespace slots

// Which binary class names belong to one copy of the MIDlet.
struct SlotNamespace {
    // A further copy: every name under its prefix (ending in '/').
    std::optional<std::string> prefix;
    // The base copy: every name not under another copy's prefix and not in
    // an excluded unit (a package ending in '/', or a class of the unnamed
    // package together with its nested classes).
    std::vector<std::string> other_prefixes;
    std::vector<std::string> excluded;

    bool contains(std::string_view name) const;
};

namespace slots {

// The slot list of a suite's attributes: the class names of the entries
// whose key is a number, in the order of those numbers.
std::vector<std::string> slot_list(const std::map<std::string, std::string>& properties);
// The class of a MIDlet-n value ("name, icon, class"), slashed; none when the
// value has fewer than two commas or an empty class field.
std::optional<std::string> midlet_class(std::string_view value);

} // namespace slots

} // namespace zrv
