// vm/midp/natives: the natives of zrv/vm/Midp and zrv/vm/Events, and the
// small ones among them.
#include "vm/midp/natives.h"

#include "device/device.h"
#include "vm/mod.h"
#include "vm/native_lang.h"
#include "vm/text.h"

namespace zrv::midp {

namespace {

using native::arg;

NResult ret_bool(bool value)
{
    return NResult::ret(Value::of_int(value ? 1 : 0));
}

// A Java string argument as UTF-8 (unpaired surrogates become U+FFFD), or
// none for null.
std::optional<std::string> text_arg(const Vm& vm, std::span<const Value> args, std::size_t i)
{
    ObjId s = arg(args, i).reference();
    if (is_null(s))
        return std::nullopt;
    return vm.string_value(s);
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
        return lower(x) == lower(y);
    });
}

} // namespace

NResult screen_width(Vm& vm, Ctx&, std::span<const Value>)
{
    return NResult::ret(Value::of_int(std::int32_t(vm.midp.screen_width)));
}

NResult screen_height(Vm& vm, Ctx&, std::span<const Value>)
{
    return NResult::ret(Value::of_int(std::int32_t(vm.midp.screen_height)));
}

NResult sleeping(Vm& vm, Ctx&, std::span<const Value>)
{
    return ret_bool(vm.midp.sleeping);
}

NResult dark_ui(Vm&, Ctx&, std::span<const Value>)
{
    return ret_bool(device::ui_dark());
}

NResult midp_destroyed(Vm& vm, Ctx&, std::span<const Value>)
{
    vm.midp.destroyed = true;
    vm.exit_status = 0;
    return NResult::halt();
}

// The first report wins: later failures are mostly consequences of it.
NResult midp_start_failed(Vm& vm, Ctx&, std::span<const Value> args)
{
    if (!vm.midp.start_failure)
        vm.midp.start_failure = text_arg(vm, args, 0).value_or("");
    return NResult::ret();
}

// Display.setCurrent asks first: a copy whose notifyDestroyed shows a
// screen has ended.
NResult slot_check(Vm& vm, Ctx& ctx, std::span<const Value>)
{
    vm.slot_check(ctx.thread, ctx.frames);
    return NResult::ret();
}

NResult slot_stop(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId midlet = args.empty() ? NULL_OBJ : args[0].reference();
    if (!is_null(midlet))
        vm.stop_slot_object(ctx.thread, midlet);
    return NResult::ret();
}

// Manifest keys compare with ASCII letters folded only: a dotted capital I
// must not match "i" the way a full Unicode fold would have it.
NResult midp_app_property(Vm& vm, Ctx&, std::span<const Value> args)
{
    std::optional<std::string> name = text_arg(vm, args, 0);
    if (!name)
        return NResult::ret(Value::null_ref());
    for (const auto& [key, value] : vm.midp.app_properties)
        if (equal_ignoring_ascii_case(key, *name))
            return NResult::ret(Value::of_ref(vm.new_string(value)));
    return NResult::ret(Value::null_ref());
}

// A game cannot make the player open an address or dial a number: false
// means the MIDlet need not exit first, and nothing is opened.
NResult midp_platform_request(Vm&, Ctx&, std::span<const Value>)
{
    return ret_bool(false);
}

NResult midp_resource(Vm& vm, Ctx&, std::span<const Value> args)
{
    std::optional<std::string> name = text_arg(vm, args, 0);
    if (!name)
        return NResult::ret(Value::null_ref());
    std::optional<std::vector<std::uint8_t>> bytes = vm.resource(*name);
    if (!bytes)
        return NResult::ret(Value::null_ref());
    return NResult::ret(Value::of_ref(vm.new_byte_array(*bytes)));
}

std::vector<NativeEntry> midlet_natives()
{
    return {
        { "zrv/vm/Midp.screenWidth()I", screen_width },
        { "zrv/vm/Midp.screenHeight()I", screen_height },
        { "zrv/vm/Midp.sleeping()Z", sleeping },
        { "zrv/vm/Midp.notifyDestroyed()V", midp_destroyed },
        { "zrv/vm/Midp.startFailed(Ljava/lang/String;)V", midp_start_failed },
        { "zrv/vm/Midp.darkUi()Z", dark_ui },
        { "zrv/vm/Midp.uiPublish(Ljava/lang/String;)V", ui_publish },
        { "zrv/vm/Midp.uiImage(I[III)V", ui_image },
        { "zrv/vm/Midp.uiTakeText()Ljava/lang/String;", ui_take_text },
        { "zrv/vm/Midp.slotCheck()V", slot_check },
        { "zrv/vm/Midp.slotStop(Ljava/lang/Object;)V", slot_stop },
        { "zrv/vm/Midp.getAppProperty(Ljava/lang/String;)Ljava/lang/String;", midp_app_property },
        { "zrv/vm/Midp.platformRequest(Ljava/lang/String;)Z", midp_platform_request },
        { "zrv/vm/Midp.resource(Ljava/lang/String;)[B", midp_resource },
        { "zrv/vm/Midp.screenChanged(ILjava/lang/String;)V", screen_changed },
        { "zrv/vm/Events.next([I)V", events_next },
        { "zrv/vm/Events.post(III)V", events_post },
    };
}

} // namespace zrv::midp
