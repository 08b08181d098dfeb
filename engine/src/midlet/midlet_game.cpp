// midlet/midlet_game: the game of a .jar, a MIDlet running in its own virtual machine.
#include "midlet/midlet_game.h"

#include <algorithm>

#include "device/device.h"
#include "jar/jar.h"
#include "vm/midp/audio_natives.h"
#include "vm/mod.h"

namespace zrv {

namespace {

using namespace std::chrono_literals;

constexpr const char* JAR_UNREADABLE = "Không Đọc Được File Jar: ";
constexpr const char* NO_MIDLET_CLASS = "File Jar Không Ghi Lớp MIDlet";
constexpr const char* NO_VIRTUAL_MACHINE = "Không Tạo Được Máy Ảo: ";
constexpr const char* NOT_STARTED = "Không Mở Được Game: ";

// With timely updates, a key held down repeats about 400, 480 and 560 ms after its press, and so
// on until its release.
constexpr Duration KEY_REPEAT_FIRST = 400ms;
constexpr Duration KEY_REPEAT_NEXT = 80ms;
constexpr Duration HIDDEN_PAINT_TICK = 500ms;
constexpr Duration SLICE_TIME = 14ms;
// Upper bound on the wait update() asks for, even when the machine reports nothing to do.
constexpr Duration IDLE_WAKE = 250ms;

// A Char beyond the Basic Multilingual Plane has no key code.
constexpr char32_t KEY_CODE_MAX = 0xFFFF;

Instant now()
{
    return SteadyClock::now();
}

// Lowers the wake time to the candidate if that is sooner; an absent candidate leaves it alone.
void earliest(Instant& into, std::optional<Instant> candidate)
{
    if (candidate && *candidate < into)
        into = *candidate;
}

} // namespace

OwnedOrError<Game> MidletGame::create(std::vector<std::uint8_t> jar, std::uint32_t width, std::uint32_t height,
    std::optional<std::string> data_folder)
{
    // The archive is inspected before its bytes are moved into the class path below.
    auto info = jar::inspect_jar(jar);
    if (!info)
        return JAR_UNREADABLE + info.error().text();
    if (info->midlets.empty() || info->midlets.front().class_name.empty())
        return std::string(NO_MIDLET_CLASS);
    // Of the MIDlets the archive lists, the first one is started.
    std::string midlet_class = info->midlets.front().class_name;

    ClassPath class_path;
    if (auto added = class_path.add_jar(std::move(jar)); !added)
        return JAR_UNREADABLE + added.error();
    auto vm = Vm::create(std::move(class_path));
    if (!vm)
        return NO_VIRTUAL_MACHINE + vm.error().text();
    // The properties are set before start_midlet, so they are already in place when the MIDlet's
    // own code first runs.
    for (auto& [key, value] : device::properties())
        (*vm)->set_property(std::move(key), std::move(value));
    if (auto started = (*vm)->start_midlet(info->manifest, std::move(data_folder), width, height, midlet_class);
        !started)
        return NOT_STARTED + started.error().text();
    // The constructor is private, which rules out std::make_unique here.
    return std::unique_ptr<Game>(new MidletGame(std::move(*vm)));
}

// Recording the current look generation here means that only a later change posts a THEME event.
MidletGame::MidletGame(std::unique_ptr<Vm> vm)
    : m_vm(std::move(vm))
    , m_next_wake(now())
    , m_ui_generation_seen(device::ui_generation())
{
}

// Defined here because the header only forward-declares Vm, and unique_ptr needs the complete type
// to delete it.
MidletGame::~MidletGame() = default;

void MidletGame::handle(const InputEvent& event)
{
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, InputEvent::KeyDown>) {
                auto held = [&](const HeldKey& k) { return k.code == e.code; };
                // A second KeyDown for a key already held is dropped, so the game sees one press;
                // the repeats come from update() instead.
                if (std::any_of(m_held_keys.begin(), m_held_keys.end(), held))
                    return;
                m_vm->post_key(HostEvent::KEY_PRESSED, e.code);
                m_held_keys.push_back({ e.code, now() + KEY_REPEAT_FIRST });
            } else if constexpr (std::is_same_v<E, InputEvent::KeyUp>) {
                // Removing the key first ends its repeats. The release is posted even when no
                // press was recorded.
                std::erase_if(m_held_keys, [&](const HeldKey& k) { return k.code == e.code; });
                m_vm->post_key(HostEvent::KEY_RELEASED, e.code);
            } else if constexpr (std::is_same_v<E, InputEvent::Pointer>) {
                // The pointer kind is used as an offset, so the pointer host events must stay
                // consecutive and in the order of Pointer's kinds.
                m_vm->post_pointer(HostEvent::POINTER_PRESSED + e.kind, e.x, e.y);
            } else if constexpr (std::is_same_v<E, InputEvent::Char>) {
                if (e.ch > KEY_CODE_MAX)
                    return;
                // A typed character is a complete press and release. It never enters m_held_keys,
                // so it cannot repeat.
                m_vm->post_key(HostEvent::KEY_PRESSED, std::int32_t(e.ch));
                m_vm->post_key(HostEvent::KEY_RELEASED, std::int32_t(e.ch));
            } else if constexpr (std::is_same_v<E, InputEvent::UiAction>) {
                m_vm->ui_action(e.a, e.b, e.c, e.text);
            } else if constexpr (std::is_same_v<E, InputEvent::AudioEnded>) {
                m_vm->audio_ended(e.player);
            } else if constexpr (std::is_same_v<E, InputEvent::Resize>) {
                m_vm->resize_screen(e.width, e.height);
            }
        },
        event.value);
}

