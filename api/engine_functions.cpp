// engine_functions: init_app, the .jar inspections and the engine-wide flags.
#include "api/engine_functions.h"

#include "device/device.h"
#include "common/fault.h"
#include "common/log.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <memory>
#include <mutex>

namespace zrv::api {

namespace {

// When the stack is deeper than this, backtrace keeps the innermost calls and the outer ones are
// missing from the text.
constexpr int TRACE_FRAMES_MAX = 64;

std::string hex(std::uintptr_t value)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    // The loop runs at least once, so 0 gives "0x0". Digits come out lowest first and go in at the
    // front: 31 yields f, then 1, hence "0x1f".
    do {
        out.insert(out.begin(), DIGITS[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + out;
}

// One line per frame: the function (demangled) when the dynamic symbol table
// knows it, and always the object and offset, which addr2line turns into a
// source line even for the engine's hidden symbols.
std::string capture_stack_trace()
{
    void* frames[TRACE_FRAMES_MAX];
    int count = ::backtrace(frames, TRACE_FRAMES_MAX);
    std::string text = "\nstack backtrace:";
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i) {
        auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        text += "\n  " + std::to_string(i - 1) + ": ";
        Dl_info info {};
        // A result of 0 means that the address lies in no loaded object, so there is neither a
        // symbol nor a base to subtract and the raw address is all that can be printed.
        if (::dladdr(frames[i], &info) == 0) {
            text += hex(address);
            continue;
        }
        if (info.dli_sname) {
            int status = 0;
            // With a null output buffer __cxa_demangle allocates the result with malloc, hence
            // std::free as the deleter.
            std::unique_ptr<char, void (*)(void*)> demangled(
                abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), std::free);
            // Names that are not mangled C++ names, such as C functions, give a non-zero status
            // and are printed as they are.
            text += status == 0 && demangled ? demangled.get() : info.dli_sname;
            text += "+" + hex(address - reinterpret_cast<std::uintptr_t>(info.dli_saddr)) + " ";
        }
        const char* object = info.dli_fname ? std::strrchr(info.dli_fname, '/') : nullptr;
        text += "(";
        text += object ? object + 1 : info.dli_fname ? info.dli_fname : "?";
        // Subtracting the load base makes the number independent of where the object was loaded:
        // 0x70001234 with base 0x70000000 prints +0x1234. These are return addresses, so they
        // point just after the call, and the source line found may be the one following it.
        text += "+" + hex(address - reinterpret_cast<std::uintptr_t>(info.dli_fbase)) + ")";
    }
    return text;
}

} // namespace

JarInfo jar_info_from(const jar::JarInfo& info)
{
    JarInfo out;
    out.name = info.name;
    out.vendor = info.vendor;
    out.version = info.version;
    out.profile = info.profile;
    out.configuration = info.configuration;
    // Only the name of each entry is copied, and the order is kept, so an index into this list
    // matches the index in the engine's list.
    for (const jar::MidletEntry& midlet : info.midlets)
        out.midlets.push_back(midlet.name);
    out.icon = info.icon;
    return out;
}

void init_app()
{
    static std::once_flag once;
    // Later calls do nothing, and a call made while the first is still running waits until it has
    // finished.
    std::call_once(once, [] {
        log::install_os_log();
        // Only the value "0" ends the set-up here. Any other value, even an empty one, goes on to
        // the same steps as an unset variable.
        if (const char* decided = std::getenv(TRACE_ENVIRONMENT)) {
            bool on = std::strcmp(decided, "0") != 0;
            log::debug("api",
                std::string("stack traces at internal failures left to ") + TRACE_ENVIRONMENT + "=" + decided + ": "
                    + (on ? "on" : "off"));
            if (!on)
                return;
        }
        // Unwinding loads its helper library on first use; do that now rather
        // than inside the first failure.
        void* warm_up[1];
        ::backtrace(warm_up, 1);
        // Stored last, after the warm-up, so that no failure can use the capture function earlier.
        // The release order lets a thread that loads the pointer with acquire see everything done
        // before it.
        fault_trace_capture.store(&capture_stack_trace, std::memory_order_release);
    });
}

Fallible<JarInfo> inspect_jar_bytes(Bytes bytes)
{
    auto inspected = jar::inspect_jar(bytes);
    // A refused .jar is an ordinary result, the text side of JarInfo|text, and not an exception;
    // the success path below may dereference the result only because of this return.
    if (!inspected)
        return Fallible<JarInfo>::fail(inspected.error().text());
    return Fallible<JarInfo>::ok(jar_info_from(*inspected));
}

Fallible<JarInfo> inspect_jar_file(std::string path)
{
    auto inspected = jar::inspect_jar_file(path);
    if (!inspected)
        return Fallible<JarInfo>::fail(inspected.error());
    return Fallible<JarInfo>::ok(jar_info_from(*inspected));
}

void set_device_info(std::string id, std::string model, std::string os_version)
{
    device::set_device_info(id, model, os_version);
}

void set_ui_dark(bool dark)
{
    device::set_ui_dark(dark);
}

void ui_set_native(bool native)
{
    device::set_ui_native(native);
}

} // namespace zrv::api
