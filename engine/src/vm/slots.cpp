// vm/slots: starting, stopping and resetting the copies of a MIDlet that
// live in their own class namespaces. A game with fewer than two copies in
// its attributes finds nothing to do in any of these.
#include "vm/slots.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "vm/interp_calls.h"
#include "vm/mod.h"

namespace zrv {

namespace slots {

// The slash is part of the match, so a game package such as "javagame/" does not count as a system
// one.
bool system_name(std::string_view name)
{
    return name.starts_with("java/") || name.starts_with("javax/") || name.starts_with("zrv/");
}

// Keeps the trailing slash: "a/b/C" gives "a/b/", and a class in the unnamed package gives an
// empty view. The view points into name and must not outlive it.
std::string_view package(std::string_view name)
{
    auto slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view BLANKS = " \t\r\n\f\v";
    auto first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// A decimal key that fits in 32 bits unsigned, with at most one leading '+'.
std::optional<std::uint32_t> slot_number(std::string_view key)
{
    key = trimmed(key);
    if (key.starts_with('+'))
        key.remove_prefix(1);
    // The digit test refuses a second sign or trailing text, such as "++1" or "1x", and an empty
    // key.
    if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t n = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), n);
    // Overflow is reported by from_chars: 4294967295 is accepted, 4294967296 is not.
    if (error != std::errc() || end != key.data() + key.size())
        return std::nullopt;
    return n;
}

} // namespace

// Takes the third comma-separated field and turns dots into slashes: "Game, icon.png, a.b.Main"
// gives "a/b/Main". Fewer than two commas or a blank third field gives none; an empty icon field
// does no harm.
std::optional<std::string> midlet_class(std::string_view value)
{
    auto first = value.find(',');
    auto second = first == std::string_view::npos ? first : value.find(',', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    std::string_view field = value.substr(second + 1);
    field = field.substr(0, field.find(','));
    std::string name(trimmed(field));
    if (name.empty())
        return std::nullopt;
    std::replace(name.begin(), name.end(), '.', '/');
    return name;
}

std::vector<std::string> slot_list(const std::map<std::string, std::string>& properties)
{
    std::vector<std::pair<std::uint32_t, std::string>> entries;
    for (const auto& [key, value] : properties) {
        // Keys that are not plain numbers, such as "MIDlet-1", drop out here, so the other
        // attributes can share the map.
        auto number = slot_number(key);
        auto name = number ? midlet_class(value) : std::nullopt;
        if (name)
            entries.emplace_back(*number, std::move(*name));
    }
    // The map yields keys in text order, with "10" before "2"; this restores numeric order. It
    // matters because slot_namespace treats the first name as the base. Equal numbers, as from "1"
    // and "+1", are ordered by class name and both stay.
    std::stable_sort(entries.begin(), entries.end());
    std::vector<std::string> names;
    for (auto& entry : entries)
        names.push_back(std::move(entry.second));
    return names;
}

} // namespace slots

// A copy owns exactly the names under its prefix. The base game has no prefix, so it owns whatever
// belongs neither to another copy nor to an excluded unit.
bool SlotNamespace::contains(std::string_view name) const
{
    if (prefix)
        return name.starts_with(*prefix);
    for (const std::string& other : other_prefixes)
        if (name.starts_with(other))
            return false;
    for (const std::string& unit : excluded) {
        // A unit ending in '/' covers a package and its subpackages. Otherwise it is one class
        // with its nested classes: "Main" matches "Main" and "Main$1" but not "MainMenu". The
        // index is in range because a name that starts with unit and differs from it is longer.
        if (unit.ends_with('/') ? name.starts_with(unit)
                                : (name == unit || (name.starts_with(unit) && name[unit.size()] == '$')))
            return false;
    }
    return true;
}

namespace {

// The unit a class stands for among the excluded ones: its package, or the
// class itself in the unnamed package.
std::string unit_of(std::string_view name)
{
    std::string_view package = slots::package(name);
    return std::string(package.empty() ? name : package);
}

// The prefix P of a name P + base, where P is not empty and ends with '/'.
std::optional<std::string> copy_prefix(std::string_view name, std::string_view base)
{
    // "c2/a/Main" over the base "a/Main" gives "c2/"; "xa/Main" is refused because no slash
    // precedes the base. The size test comes first so that the index cannot wrap below zero.
    if (name.size() <= base.size() || !name.ends_with(base) || name[name.size() - base.size() - 1] != '/')
        return std::nullopt;
    return std::string(name.substr(0, name.size() - base.size()));
}

// Dropping the socket's entry closes it and leaves its index reading as
// closed to a thread that still holds the handle.
void close_copy_socket(MidpState& state, std::size_t index)
{
    if (index < state.sockets.size())
        state.sockets[index] = {};
}

std::string dotted(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
}

} // namespace

