// vm/midp/natives: the natives of zrv/vm/Midp and zrv/vm/Events.
//
// Every function is a NativeFn bound by the key midlet_natives() gives it;
// they live in the file of their area and are declared here in the table's
// order.
//
// Thread: the owning Vm's host thread, inside a slice.
#pragma once

#include <span>
#include <vector>

#include "vm/call.h"
#include "vm/midp/midp.h"

namespace zrv::midp {

// The entries of zrv/vm/Midp and zrv/vm/Events, in the native table's order.
std::vector<NativeEntry> midlet_natives();

// --- Small natives of zrv/vm/Midp (natives.cpp) ---
NResult screen_width(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult screen_height(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult sleeping(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult midp_destroyed(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult midp_start_failed(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult dark_ui(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult slot_check(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult slot_stop(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult midp_app_property(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult midp_platform_request(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult midp_resource(Vm& vm, Ctx& ctx, std::span<const Value> args);

// --- Host-drawn screens (host_screen.cpp) ---
NResult ui_publish(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult ui_image(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult ui_take_text(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult screen_changed(Vm& vm, Ctx& ctx, std::span<const Value> args);
// Called as Events.next hands out a kind-14 event: makes its text the one
// uiTakeText answers; false when the action is stale and must be dropped.
bool take_ui_action(MidpState& midp);

// --- Host events (events.cpp) ---
NResult events_next(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult events_post(Vm& vm, Ctx& ctx, std::span<const Value> args);

} // namespace zrv::midp