void MidletGame::post_repaint()
{
    m_vm->post_event({ HostEvent::REPAINT, 0, 0, 0 });
}

// Works from the steady clock, not the elapsed time passed in. Repaints, look changes and key
// repeats are posted before the machine runs, so this cycle's slices can already act on them.
void MidletGame::update(Duration)
{
    Instant t = now();
    if (m_paint_tick && t >= *m_paint_tick) {
        post_repaint();
        // Rearmed from the current time, so a late cycle posts one repaint and not one for each
        // tick missed.
        m_paint_tick = t + HIDDEN_PAINT_TICK;
    }
    // However often the look changed since the last cycle, the screens are
    // redrawn once.
    std::uint64_t generation = device::ui_generation();
    if (generation != m_ui_generation_seen) {
        m_ui_generation_seen = generation;
        m_vm->post_event({ HostEvent::THEME, 0, 0, 0 });
    }
    for (HeldKey& key : m_held_keys) {
        if (key.next_repeat <= t) {
            m_vm->post_key(HostEvent::KEY_REPEATED, key.code);
            // Counted from now as well: a key whose repeat is 300 ms overdue gets one
            // KEY_REPEATED, and the next is due 80 ms later.
            key.next_repeat = t + KEY_REPEAT_NEXT;
        }
    }

    std::optional<Instant> machine_wake = run_machine(t);
    // Starts from the longest allowed wait and is then lowered by the machine, the held keys and
    // the hidden repaint. With the machine idle and a repeat due in 60 ms, the wake time is that
    // repeat.
    Instant wake = now() + IDLE_WAKE;
    earliest(wake, machine_wake);
    for (const HeldKey& key : m_held_keys)
        earliest(wake, key.next_repeat);
    earliest(wake, m_paint_tick);
    m_next_wake = wake;
}

std::optional<Instant> MidletGame::run_machine(Instant start)
{
    // The deadline is checked between slices, so at least one slice runs and a long slice is not
    // cut short.
    Instant deadline = start + SLICE_TIME;
    for (;;) {
        SliceOutcome outcome = m_vm->run_slice();
        if (outcome.kind == SliceOutcome::Idle)
            return std::nullopt;
        if (outcome.kind == SliceOutcome::WakeAt)
            return outcome.at;
        // A busy game continues at once, after the session's own work.
        Instant t = now();
        // Returning the present time makes next_wake() already due, so the session loop starts its
        // next cycle without waiting.
        if (t >= deadline)
            return t;
    }
}

void MidletGame::render(FrameBuffer& frame)
{
    const MidpState& midp = m_vm->midp;
    // The picture is copied only when its size is not zero and matches the pixel count; otherwise
    // the frame keeps its earlier contents. The product is taken in 64 bits so that it cannot
    // wrap.
    if (midp.picture_width != 0 && std::uint64_t(midp.picture_width) * midp.picture_height == midp.screen.size()) {
        frame.resize(midp.picture_width, midp.picture_height);
        std::copy(midp.screen.begin(), midp.screen.end(), frame.pixels().begin());
    }
    // Needed besides the serial: without it, a screen whose serial is still 0 would look unchanged
    // and the first frame would not be drawn.
    m_rendered_once = true;
    m_last_serial = midp.screen_serial;
}

bool MidletGame::frame_changed()
{
    return !m_rendered_once || m_vm->midp.screen_serial != m_last_serial;
}

std::optional<Instant> MidletGame::next_wake()
{
    return m_next_wake;
}

bool MidletGame::finished()
{
    // Either sign ends the session: the machine has an exit status, or the MIDlet is marked
    // destroyed.
    return m_vm->exit_status.has_value() || m_vm->midp.destroyed;
}

std::string MidletGame::take_log()
{
    return m_vm->take_console();
}

std::optional<UiChange> MidletGame::take_ui()
{
    std::optional<Vm::UiTake> take = m_vm->take_ui();
    if (!take)
        return std::nullopt;
    // The JSON and the image bytes are moved out of the taken value rather than copied.
    UiChange change { std::move(take->screen_json), {} };
    for (auto& [id, png] : take->images)
        change.images.push_back({ id, std::move(png) });
    return change;
}

std::vector<AudioCmd> MidletGame::take_audio()
{
    return midp::take_audio(m_vm->midp);
}

std::uint32_t MidletGame::running_slots()
{
    return std::uint32_t(m_vm->midp.slots_running.size());
}

void MidletGame::set_sleeping(bool sleeping)
{
    m_vm->midp.sleeping = sleeping;
    if (sleeping) {
        // While hidden, update() posts a repaint about every 500 ms, the first one half a second
        // from now.
        m_paint_tick = now() + HIDDEN_PAINT_TICK;
        return;
    }
    // Back in view, the timed repaints stop and one is posted at once, without waiting for the
    // pending tick.
    m_paint_tick.reset();
    post_repaint();
}

void MidletGame::shutdown(Duration limit)
{
    m_vm->shutdown_midlet(limit);
}

std::optional<std::string> MidletGame::failure()
{
    return m_vm->start_failure();
}

} // namespace zrv