std::vector<std::string> Vm::slot_classes() const { return slots::slot_list(midp.app_properties); }

// A list of one name is no set of copies, so a class in it does not count.
bool Vm::is_slot_class(ClassIndex c) const
{
    std::vector<std::string> list = slot_classes();
    return list.size() >= 2 && std::find(list.begin(), list.end(), classes[c].name) != list.end();
}

// Answers which classes belong to the copy whose main class is name. There is none when fewer than
// two copies are listed, when name is not listed, or when it is neither the base nor a prefixed
// form of it.
std::optional<SlotNamespace> Vm::slot_namespace(
    std::string_view name, const std::vector<std::string>& list, ClassIndex c) const
{
    if (list.size() < 2 || std::find(list.begin(), list.end(), name) == list.end())
        return std::nullopt;
    const std::string& base = list.front();
    SlotNamespace ns;
    if (name == base) {
        for (std::size_t i = 1; i < list.size(); ++i)
            if (auto prefix = copy_prefix(list[i], base))
                ns.other_prefixes.push_back(std::move(*prefix));
        // The launcher named by MIDlet-1 is kept out of the base copy, so resetting that copy does
        // not take the launcher's classes and threads with it.
        if (auto it = midp.app_properties.find("MIDlet-1"); it != midp.app_properties.end())
            if (auto launcher = slots::midlet_class(it->second))
                ns.excluded.push_back(unit_of(*launcher));
        // A superclass from outside the system packages is excluded with its whole package, or by
        // itself in the unnamed package.
        if (auto super = classes[c].super_class; super && !slots::system_name(classes[*super].name))
            ns.excluded.push_back(unit_of(classes[*super].name));
        return ns;
    }
    if (auto prefix = copy_prefix(name, base)) {
        ns.prefix = std::move(*prefix);
        return ns;
    }
    return std::nullopt;
}

// Finds the class a live thread works for, trying the bottom frame, then the frames above Thread's
// own, then the Thread object's class and last its Runnable. reset_slot uses the answer to decide
// which threads to retire.
std::optional<ClassIndex> Vm::thread_owner(ThreadIndex t) const
{
    const JThread& thread = threads[t];
    if (thread.state.kind == ThreadState::Terminated)
        return std::nullopt;
    if (!thread.frames.empty()) {
        const ClassIndex bottom = thread.frames.front().method->class_index;
        if (!slots::system_name(classes[bottom].name))
            return bottom;
        // A thread that starts in another system class gets no owner, even if game code is further
        // up its stack.
        if (classes[bottom].name != "java/lang/Thread")
            return std::nullopt;
        // Searched from the bottom up, so the code that started the work decides, not what it
        // calls at the moment.
        for (const Frame& frame : thread.frames) {
            const ClassIndex c = frame.method->class_index;
            if (!slots::system_name(classes[c].name))
                return c;
        }
    }
    if (is_null(thread.object))
        return std::nullopt;
    const ClassIndex object_class = heap.get(thread.object).class_index;
    if (!slots::system_name(classes[object_class].name))
        return object_class;
    // A plain java/lang/Thread says nothing about its game, so the class of the Runnable it was
    // given decides.
    const Value target = heap.fields(thread.object)[known_slots.thread_target];
    if (!target.is_ref())
        internal_fault("Thread.target is not a reference");
    if (is_null(target.reference()))
        return std::nullopt;
    const ClassIndex target_class = heap.get(target.reference()).class_index;
    if (!slots::system_name(classes[target_class].name))
        return target_class;
    return std::nullopt;
}

