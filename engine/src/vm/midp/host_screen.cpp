// vm/midp/host_screen: the high-level screen the class library describes for
// the host to draw, and the host's actions on it.
//
// The class library publishes the whole screen as one JSON text at every
// paint; only a text that differs from the kept one counts as a change, so a
// screen standing still produces no new version. Images go out once, as PNG,
// when a published screen first names them.
#include "vm/midp/natives.h"

#include "image/image.h"
#include "vm/mod.h"
#include "vm/native_lang.h"

#include <string_view>

namespace zrv {

namespace {

constexpr std::int32_t UI_IMAGE_SIDE_MAX = 2048;
// How the description of a Canvas's own commands begins.
constexpr std::string_view CANVAS_SCREEN = R"({"kind":"canvas")";

} // namespace

std::optional<Vm::UiTake> Vm::take_ui()
{
    if (!midp.ui_changed)
        return std::nullopt;
    midp.ui_changed = false;
    UiTake take { midp.screen_json, std::move(midp.pending_images) };
    midp.pending_images.clear();
    return take;
}

void Vm::ui_action(std::int32_t a, std::int32_t b, std::int32_t c, std::optional<std::string> text)
{
    post_event({ HostEvent::UI_ACTION, a, b, c });
    midp.ui_actions.back().text = std::move(text);
}

namespace midp {

bool take_ui_action(MidpState& midp)
{
    if (midp.ui_actions.empty())
        internal_fault("a host-screen action without its record");
    QueuedUiAction action = std::move(midp.ui_actions.front());
    midp.ui_actions.pop_front();
    // Whatever the previous action did not take is not this one's.
    midp.ui_action_text = std::move(action.text);
    if (action.stale)
        midp.ui_action_text.reset();
    return !action.stale;
}

NResult ui_publish(Vm& vm, Ctx&, std::span<const Value> args)
{
    MidpState& midp = vm.midp;
    ObjId text = native::arg(args, 0).reference();
    if (is_null(text)) {
        if (midp.screen_json) {
            midp.screen_json.reset();
            midp.ui_changed = true;
        }
        return NResult::ret();
    }
    std::string json = vm.string_value(text);
    // While a Canvas is current the host draws no high-level screen, only
    // the canvas's own commands.
    if (midp.screen_title && midp.screen_kind == ScreenKind::Canvas && !json.starts_with(CANVAS_SCREEN))
        return NResult::ret();
    if (midp.screen_json == json)
        return NResult::ret();
    midp.screen_json = std::move(json);
    midp.ui_changed = true;
    return NResult::ret();
}

NResult ui_image(Vm& vm, Ctx&, std::span<const Value> args)
{
    std::int32_t id = native::arg(args, 0).as_int();
    ObjId pixels = native::arg(args, 1).reference();
    std::int32_t width = native::arg(args, 2).as_int();
    std::int32_t height = native::arg(args, 3).as_int();
    if (id <= 0 || is_null(pixels) || width <= 0 || width > UI_IMAGE_SIDE_MAX || height <= 0 ||
        height > UI_IMAGE_SIDE_MAX)
        return NResult::ret();
    const HeapArray* array = vm.heap.array(pixels);
    std::size_t count = std::size_t(width) * std::size_t(height);
    if (!array || array->kind() != ArrayKind::Int || array->length() < count)
        return NResult::ret();
    const auto* from = reinterpret_cast<const std::uint32_t*>(array->ints());
    std::optional<std::vector<std::uint8_t>> png =
        encode_png(std::span<const std::uint32_t>(from, count), std::uint32_t(width), std::uint32_t(height));
    if (!png)
        return NResult::ret();
    vm.midp.pending_images.emplace_back(id, std::move(*png));
    vm.midp.ui_changed = true;
    return NResult::ret();
}

// Answers only the text sent with the action now being dispatched, once.
NResult ui_take_text(Vm& vm, Ctx&, std::span<const Value>)
{
    std::optional<std::string> text = std::move(vm.midp.ui_action_text);
    vm.midp.ui_action_text.reset();
    if (!text)
        return NResult::ret(Value::null_ref());
    return NResult::ret(Value::of_ref(vm.new_string(*text)));
}

// Actions still queued were aimed at the screen that has just gone: they and
// their texts are dropped instead of landing on the new one.
NResult screen_changed(Vm& vm, Ctx&, std::span<const Value> args)
{
    MidpState& midp = vm.midp;
    std::int32_t kind = native::arg(args, 0).as_int();
    midp.screen_kind = kind >= 0 && kind <= 3 ? ScreenKind(kind) : ScreenKind::Other;
    ObjId title = native::arg(args, 1).reference();
    midp.screen_title = is_null(title) ? std::string() : vm.string_value(title);
    for (QueuedUiAction& action : midp.ui_actions) {
        action.stale = true;
        action.text.reset();
    }
    midp.ui_action_text.reset();
    return NResult::ret();
}

} // namespace midp
} // namespace zrv
