// vm/midp/events: the host event queue, the MIDlet's start and its orderly end.
//
// The session posts between slices and the class library's display loop
// takes events inside them, both on the session thread, so the queue needs
// no lock. Only one Java thread is expected to wait for host events; a second
// one calling Events.next on an empty queue replaces the first as waiter.
#include <algorithm>
#include <filesystem>
#include <thread>

#include "vm/midp/natives.h"
#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv {

namespace {

constexpr std::uint32_t SCREEN_SIDE_MIN = 16;
constexpr std::uint32_t SCREEN_SIDE_MAX = 8192;
constexpr std::string_view LAUNCHER = "javax/microedition/midlet/Launcher";
constexpr auto SHUTDOWN_NAP = std::chrono::milliseconds(5);

// Appends with the repaint coalescing; false when the event was dropped.
bool enqueue(MidpState& midp, HostEvent event)
{
    if (event.kind == HostEvent::REPAINT) {
        if (midp.repaint_pending)
            return false;
        midp.repaint_pending = true;
    }
    if (event.kind == HostEvent::UI_ACTION)
        midp.ui_actions.emplace_back();
    midp.events.push_back(event);
    return true;
}

void wake_event_waiter(Vm& vm)
{
    std::optional<ThreadIndex> waiter = vm.midp.event_waiter;
    vm.midp.event_waiter.reset();
    if (waiter && *waiter < vm.threads.size() && vm.threads[*waiter].state.kind == ThreadState::WaitingHost)
        vm.threads[*waiter].state = ThreadState::runnable();
}

void sleep_until(Instant deadline)
{
    Instant t = std::chrono::steady_clock::now();
    if (deadline > t)
        std::this_thread::sleep_for(deadline - t);
}

} // namespace

void Vm::post_event(HostEvent event)
{
    if (enqueue(midp, event))
        wake_event_waiter(*this);
}

void Vm::post_key(std::int32_t kind, std::int32_t code)
{
    post_event({ kind, code, 0, 0 });
}

void Vm::post_pointer(std::int32_t kind, std::int32_t x, std::int32_t y)
{
    post_event({ kind, x, y, 0 });
}

void Vm::audio_ended(std::int32_t player)
{
    post_event({ HostEvent::AUDIO_END, player, 0, 0 });
}

void Vm::resize_screen(std::uint32_t width, std::uint32_t height)
{
    width = std::clamp(width, SCREEN_SIDE_MIN, SCREEN_SIDE_MAX);
    height = std::clamp(height, SCREEN_SIDE_MIN, SCREEN_SIDE_MAX);
    if (width == midp.screen_width && height == midp.screen_height)
        return;
    midp.screen_width = width;
    midp.screen_height = height;
    // The game needs only the newest size, so a size change still queued
    // takes it over instead of queuing another.
    for (HostEvent& queued : midp.events) {
        if (queued.kind == HostEvent::SIZE_CHANGED) {
            queued.a = std::int32_t(width);
            queued.b = std::int32_t(height);
            return;
        }
    }
    post_event({ HostEvent::SIZE_CHANGED, std::int32_t(width), std::int32_t(height), 0 });
}

Expected<void, VmError> Vm::start_midlet(std::span<const std::pair<std::string, std::string>> properties,
    std::optional<std::string> data_folder, std::uint32_t width, std::uint32_t height, std::string_view midlet_class)
{
    width = std::max(width, SCREEN_SIDE_MIN);
    height = std::max(height, SCREEN_SIDE_MIN);
    midp.screen_width = width;
    midp.screen_height = height;
    midp.screen.assign(std::size_t(width) * height, 0xFF000000u);
    midp.picture_width = width;
    midp.picture_height = height;

    for (const auto& [key, value] : properties)
        midp.app_properties.insert_or_assign(key, value);

    if (data_folder) {
        std::error_code ignored;
        // create_directories asks for 0777; the process's umask applies.
        std::filesystem::create_directories(*data_folder, ignored);
        midp.stores.folder = std::filesystem::path(*data_folder);
    }

    std::string argument(midlet_class);
    return start_main(LAUNCHER, std::span<const std::string>(&argument, 1));
}

void Vm::shutdown_midlet(std::chrono::nanoseconds limit)
{
    // The game left by System.exit: no MIDlet is there to destroy.
    if (exit_status && !midp.destroyed)
        return;
    std::optional<ClassIndex> launcher = find_class(LAUNCHER);
    if (!launcher)
        return;
    RtMethod* shutdown = find_method(*launcher, nd("shutdown", "()V"));
    if (!shutdown || !shutdown->is_static() || !shutdown->code || shutdown->class_index != *launcher)
        return;

    Instant deadline = now() + limit;
    ThreadIndex thread = spawn_thread(NULL_OBJ, "shutdown");
    // Kept alive, so that its object still tells this thread apart from a
    // later one that is given the same index.
    ObjId object = threads[thread].object;
    pinned.push_back(object);
    threads[thread].frames.push_back(Frame::make(*shutdown, {}));
    auto running = [&] {
        return threads[thread].object == object && threads[thread].state.kind != ThreadState::Terminated;
    };

    if (exit_status) {
        // notifyDestroyed stopped the machine: only the shutdown thread runs.
        while (running() && now() < deadline) {
            wake_threads(now());
            if (threads[thread].state.kind == ThreadState::Runnable)
                execute(thread);
            else
                sleep_until(std::min(now() + SHUTDOWN_NAP, deadline));
        }
    } else {
        while (running() && now() < deadline) {
            SliceOutcome outcome = run_slice();
            if (outcome.kind == SliceOutcome::Idle)
                break;
            if (outcome.kind == SliceOutcome::WakeAt) {
                Instant wake = std::min(now() + SHUTDOWN_NAP, deadline);
                if (outcome.at)
                    wake = std::min(wake, *outcome.at);
                sleep_until(wake);
            }
        }
    }
    pinned.erase(std::find(pinned.begin(), pinned.end(), object));
}

std::optional<std::string> Vm::start_failure() const
{
    if (midp.start_failure)
        return midp.start_failure;
    return main_failure;
}

namespace midp {

NResult events_next(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId out = native::arg(args, 0).reference();
    if (is_null(out))
        return native::null_pointer(vm, ctx);
    MidpState& midp = vm.midp;
    for (;;) {
        if (midp.events.empty()) {
            midp.event_waiter = ctx.thread;
            vm.threads[ctx.thread].state = ThreadState::waiting_host();
            return NResult::wait_host();
        }
        HostEvent event = midp.events.front();
        midp.events.pop_front();
        if (event.kind == HostEvent::REPAINT)
            midp.repaint_pending = false;
        if (event.kind == HostEvent::UI_ACTION && !take_ui_action(midp))
            continue;
        HeapArray* array = vm.heap.array_mut(out);
        if (!array || array->kind() != ArrayKind::Int)
            internal_fault("Events.next needs an int[]");
        const std::int32_t fields[4] = { event.kind, event.a, event.b, event.c };
        std::copy_n(fields, std::min<std::size_t>(4, array->length()), array->ints());
        return NResult::ret();
    }
}

NResult events_post(Vm& vm, Ctx&, std::span<const Value> args)
{
    vm.post_event({ native::arg(args, 0).as_int(), native::arg(args, 1).as_int(), native::arg(args, 2).as_int(), 0 });
    return NResult::ret();
}

} // namespace midp
} // namespace zrv