// Retires the copy's other threads and closes its sockets; with reset_classes it also returns the
// copy's classes to their state before initialisation. A summary line goes to the console.
void Vm::reset_slot(ThreadIndex t, std::string_view name, const SlotNamespace& ns, std::string_view reason,
    bool reset_classes)
{
    // Indexed by class index and filled once, so threads, sockets and statics are all judged by
    // the same set.
    std::vector<bool> owned(classes.size(), false);
    std::size_t class_count = 0;
    for (const RtClass& c : classes) {
        if (!c.array && c.class_file && ns.contains(c.name) && !class_path.is_system(c.name)) {
            owned[c.index] = true;
            ++class_count;
        }
    }
    auto in_copy = [&](std::optional<ClassIndex> c) { return c && *c < owned.size() && owned[*c]; };

    std::size_t thread_count = 0;
    for (ThreadIndex i = 0; i < threads.size(); ++i) {
        // Thread t is the one carrying out the reset and must survive it, even when it belongs to
        // the copy.
        if (i == t || threads[i].state.kind == ThreadState::Terminated)
            continue;
        if (in_copy(thread_owner(i))) {
            retire_thread(i);
            ++thread_count;
        }
    }

    std::size_t connection_count = 0;
    for (std::size_t s = 0; s < midp.socket_owners.size(); ++s) {
        if (!in_copy(midp.socket_owners[s]))
            continue;
        close_copy_socket(midp, s);
        // Clearing the owner keeps a later reset from closing and counting the same socket again.
        midp.socket_owners[s].reset();
        ++connection_count;
    }

    if (reset_classes) {
        for (RtClass& c : classes) {
            if (!owned[c.index])
                continue;
            // Copied into place: quickened static field sites point into
            // the statics (vm/class.h: QuickSite::cell).
            std::copy(c.static_initial.begin(), c.static_initial.end(), c.statics.begin());
            // Pending makes the next ensure_init run the static initialiser again, over the
            // restored initial values.
            c.init = ClassInit { ClassInit::Pending, 0 };
        }
        interp::unquicken_static_sites(classes, owned);
    }

    std::string line = "[Bản ghép] " + std::string(reason) + " slot " + dotted(std::string(name)) + ": tắt "
        + std::to_string(thread_count) + " luồng, đóng " + std::to_string(connection_count) + " kết nối";
    if (reset_classes)
        line += ", đặt lại " + std::to_string(class_count) + " lớp";
    line += '\n';
    console.insert(console.end(), line.begin(), line.end());
}

void Vm::before_new_instance(ThreadIndex t, ClassIndex c)
{
    // Set while an instantiation is under way. Class.newInstance runs again after an initialiser,
    // and a second reset would throw away what that initialiser has just done.
    if (midp.slot_pending == c)
        return;
    std::string_view reason;
    // A stopped copy is reopened and a started one restarted, both with a full reset. A first
    // start matches neither set and needs none. The erase uses up the stopped mark.
    if (midp.slots_stopped.erase(c))
        reason = "Mở lại";
    else if (midp.slots_started.contains(c))
        reason = "Khởi động lại";
    else
        return;
    const std::string name = classes[c].name;
    auto ns = slot_namespace(name, slot_classes(), c);
    if (!ns)
        return;
    midp.slot_pending = c;
    reset_slot(t, name, *ns, reason, true);
}

// Closes the bracket opened by before_new_instance, then records the copy as started and running,
// with its newest object and a rising sequence number.
void Vm::after_new_instance(ClassIndex c, ObjId object)
{
    if (midp.slot_pending == c)
        midp.slot_pending.reset();
    if (!midp.slots_started.contains(c)) {
        if (!is_slot_class(c))
            return;
        midp.slots_started.insert(c);
    }
    midp.slots_running.insert(c);
    ++midp.slot_seq;
    midp.slot_objects[c] = { object, midp.slot_seq };
}

void Vm::stop_slot_object(ThreadIndex t, ObjId object)
{
    const ClassIndex c = heap.get(object).class_index;
    // Leaving the running set comes first, so a repeated stop of the same copy does nothing.
    if (!midp.slots_running.erase(c))
        return;
    // With the started mark gone, the next instantiation goes by the stopped mark set below.
    midp.slots_started.erase(c);
    midp.slot_objects.erase(c);
    const std::string name = classes[c].name;
    if (auto ns = slot_namespace(name, slot_classes(), c)) {
        // Classes keep their statics here, since the calling thread may still be running the
        // copy's code. They are reset when the copy is instantiated again.
        reset_slot(t, name, *ns, "Dừng", false);
        midp.slots_stopped.insert(c);
    }
}

void Vm::slot_check(ThreadIndex t, const std::vector<Frame>& frames)
{
    // Leaves at once when no copy is running, before any frame is examined.
    if (midp.slots_running.empty() || frames.empty())
        return;
    // Walks from the innermost frame outwards and stops at the first notifyDestroyed() with a
    // non-null receiver, so one check stops at most one copy.
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        const RtMethod& m = *frame->method;
        if (m.name != "notifyDestroyed" || m.descriptor != "()V" || frame->locals().empty())
            continue;
        // Local 0 holds the receiver of an instance method; its runtime class, not the class
        // declaring the method, tells which copy is ending.
        const Value receiver = frame->locals()[0];
        if (!receiver.is_ref())
            internal_fault("notifyDestroyed receiver is not a reference");
        if (!is_null(receiver.reference())) {
            stop_slot_object(t, receiver.reference());
            return;
        }
    }
}

} // namespace zrv
