// vm/native_lang: the java.lang natives that live beside the registry in
// their own files (object, string, number), and the small argument helpers
// they share. The core table in native.cpp binds them by key; the text rules
// they apply are vm/convert.
//
// Every function is a NativeFn: arguments one Value per declared parameter,
// receiver first; a wrong kind or a missing argument is an internal fault,
// and every Java-level failure an exception answered with NResult::thrown.
//
// Thread: the owning Vm's host thread, inside a slice.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/fault.h"
#include "vm/call.h"
#include "vm/value.h"

namespace zrv {

class Vm;

namespace native {

// --- shared helpers ---

// Argument i of a native call. Inline: every native reads its arguments
// through it.
inline const Value& arg(std::span<const Value> args, std::size_t i)
{
    if (i >= args.size())
        internal_fault("missing native argument " + std::to_string(i));
    return args[i];
}
// Throws a new exception of the named class (no constructor runs).
NResult throw_new(Vm& vm, Ctx& ctx, std::string_view class_name,
    std::optional<std::string_view> message = std::nullopt);
// Throws a new NullPointerException without a message.
NResult null_pointer(Vm& vm, Ctx& ctx);

// --- java/lang/Class (native_object.cpp) ---

NResult class_new_instance(Vm& vm, Ctx& ctx, std::span<const Value> args);

// --- java/lang/String, java/lang/Character (native_string.cpp) ---

NResult string_index_of_str(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult string_last_index_of_str(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult string_to_lower(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult string_to_upper(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult string_decode(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult string_encode(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult char_to_lower(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult char_to_upper(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult char_is_letter(Vm& vm, Ctx& ctx, std::span<const Value> args);

// --- java/lang/Float, Double, Long (native_number.cpp) ---

NResult float_to_string(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult double_to_string(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult double_parse(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult long_to_string(Vm& vm, Ctx& ctx, std::span<const Value> args);

} // namespace native
} // namespace zrv
